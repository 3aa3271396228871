#pragma once

#include <filesystem>
#include <string>

namespace marrowgate::test {

/// The stand-in link program (STAND_IN_LINK, as the build names it) as a full path the system
/// reads alike from any current folder: a cross build under Wine names it from the Unix root,
/// which Wine shows as the drive Z:.
inline std::string StandInLinkPath() {
    std::string Path = STAND_IN_LINK;
#ifdef _WIN32
    if (!Path.empty() && Path[0] == '/') Path = "Z:" + Path;
    for (char& C : Path)
        if (C == '/') C = '\\';
#endif
    return Path;
}

/// The folder that holds it, to put on the PATH.
inline std::string StandInLinkFolder() {
    return std::filesystem::path(StandInLinkPath()).parent_path().string();
}

}  // namespace marrowgate::test
