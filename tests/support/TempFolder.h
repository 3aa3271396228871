#pragma once

#include <filesystem>
#include <string>

#include "utils/UtilsDos.h"

namespace marrowgate::test {

/// A fresh folder under the system's temporary folder, removed with everything in it when the
/// object goes out of scope.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return Path_; }
    /// `Relative` ("a/b" style) below this folder, with the system's separator.
    std::string operator/(const std::string& Relative) const;

    /// Creates the folder `Relative` and its parents.
    std::string MakeFolder(const std::string& Relative) const;
    /// Writes `Content` to `Relative`, creating parent folders.
    std::string WriteFile(const std::string& Relative, const std::string& Content) const;

  private:
    std::string Path_;
};

/// A path of the program's (UTF-8) as std::filesystem takes it: on Windows as the wide path
/// with the "\\?\" prefix, so that any name and any length reach the system whole.
std::filesystem::path FileSystemPath(const std::string& Path);

/// Sets a file's last-write time to the local TDateTime `Time`, to the second.
void SetModificationTime(const std::string& Path, TDateTime Time);

/// The TDateTime of a local date and time.
TDateTime MakeDateTime(int Year, int Month, int Day, int Hour = 0, int Minute = 0, int Second = 0);

/// Takes every write right away from a file or folder: read-only on every system.
void MakeReadOnly(const std::string& Path);

#ifdef _WIN32
/// Gives a file or folder Windows' hidden and system attributes, as the system's own tools do.
void SetHiddenAndSystem(const std::string& Path, bool Hidden, bool System);
/// The short (8.3) form of the path of an existing file or folder.
std::string ShortPathOf(const std::string& Path);
#endif

/// True when the tests run on Wine rather than on Windows itself.
bool RunningUnderWine();

/// The whole content of a file; fails the current test when it cannot be read.
std::string ReadText(const std::string& Path);

}  // namespace marrowgate::test
