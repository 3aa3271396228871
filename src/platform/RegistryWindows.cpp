// The registry of Windows, under HKEY_CURRENT_USER.
#include "platform/RegistryWindows.h"

#include <vector>

#include "platform/Errors.h"
#include "platform/Process.h"

namespace marrowgate::platform {

namespace {

/// A key path from the hive root, without the leading "\" that the API does not take.
std::wstring RelativeKey(const std::string& Key) {
    return Widen(std::string_view(Key).substr(!Key.empty() && Key[0] == '\\' ? 1 : 0));
}

}  // namespace

TRegistryWindows::~TRegistryWindows() {
    // Inside a destructor this virtual call runs this class's own CloseKey.
    CloseKey();
}

bool TRegistryWindows::OpenKeyReadOnly(const std::string& Key) {
    CloseKey();
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RelativeKey(Key).c_str(), 0, KEY_READ, &Key_) !=
        ERROR_SUCCESS) {
        // CloseKey and ReadString take a non-null handle for an open key, so a failed open must
        // leave null here.
        Key_ = nullptr;
        return false;
    }
    return true;
}

bool TRegistryWindows::OpenKey(const std::string& Key) {
    CloseKey();
    OpenError_ = RegCreateKeyExW(HKEY_CURRENT_USER, RelativeKey(Key).c_str(), 0, nullptr,
                                 REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &Key_, nullptr);
    if (OpenError_ != ERROR_SUCCESS) {
        Key_ = nullptr;
        return false;
    }
    Writable_ = true;
    return true;
}

void TRegistryWindows::ReadString(std::string_view ValueName, std::string& Value) {
    Value.clear();
    if (Key_ == nullptr) return;
    const std::wstring Name = Widen(ValueName);
    DWORD Type = 0, Size = 0;
    LONG Result = RegQueryValueExW(Key_, Name.c_str(), nullptr, &Type, nullptr, &Size);
    // A missing value and one of zero bytes both leave Value empty; the caller cannot tell them
    // apart.
    if (Result == ERROR_FILE_NOT_FOUND || (Result == ERROR_SUCCESS && Size == 0)) return;
    const std::string Shown(ValueName);
    if (Result != ERROR_SUCCESS) {
        throw ERegistryException("Cannot read '" + Shown + "': " + WindowsErrorText(Result));
    }
    if (Type != REG_SZ && Type != REG_EXPAND_SZ) {
        throw ERegistryException("Invalid data type for '" + Shown + "'");
    }
    // Size counts bytes. "abc" stored with its NUL takes 8 bytes, which gives 5 elements here. The
    // extra zero element ends the text even when the stored data has no NUL of its own.
    std::vector<wchar_t> Data(Size / sizeof(wchar_t) + 1, L'\0');
    // Should the value have grown since its size was asked, this call fails and the error is
    // thrown, rather than a cut text returned.
    Result = RegQueryValueExW(Key_, Name.c_str(), nullptr, &Type,
                              reinterpret_cast<BYTE*>(Data.data()), &Size);
    if (Result != ERROR_SUCCESS) {
        throw ERegistryException("Cannot read '" + Shown + "': " + WindowsErrorText(Result));
    }
    Value = Narrow(Data.data());  // ends at the first NUL
}

void TRegistryWindows::WriteString(std::string_view ValueName, const std::string& Value) {
    const std::wstring Name = Widen(ValueName);
    const std::wstring Text = Widen(Value);
    // Where the key could not be opened, why it could not is why nothing is written.
    const LONG Result =
        Key_ == nullptr || !Writable_
            ? (OpenError_ != ERROR_SUCCESS ? OpenError_ : ERROR_INVALID_HANDLE)
            : RegSetValueExW(Key_, Name.c_str(), 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(Text.c_str()),
                             static_cast<DWORD>((Text.size() + 1) * sizeof(wchar_t)));
    if (Result != ERROR_SUCCESS) {
        throw ERegistryException("Failed to set data for '" + std::string(ValueName) +
                                 "': " + WindowsErrorText(Result));
    }
}

void TRegistryWindows::CheckWritable(const std::string& Key) {
    HKEY Handle = nullptr;
    // Uses a handle of its own, so a key that is open stays open. The key is created if missing
    // and remains afterwards.
    const LONG Result =
        RegCreateKeyExW(HKEY_CURRENT_USER, RelativeKey(Key).c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &Handle, nullptr);
    if (Result != ERROR_SUCCESS) {
        throw ERegistryException("The settings cannot be stored under HKEY_CURRENT_USER" + Key +
                                 ": " + WindowsErrorText(Result));
    }
    RegCloseKey(Handle);
}

void TRegistryWindows::CloseKey() {
    if (Key_ != nullptr) RegCloseKey(Key_);
    Key_ = nullptr;
    Writable_ = false;
}

std::string UserStoreFolder() {
    // The registry holds the store; the files beside it go where the user's local data goes.
    const std::optional<std::string> Local = EnvironmentVariable("LOCALAPPDATA");
    const std::optional<std::string> Home = Local ? Local : EnvironmentVariable("USERPROFILE");
    return Home.value_or(".") + "\\Brindlewick";
}

std::unique_ptr<TRegistry> CreateUserRegistry() {
    return std::make_unique<TRegistryWindows>();
}

}  // namespace marrowgate::platform
