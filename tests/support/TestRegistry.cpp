/*
 * Gives each test an empty registry and a way to plant values in it without the program's own
 * registry class. On Windows one scratch key serves the whole process and is emptied for each
 * test; elsewhere the store is a file inside the test's TempFolder. MakeTestRegistry has to come
 * before SeedValue, because it wipes what is there and, on Windows, also sets up the redirection.
 */
#include "support/TestRegistry.h"

#include <filesystem>
#include <fstream>

#include "platform/Errors.h"
#include "platform/RegistryDocument.h"

#ifdef _WIN32
#include "platform/RegistryWindows.h"
#else
#include "platform/RegistryPosix.h"
#endif

namespace marrowgate::test {

std::string StoreFilePath(const TempFolder& Folder) {
    return Folder / "config/Brindlewick/Marrowgate.reg";
}

#ifdef _WIN32

namespace {

/// A key of this test process's own, which stands in for HKEY_CURRENT_USER while the process
/// runs, so that no test reads or writes the real user's keys. Removed when the process ends.
class TScratchHive {
  public:
    TScratchHive() : Name_("Software\\Marrowgate Tests\\" + std::to_string(GetCurrentProcessId())) {
        // Process ids are used again, so a key left behind by a run that was cut short may carry
        // this name.
        RegDeleteTreeA(HKEY_CURRENT_USER, Name_.c_str());
        if (RegCreateKeyExA(HKEY_CURRENT_USER, Name_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &Key_, nullptr) != ERROR_SUCCESS ||
            RegOverridePredefKey(HKEY_CURRENT_USER, Key_) != ERROR_SUCCESS) {
            throw platform::ERegistryException("cannot make a scratch key for the tests");
        }
    }
    ~TScratchHive() {
        // Lifting the redirection comes first: only then does HKEY_CURRENT_USER mean the real hive
        // again, where Name_ can be found and deleted.
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegCloseKey(Key_);
        RegDeleteTreeA(HKEY_CURRENT_USER, Name_.c_str());
    }

    /// Empties the scratch key for the next test.
    void Clear() { RegDeleteTreeA(Key_, nullptr); }

  private:
    std::string Name_;
    HKEY Key_ = nullptr;
};

}  // namespace

std::unique_ptr<platform::TRegistry> MakeTestRegistry(const TempFolder&) {
    // Static, so the first call redirects the hive and it stays so until the process ends; later
    // calls only empty the key.
    static TScratchHive Hive;
    Hive.Clear();
    return std::make_unique<platform::TRegistryWindows>();
}

void SeedValue(const TempFolder&, const std::string& Key, const std::string& Name,
               std::uint32_t Type, const std::string& Data) {
    HKEY Handle = nullptr;
    // The API takes subkeys without a leading backslash; the comparison adds 1 to the pointer when
    // there is one, so "\Software\X" is passed as "Software\X".
    if (RegCreateKeyExA(HKEY_CURRENT_USER, Key.c_str() + (Key[0] == '\\'), 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &Handle, nullptr) != ERROR_SUCCESS) {
        throw platform::ERegistryException("cannot create " + Key);
    }
    // A string is stored with its closing NUL, as programs write it.
    const std::string Bytes = Type == platform::rtString ? Data + '\0' : Data;
    const LONG Result =
        RegSetValueExA(Handle, Name.c_str(), 0, Type, reinterpret_cast<const BYTE*>(Bytes.data()),
                       static_cast<DWORD>(Bytes.size()));
    RegCloseKey(Handle);
    if (Result != ERROR_SUCCESS) throw platform::ERegistryException("cannot set " + Name);
}

#else

std::unique_ptr<platform::TRegistry> MakeTestRegistry(const TempFolder& Folder) {
    // A missing file is no error here: remove just returns false.
    std::filesystem::remove(StoreFilePath(Folder));
    return std::make_unique<platform::TRegistryFile>(StoreFilePath(Folder));
}

void SeedValue(const TempFolder& Folder, const std::string& Key, const std::string& Name,
               std::uint32_t Type, const std::string& Data) {
    const std::string Path = StoreFilePath(Folder);
    platform::TRegistryDocument Document;
    // The file is rewritten whole below, so values seeded earlier must be read in first or they
    // would be lost.
    if (std::filesystem::exists(Path))
        Document = platform::TRegistryDocument::Parse(ReadText(Path));
    Document.AddKey("HKEY_CURRENT_USER" + Key).Set(Name, Type, Data);
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << Document.Serialize();
}

#endif

}  // namespace marrowgate::test
