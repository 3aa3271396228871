#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/Clock.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace marrowgate::test {

namespace {

constexpr double UnixDateDelta = 25569;  // days from 1899-12-30 to 1970-01-01

/// `Relative` ("a/b" style) with the system's own separator.
std::string Native(std::string Relative) {
    for (char& C : Relative) {
        if (C == '/') C = platform::PathDelimiter;
    }
    return Relative;
}

}  // namespace

std::filesystem::path FileSystemPath(const std::string& Path) {
#ifdef _WIN32
    // A char8_t string makes the path class read the bytes as UTF-8; from plain char, Windows
    // would take them in its ANSI code page.
    const std::u8string Text(Path.begin(), Path.end());
    // The prefix is valid only before a full path with backslashes, so "C:\a" gets it, while "a\b"
    // and "C:a" pass through unchanged.
    const bool Absolute = Path.size() > 2 && Path[1] == ':' && Path[2] == '\\';
    return std::filesystem::path(Absolute ? u8"\\\\?\\" + Text : Text);
#else
    return Path;
#endif
}

TempFolder::TempFolder() {
    std::random_device Seed;
    std::mt19937_64 Random(Seed());
    const std::filesystem::path Base = std::filesystem::temp_directory_path();
    for (;;) {
        const std::filesystem::path Candidate =
            Base / ("marrowgate-test-" + std::to_string(Random() % 100000000));
        // False means that the folder already exists, and the loop draws another number; a real
        // error throws and ends the loop.
        if (std::filesystem::create_directory(Candidate)) {
            // The path as the system spells it, links resolved, so that it compares equal to
            // what searches report.
            Path_ = std::filesystem::canonical(Candidate).string();
            return;
        }
    }
}

TempFolder::~TempFolder() {
    // Taken by the calls below in place of throwing, since an exception that leaves a destructor
    // ends the program.
    std::error_code Ignored;
    // Give back the write rights that a test may have taken away, then remove.
    for (auto It = std::filesystem::recursive_directory_iterator(
             FileSystemPath(Path_), std::filesystem::directory_options::skip_permission_denied,
             Ignored);
         It != std::filesystem::recursive_directory_iterator(); It.increment(Ignored)) {
        // Changing permissions follows a link, and its target may lie outside this folder.
        if (!It->is_symlink()) {
            std::filesystem::permissions(It->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, Ignored);
        }
    }
    std::filesystem::remove_all(FileSystemPath(Path_), Ignored);
}

std::string TempFolder::operator/(const std::string& Relative) const {
    return Path_ + platform::PathDelimiter + Native(Relative);
}

std::string TempFolder::MakeFolder(const std::string& Relative) const {
    const std::string Path = *this / Relative;
    std::filesystem::create_directories(FileSystemPath(Path));
    return Path;
}

std::string TempFolder::WriteFile(const std::string& Relative, const std::string& Content) const {
    const std::string Path = *this / Relative;
    std::filesystem::create_directories(FileSystemPath(Path).parent_path());
    std::ofstream Out(FileSystemPath(Path), std::ios::binary | std::ios::trunc);
    Out << Content;
    if (!Out) throw std::runtime_error("cannot write " + Path);
    return Path;
}

TDateTime MakeDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second) {
    using namespace std::chrono;
    const sys_days Date{year{Year} / month{static_cast<unsigned>(Month)} /
                        day{static_cast<unsigned>(Day)}};
    // Whole days since 1970 move to the older epoch, and the time of day becomes a fraction:
    // 1970-01-02 06:00 gives 1 + 25569 + 21600 / 86400 = 25570.25.
    return Date.time_since_epoch().count() + UnixDateDelta +
           (Hour * 3600 + Minute * 60 + Second) / 86400.0;
}

void SetModificationTime(const std::string& Path, TDateTime Time) {
    using namespace std::chrono;
    // Rounded rather than cut: most seconds have no exact fraction of a day in a double, and
    // cutting could land one second short.
    const auto LocalSeconds =
        static_cast<std::int64_t>(std::llround((Time - UnixDateDelta) * 86400));
    // Local to UTC with the offset the program itself will convert back with.
    const platform::FileTime Probe = platform::FileTimeFromUnix(LocalSeconds);
    // The signed cast comes before the division so that a zone west of UTC gives a negative
    // offset; two hours east gives 7200.
    const std::int64_t Offset =
        static_cast<std::int64_t>(platform::FileTimeToLocal(Probe) - Probe) /
        platform::FileTimeTicksPerSecond;
    const sys_seconds Utc{seconds{LocalSeconds - Offset}};
    std::filesystem::last_write_time(FileSystemPath(Path), file_clock::from_sys(Utc));
}

void MakeReadOnly(const std::string& Path) {
    std::filesystem::permissions(FileSystemPath(Path),
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
}

#ifdef _WIN32
void SetHiddenAndSystem(const std::string& Path, bool Hidden, bool System) {
    const DWORD Attributes = GetFileAttributesW(FileSystemPath(Path).c_str());
    const DWORD Both = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    SetFileAttributesW(FileSystemPath(Path).c_str(), (Attributes & ~Both) |
                                                         (Hidden ? FILE_ATTRIBUTE_HIDDEN : 0) |
                                                         (System ? FILE_ATTRIBUTE_SYSTEM : 0));
}

std::string ShortPathOf(const std::string& Path) {
    char Short[MAX_PATH];
    const DWORD Length = GetShortPathNameA(Path.c_str(), Short, sizeof Short);
    EXPECT_GT(Length, 0u) << "no short form of " << Path;
    return std::string(Short, Length < sizeof Short ? Length : 0);
}
#endif

bool RunningUnderWine() {
#ifdef _WIN32
    // Wine's ntdll exports this extra function and Windows' own does not.
    const HMODULE Ntdll = GetModuleHandleA("ntdll.dll");
    return Ntdll != nullptr && GetProcAddress(Ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

std::string ReadText(const std::string& Path) {
    std::ifstream In(FileSystemPath(Path), std::ios::binary);
    // A check that lets the function go on, as the ASSERT_ macros cannot be used where a value is
    // returned; a file that did not open gives "".
    EXPECT_TRUE(In) << "cannot read " << Path;
    std::ostringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

}  // namespace marrowgate::test
