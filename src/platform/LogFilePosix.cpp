// A log file that records are added to, on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/LogFile.h"
#include "platform/PosixIo.h"

namespace marrowgate::platform {

struct TLogFile::TFile {
    int Fd = -1;
};

TLogFile::TLogFile(const std::string& Path, const std::string& OldPath, std::size_t RotateAt)
    : File_(std::make_unique<TFile>()) {
    // Its folder and those above it, where missing: the user's own, as the store's are.
    for (std::size_t Slash = Path.find('/', 1); Slash != std::string::npos;
         Slash = Path.find('/', Slash + 1))
        ::mkdir(Path.substr(0, Slash).c_str(), 0700);
    struct stat Info;
    if (::lstat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode) &&
        static_cast<std::size_t>(Info.st_size) > RotateAt)
        ::rename(Path.c_str(), OldPath.c_str());
    // Never through a link: the log is written where the user's own files are.
    File_->Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (File_->Fd < 0) Fault_ = std::strerror(errno);
}

TLogFile::~TLogFile() {
    if (File_->Fd >= 0) ::close(File_->Fd);
}

bool TLogFile::Good() const {
    return File_->Fd >= 0 && Fault_.empty();
}

bool TLogFile::Write(std::string_view Text) {
    if (!Good()) return false;
    if (!WriteFully(File_->Fd, Text.data(), Text.size())) Fault_ = std::strerror(errno);
    return Good();
}

}  // namespace marrowgate::platform
