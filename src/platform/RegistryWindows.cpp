#include "platform/RegistryWindows.h"

#include <vector>

#include "platform/Errors.h"

namespace marrowgate::platform {

namespace {

/// A key path from the hive root, without the leading "\" that the API does not take.
const char* RelativeKey(const std::string& Key) {
    return Key.c_str() + (!Key.empty() && Key[0] == '\\' ? 1 : 0);
}

}  // namespace

TRegistryWindows::~TRegistryWindows() {
    CloseKey();
}

bool TRegistryWindows::OpenKeyReadOnly(const std::string& Key) {
    CloseKey();
    if (RegOpenKeyExA(HKEY_CURRENT_USER, RelativeKey(Key), 0, KEY_READ, &Key_) != ERROR_SUCCESS) {
        Key_ = nullptr;
        return false;
    }
    return true;
}

bool TRegistryWindows::OpenKey(const std::string& Key) {
    CloseKey();
    if (RegCreateKeyExA(HKEY_CURRENT_USER, RelativeKey(Key), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &Key_, nullptr) != ERROR_SUCCESS) {
        Key_ = nullptr;
        return false;
    }
    Writable_ = true;
    return true;
}

void TRegistryWindows::ReadString(std::string_view ValueName, std::string& Value) {
    Value.clear();
    if (Key_ == nullptr) return;
    const std::string Name(ValueName);  // the API wants it NUL-terminated
    DWORD Type = 0, Size = 0;
    LONG Result = RegQueryValueExA(Key_, Name.c_str(), nullptr, &Type, nullptr, &Size);
    if (Result == ERROR_FILE_NOT_FOUND || (Result == ERROR_SUCCESS && Size == 0)) return;
    if (Result != ERROR_SUCCESS) {
        throw ERegistryException("Cannot read '" + Name + "': " + WindowsErrorText(Result));
    }
    if (Type != REG_SZ && Type != REG_EXPAND_SZ) {
        throw ERegistryException("Invalid data type for '" + Name + "'");
    }
    std::vector<char> Data(Size + 1, '\0');
    Result = RegQueryValueExA(Key_, Name.c_str(), nullptr, &Type,
                              reinterpret_cast<BYTE*>(Data.data()), &Size);
    if (Result != ERROR_SUCCESS) {
        throw ERegistryException("Cannot read '" + Name + "': " + WindowsErrorText(Result));
    }
    Value.assign(Data.data());  // ends at the first NUL
}

void TRegistryWindows::WriteString(std::string_view ValueName, const std::string& Value) {
    const std::string Name(ValueName);  // the API wants it NUL-terminated
    const LONG Result = Key_ == nullptr || !Writable_
                            ? ERROR_INVALID_HANDLE
                            : RegSetValueExA(Key_, Name.c_str(), 0, REG_SZ,
                                             reinterpret_cast<const BYTE*>(Value.c_str()),
                                             static_cast<DWORD>(Value.size() + 1));
    if (Result != ERROR_SUCCESS) {
        throw ERegistryException("Failed to set data for '" + Name +
                                 "': " + WindowsErrorText(Result));
    }
}

void TRegistryWindows::CloseKey() {
    if (Key_ != nullptr) RegCloseKey(Key_);
    Key_ = nullptr;
    Writable_ = false;
}

std::unique_ptr<TRegistry> CreateUserRegistry() {
    return std::make_unique<TRegistryWindows>();
}

}  // namespace marrowgate::platform
