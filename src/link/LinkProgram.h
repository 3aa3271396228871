#pragma once

#include <optional>
#include <string>
#include <vector>

#include "link/LinkChoice.h"
#include "platform/FileSystem.h"

namespace marrowgate {

/// The link program found on this machine.
struct TLinkProgram {
    std::string Path;
    /// The cable, port and calculator it has saved for the user, where it has.
    std::optional<TLinkChoice> Settings;
};

/// Where the link program is looked for.
struct TLinkPlaces {
    /// The folders of the PATH, in order.
    std::vector<std::string> SearchFolders;
    /// Where its installer puts it, looked in after the PATH.
    std::vector<std::string> InstallFolders;
    /// Its own settings file; empty where there is none.
    std::string SettingsFile;
};

/// This machine's places: the PATH's absolute folders; the folders its installer uses under the
/// program folders; its settings file in the home folder.
TLinkPlaces LinkPlacesOfThisMachine();

/// The link program ("tilp", on Windows "tilp.exe") in the first of `Places` that holds it, with
/// its settings; nothing when none holds it.
std::optional<TLinkProgram> FindLinkProgram(platform::TFileSystem& Files,
                                            const TLinkPlaces& Places);

/// The link program's arguments to send `Paths` to the calculator of `Choice` without a window
/// or a question.
std::vector<std::string> LinkArguments(const TLinkChoice& Choice,
                                       const std::vector<std::string>& Paths);

}  // namespace marrowgate
