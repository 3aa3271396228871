#include "support/TempFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace marrowgate::test {

TempFolder::TempFolder() {
    const char* Base = std::getenv("TMPDIR");
    std::string Template =
        std::string(Base != nullptr && Base[0] != '\0' ? Base : "/tmp") + "/marrowgate-test-XXXXXX";
    if (::mkdtemp(Template.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    Path_ = Template;
}

TempFolder::~TempFolder() {
    std::error_code Ignored;
    // Give back write and search rights that a test may have taken away, then remove.
    for (auto It = std::filesystem::recursive_directory_iterator(
             Path_, std::filesystem::directory_options::skip_permission_denied, Ignored);
         It != std::filesystem::recursive_directory_iterator(); It.increment(Ignored)) {
        if (!It->is_symlink()) {
            std::filesystem::permissions(It->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, Ignored);
        }
    }
    std::filesystem::remove_all(Path_, Ignored);
}

std::string TempFolder::MakeFolder(const std::string& Relative) const {
    const std::string Path = *this / Relative;
    std::filesystem::create_directories(Path);
    return Path;
}

std::string TempFolder::WriteFile(const std::string& Relative, const std::string& Content) const {
    const std::string Path = *this / Relative;
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out << Content;
    if (!Out) throw std::runtime_error("cannot write " + Path);
    return Path;
}

TDateTime MakeDateTime(int Year, int Month, int Day, int Hour, int Minute, int Second) {
    struct tm Broken = {};
    Broken.tm_year = 1970 - 1900;
    Broken.tm_mon = 0;
    Broken.tm_mday = 1;
    const time_t Epoch = ::timegm(&Broken);
    Broken.tm_year = Year - 1900;
    Broken.tm_mon = Month - 1;
    Broken.tm_mday = Day;
    const time_t Date = ::timegm(&Broken);
    const double Days = static_cast<double>((Date - Epoch) / 86400);
    return Days + 25569 + (Hour * 3600 + Minute * 60 + Second) / 86400.0;
}

void SetModificationTime(const std::string& Path, TDateTime Time) {
    struct tm Local = {};
    Local.tm_year = 70;
    Local.tm_mday = 1;
    const double Seconds = std::floor((Time - 25569) * 86400 + 0.5);
    Local.tm_sec = static_cast<int>(std::fmod(Seconds, 60));
    const long long Minutes = static_cast<long long>(Seconds) / 60;
    Local.tm_min = static_cast<int>(Minutes);  // mktime normalises the overflow
    Local.tm_isdst = -1;
    const time_t When = ::mktime(&Local);
    const struct timespec Times[2] = {{When, 0}, {When, 0}};
    if (::utimensat(AT_FDCWD, Path.c_str(), Times, 0) != 0) {
        throw std::runtime_error("cannot set the time of " + Path);
    }
}

std::string ReadText(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    EXPECT_TRUE(In) << "cannot read " << Path;
    std::ostringstream Text;
    Text << In.rdbuf();
    return Text.str();
}

}  // namespace marrowgate::test
