// What the drive box offers where the system has no drive letters.
#pragma once

#include <string>
#include <vector>

namespace marrowgate {

/// A mounted file system as the system lists it.
struct TMount {
    std::string Path;
    std::string FileSystemType;
    /// The volume's label; empty when it has none.
    std::string Label;
};

/// An entry of the drive box: a folder to open and what the box shows for it.
struct TDrive {
    std::string Path;
    std::string Label;
};

/// What the drive box offers where there are no drive letters: the root, the home folder, then
/// the volumes a user keeps files on (removable media and data disks, by mount point), each
/// labelled "Name (path)". Pseudo file systems and the system's own mounts are left out.
std::vector<TDrive> UserDrives(const std::vector<TMount>& Mounts, const std::string& Home);

/// The paths of `Drives`, for DriveIndexOf.
std::vector<std::string> DrivePaths(const std::vector<TDrive>& Drives);

}  // namespace marrowgate
