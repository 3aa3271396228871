#include "support/TestRegistry.h"

#include <filesystem>
#include <fstream>

#include "platform/Errors.h"
#include "platform/RegistryDocument.h"

#ifdef _WIN32
#include "platform/RegistryWindows.h"
#else
#include "platform/RegistryFile.h"
#endif

namespace marrowgate::test {

std::string StoreFilePath(const TempFolder& Folder) {
    return Folder / "config/Brindlewick/Marrowgate.reg";
}

#ifdef _WIN32

std::unique_ptr<platform::TRegistry> MakeTestRegistry(const TempFolder&) {
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Brindlewick");
    return std::make_unique<platform::TRegistryWindows>();
}

void SeedValue(const TempFolder&, const std::string& Key, const std::string& Name,
               std::uint32_t Type, const std::string& Data) {
    HKEY Handle = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, Key.c_str() + (Key[0] == '\\'), 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &Handle, nullptr) != ERROR_SUCCESS) {
        throw ERegistryException("cannot create " + Key);
    }
    // A string is stored with its closing NUL, as programs write it.
    const std::string Bytes = Type == platform::RegString ? Data + '\0' : Data;
    const LONG Result =
        RegSetValueExA(Handle, Name.c_str(), 0, Type, reinterpret_cast<const BYTE*>(Bytes.data()),
                       static_cast<DWORD>(Bytes.size()));
    RegCloseKey(Handle);
    if (Result != ERROR_SUCCESS) throw ERegistryException("cannot set " + Name);
}

#else

std::unique_ptr<platform::TRegistry> MakeTestRegistry(const TempFolder& Folder) {
    std::filesystem::remove(StoreFilePath(Folder));
    return std::make_unique<platform::TRegistryFile>(StoreFilePath(Folder));
}

void SeedValue(const TempFolder& Folder, const std::string& Key, const std::string& Name,
               std::uint32_t Type, const std::string& Data) {
    const std::string Path = StoreFilePath(Folder);
    platform::RegistryDocument Document;
    if (std::filesystem::exists(Path)) Document = platform::RegistryDocument::Parse(ReadText(Path));
    Document.AddKey("HKEY_CURRENT_USER" + Key).Set(Name, Type, Data);
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << Document.Serialize();
}

#endif

}  // namespace marrowgate::test
