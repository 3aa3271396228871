// Where Windows keeps other programs and their settings.
#include "platform/Process.h"
#include "platform/ProgramPlaces.h"
#include "platform/WindowsApi.h"

#include <knownfolders.h>
#include <shlobj.h>

namespace marrowgate::platform {

std::string ProgramFileName(std::string_view Name) {
    return std::string(Name) + ".exe";
}

std::vector<std::string> SearchPathFolders() {
    std::vector<std::string> Folders;
    const std::string Path = EnvironmentVariable("PATH").value_or("");
    std::string_view Left = Path;
    for (;;) {
        const std::size_t Semicolon = Left.find(';');
        std::string_view Entry = Left.substr(0, Semicolon);
        // The shell's quotes around an entry that holds a ';' are not part of the folder.
        if (Entry.size() >= 2 && Entry.front() == '"' && Entry.back() == '"')
            Entry = Entry.substr(1, Entry.size() - 2);
        if (IsAbsolutePath(Entry)) Folders.emplace_back(Entry);
        if (Semicolon == std::string_view::npos) return Folders;
        Left.remove_prefix(Semicolon + 1);
    }
}

std::vector<std::string> TemporaryFolders() {
    wchar_t Path[MAX_PATH + 1];
    const DWORD Length = GetTempPathW(MAX_PATH + 1, Path);
    if (Length == 0 || Length > MAX_PATH) return {};
    std::vector<std::string> Folders = {Narrow(std::wstring_view(Path, Length))};
    // Both forms: the folder the system names may be either, and the wizard's start folder too.
    for (const auto Convert : {GetLongPathNameW, GetShortPathNameW}) {
        wchar_t Other[MAX_PATH + 1];
        const DWORD Size = Convert(Path, Other, MAX_PATH + 1);
        if (Size > 0 && Size <= MAX_PATH) Folders.push_back(Narrow(std::wstring_view(Other, Size)));
    }
    return Folders;
}

std::vector<std::string> ProgramFolders() {
    std::vector<std::string> Folders;
    for (const char* Variable : {"ProgramFiles", "ProgramFiles(x86)"}) {
        const std::optional<std::string> Folder = EnvironmentVariable(Variable);
        if (Folder && IsAbsolutePath(*Folder)) Folders.push_back(*Folder);
    }
    return Folders;
}

std::optional<std::string> UserSettingsFile(std::string_view Name) {
    const std::optional<std::string> Profile = EnvironmentVariable("USERPROFILE");
    if (!Profile || !IsAbsolutePath(*Profile)) return std::nullopt;
    const bool Separated = Profile->back() == '\\' || Profile->back() == '/';
    return *Profile + (Separated ? "" : "\\") + std::string(Name) + ".ini";
}

std::vector<std::string> DownloadFolders() {
    std::vector<std::string> Folders;
    for (const KNOWNFOLDERID& Known : {FOLDERID_Downloads, FOLDERID_Desktop}) {
        PWSTR Path = nullptr;
        if (SHGetKnownFolderPath(Known, 0, nullptr, &Path) == S_OK) Folders.push_back(Narrow(Path));
        CoTaskMemFree(Path);
    }
    return Folders;
}

std::optional<std::string> UserCacheFolder() {
    const std::optional<std::string> Local = EnvironmentVariable("LOCALAPPDATA");
    if (!Local || !IsAbsolutePath(*Local)) return std::nullopt;
    const bool Separated = Local->back() == '\\' || Local->back() == '/';
    return *Local + (Separated ? "" : "\\") + "Marrowgate";
}

bool HasDeviceRules() {
    return false;
}

std::string CommandLineProgram() {
    std::wstring Path(MAX_PATH, L'\0');
    DWORD Length;
    while ((Length = GetModuleFileNameW(nullptr, Path.data(), DWORD(Path.size()))) == Path.size())
        Path.resize(Path.size() * 2);
    Path.resize(Path.find_last_of(L"\\/") + 1);
    Path += L"marrowgate.exe";
    if (Length == 0 || GetFileAttributesW(Path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return "marrowgate.exe";
    return "\"" + Narrow(Path) + "\"";
}

bool HasDebianPackages() {
    return false;
}

bool IsAbsolutePath(std::string_view Path) {
    const auto Separator = [](char C) { return C == '\\' || C == '/'; };
    if (Path.size() >= 3 && Path[1] == ':' && Separator(Path[2])) {
        const char Drive = static_cast<char>(Path[0] | 0x20);
        return Drive >= 'a' && Drive <= 'z';
    }
    return Path.size() >= 2 && Separator(Path[0]) && Separator(Path[1]);
}

}  // namespace marrowgate::platform
