// Where POSIX systems keep other programs and their settings.
#include <unistd.h>

#include <cstdlib>

#include "platform/ProgramPlaces.h"

namespace marrowgate::platform {

std::string ProgramFileName(std::string_view Name) {
    return std::string(Name);
}

std::vector<std::string> SearchPathFolders() {
    std::vector<std::string> Folders;
    const char* Path = std::getenv("PATH");
    std::string_view Left = Path != nullptr ? Path : "";
    for (;;) {
        const std::size_t Colon = Left.find(':');
        const std::string_view Entry = Left.substr(0, Colon);
        if (IsAbsolutePath(Entry)) Folders.emplace_back(Entry);
        if (Colon == std::string_view::npos) return Folders;
        Left.remove_prefix(Colon + 1);
    }
}

std::vector<std::string> TemporaryFolders() {
    return {};
}

std::vector<std::string> ProgramFolders() {
    return {};
}

std::optional<std::string> UserSettingsFile(std::string_view Name) {
    const char* Home = std::getenv("HOME");
    if (Home == nullptr || Home[0] != '/') return std::nullopt;
    std::string Folder = Home;
    if (Folder.back() != '/') Folder += '/';
    return Folder + "." + std::string(Name);
}

std::vector<std::string> DownloadFolders() {
    return {};
}

std::optional<std::string> UserCacheFolder() {
    const char* Cache = std::getenv("XDG_CACHE_HOME");
    if (Cache != nullptr && Cache[0] == '/') return std::string(Cache) + "/Marrowgate";
    const char* Home = std::getenv("HOME");
    if (Home == nullptr || Home[0] != '/') return std::nullopt;
    return std::string(Home) + "/.cache/Marrowgate";
}

bool HasDeviceRules() {
#ifdef __linux__
    return true;
#else
    return false;
#endif
}

std::string CommandLineProgram() {
    return "marrowgate";
}

bool HasDebianPackages() {
    return ::access("/var/lib/dpkg/status", F_OK) == 0;
}

bool IsAbsolutePath(std::string_view Path) {
    return !Path.empty() && Path[0] == '/';
}

}  // namespace marrowgate::platform
