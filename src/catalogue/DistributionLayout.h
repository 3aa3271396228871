// A distribution laid out for its author around a folder of calculator files.
#pragma once

#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace marrowgate {

/// A package the author names: the calculator files at the folder's top whose names match
/// `Pattern` ("*" and "?", without regard to case) go into it.
struct TPackageGroup {
    std::string Name;
    std::string Pattern = "*";
    bool Required = false;
};

/// What LayOutDistribution did, each path relative to the folder.
struct TLayout {
    std::vector<std::string> Made;
    /// What was there already: left exactly as it was.
    std::vector<std::string> Kept;
    /// The calculator files put into packages, as "package path <- file name".
    std::vector<std::string> Placed;
    /// The calculator files at the top that no group takes: left where they are.
    std::vector<std::string> LeftAlone;
};

/// Lays out a distribution in `Folder` around the calculator files at its top (of every model):
/// a "Readme.txt" to fill in, the package folders of `Groups` in "Required Packages" or
/// "Additional Packages" (one package of the folder's name for all its files where no group is
/// given), an "Index.txt" in each, and a "NoArchive.txt" with its two heading lines, the texts
/// with CR LF line ends. Each file a group takes is copied into its package with its time, or
/// moved there where `Move`; a file goes to the first group that takes it. Nothing that is there
/// is ever overwritten. Throws EInOutError when a file or folder cannot be made.
TLayout LayOutDistribution(const std::string& Folder, std::vector<TPackageGroup> Groups, bool Move,
                           platform::TFileSystem& Files);

}  // namespace marrowgate
