// What a folder list shows, without a window: the chain down to the directory, its subfolders.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace marrowgate {

/// One line of a folder list.
struct TFolderEntry {
    std::string Caption;
    /// The folder the line stands for, as a folder list shows a folder.
    std::string Path;
    /// How deep the folder lies: 0 for the root.
    int Level = 0;
    /// True for the folders from the root down to the directory, false for its subfolders.
    bool Opened = false;
};

/// What a folder list shows, without a window: the chain of folders from the root (the drive on
/// Windows) down to the directory, then the directory's subfolders. Setting the directory also
/// makes it the process's current directory, as the folder list of the platform does.
class TFolderList {
  public:
    /// Starts out at the process's current directory.
    explicit TFolderList(platform::TFileSystem& Files);

    /// Absolute, without a trailing separator except at the root.
    const std::string& Directory() const { return Directory_; }

    /// Makes `Path` the directory. Returns true when that changed the directory, false when it
    /// was the directory already. Throws EInOutError when `Path` is not a folder.
    bool SetDirectory(const std::string& Path);

    /// The lines to show, read from the disk now (so a folder made since is listed).
    std::vector<TFolderEntry> Entries() const;

  private:
    platform::TFileSystem& Files_;
    std::string Directory_;
};

/// The index of the line that stands for the directory itself: the last opened one.
std::size_t CurrentEntry(const std::vector<TFolderEntry>& Entries);

/// Of a drive box's `Roots` (drives or mounted volumes, each a root folder path), the one that
/// holds `Path`, the deepest where several do; compared without regard to case. `Roots.size()`
/// when none does.
std::size_t DriveIndexOf(const std::vector<std::string>& Roots, const std::string& Path);

}  // namespace marrowgate
