// What the drive box offers where the system has no drive letters.
#include "wizard/Drives.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "wizard/Texts.h"

namespace marrowgate {

namespace {

/// File systems that hold no user's files: kernel interfaces, memory and container layers,
/// read-only application images.
constexpr std::array<std::string_view, 27> PseudoFileSystems = {
    "autofs",   "binfmt_misc", "bpf",      "cgroup",  "cgroup2",     "configfs",       "debugfs",
    "devpts",   "devtmpfs",    "efivarfs", "fusectl", "hugetlbfs",   "mqueue",         "nsfs",
    "overlay",  "proc",        "pstore",   "ramfs",   "rpc_pipefs",  "securityfs",     "selinuxfs",
    "squashfs", "sysfs",       "tmpfs",    "tracefs", "fuse.portal", "fuse.gvfsd-fuse"};

/// Folders that belong to the system; a volume mounted in one of them is the system's too.
/// Removable media below /run/media are the exception.
constexpr std::array<std::string_view, 12> SystemFolders = {"/boot", "/dev",  "/efi", "/etc",
                                                            "/opt",  "/proc", "/run", "/snap",
                                                            "/sys",  "/tmp",  "/usr", "/var"};

// The separator check keeps "/variable" out of "/var". Reading Path at Folder.size() stays in
// range, since a path that starts with the folder but differs from it is longer.
bool LiesIn(std::string_view Path, std::string_view Folder) {
    return Path == Folder || (Path.starts_with(Folder) && Path[Folder.size()] == '/');
}

bool IsUserVolume(const TMount& Mount, const std::string& Home) {
    if (std::find(PseudoFileSystems.begin(), PseudoFileSystems.end(), Mount.FileSystemType) !=
        PseudoFileSystems.end()) {
        return false;
    }
    // UserDrives adds the root and the home folder itself, so letting them through here would list
    // them twice.
    if (Mount.Path == "/" || Mount.Path == Home || !Mount.Path.starts_with('/')) return false;
    // Must come before the test against SystemFolders, whose "/run" would turn removable media
    // away.
    if (LiesIn(Mount.Path, "/run/media")) return Mount.Path != "/run/media";
    if (Mount.Path == "/home") return false;  // the users' homes: the box lists this user's
    return std::none_of(SystemFolders.begin(), SystemFolders.end(),
                        [&](std::string_view Folder) { return LiesIn(Mount.Path, Folder); });
}

}  // namespace

std::vector<TDrive> UserDrives(const std::vector<TMount>& Mounts, const std::string& Home) {
    std::vector<TDrive> Drives = {{"/", RootDriveLabel("/")}};
    if (!Home.empty() && Home != "/") Drives.push_back({Home, HomeDriveLabel(Home)});
    std::vector<TDrive> Volumes;
    for (const TMount& Mount : Mounts) {
        if (!IsUserVolume(Mount, Home)) continue;
        const std::string Name =
            Mount.Label.empty() ? Mount.Path.substr(Mount.Path.rfind('/') + 1) : Mount.Label;
        Volumes.push_back({Mount.Path, VolumeLabel(Name, Mount.Path)});
    }
    std::sort(Volumes.begin(), Volumes.end(),
              [](const TDrive& A, const TDrive& B) { return A.Path < B.Path; });
    Volumes.erase(std::unique(Volumes.begin(), Volumes.end(),
                              [](const TDrive& A, const TDrive& B) { return A.Path == B.Path; }),
                  Volumes.end());
    Drives.insert(Drives.end(), Volumes.begin(), Volumes.end());
    return Drives;
}

std::vector<std::string> DrivePaths(const std::vector<TDrive>& Drives) {
    std::vector<std::string> Paths;
    Paths.reserve(Drives.size());
    for (const TDrive& Drive : Drives)
        Paths.push_back(Drive.Path);
    return Paths;
}

}  // namespace marrowgate
