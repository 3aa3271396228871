// Where this system keeps other programs and their settings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marrowgate::platform {

/// Where this system keeps other programs and their settings.

/// The file name of the program called `Name`: "tilp", on Windows "tilp.exe".
std::string ProgramFileName(std::string_view Name);

/// The folders of the PATH, in order, the absolute ones only: an empty or relative entry ("."
/// or "bin") names a folder only against the current folder, which is wherever the program was
/// started (a distribution, say) and not where a program it finds there is run from.
std::vector<std::string> SearchPathFolders();

/// The folders installers put programs in, looked in after the PATH: on Windows the program
/// folders ("ProgramFiles", "ProgramFiles(x86)"); none elsewhere.
std::vector<std::string> ProgramFolders();

/// The file in which the program called `Name` keeps the user's settings: "~/.NAME", on
/// Windows "NAME.ini" in the user's profile folder. Nothing where the home folder is not known.
std::optional<std::string> UserSettingsFile(std::string_view Name);

/// Where a downloaded file is likely to be: the user's downloads folder and desktop on Windows;
/// none elsewhere (nobody there starts the wizard from inside an archive).
std::vector<std::string> DownloadFolders();

/// The folder of this program's cache: "$XDG_CACHE_HOME/Marrowgate" (or "~/.cache/Marrowgate"),
/// on Windows "%LOCALAPPDATA%\Marrowgate". Nothing where neither is known.
std::optional<std::string> UserCacheFolder();

/// Whether programs come from Debian's packages here (Debian, Ubuntu and their kind), so that
/// advice may name the package that brings a program.
bool HasDebianPackages();

/// Whether devices are given to users by device rules (udev), as on Linux; not on Windows.
bool HasDeviceRules();

/// Where the system unpacks a file the user opens inside a compressed folder: on Windows the
/// user's temporary folder, in its long and its short form; nowhere elsewhere (a desktop there
/// extracts a whole archive, or runs nothing from one).
std::vector<std::string> TemporaryFolders();

/// How a user at a command prompt starts marrowgate, the command-line program: "marrowgate",
/// which its package puts on the PATH; on Windows the marrowgate.exe beside this program (in the
/// distribution's kit), by its whole path in quotes, and "marrowgate.exe" where none lies there.
std::string CommandLineProgram();

/// Whether `Path` is absolute: begins at the root ("/"), on Windows at a drive's root ("C:\")
/// or a share ("\\server\share").
bool IsAbsolutePath(std::string_view Path);

}  // namespace marrowgate::platform
