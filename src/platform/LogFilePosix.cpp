#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/LogFile.h"
#include "platform/PosixIo.h"

namespace marrowgate::platform {

struct TLogFile::TFile {
    int Fd = -1;
};

TLogFile::TLogFile(const std::string& Path, std::size_t Limit)
    : File_(std::make_unique<TFile>()), Left_(Limit) {
    const std::size_t Slash = Path.find_last_of('/');
    if (Slash != std::string::npos && Slash > 0) ::mkdir(Path.substr(0, Slash).c_str(), 0700);
    File_->Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
}

TLogFile::~TLogFile() {
    if (File_->Fd >= 0) ::close(File_->Fd);
}

bool TLogFile::IsOpen() const {
    return File_->Fd >= 0;
}

void TLogFile::Write(std::string_view Text) {
    if (File_->Fd < 0 || Cut_) return;
    const std::size_t Kept = std::min(Text.size(), Left_);
    WriteFully(File_->Fd, Text.data(), Kept);
    Left_ -= Kept;
    if (Kept < Text.size()) {
        Cut_ = true;
        constexpr std::string_view Said = "\n[the rest was left out]\n";
        WriteFully(File_->Fd, Said.data(), Said.size());
    }
}

}  // namespace marrowgate::platform
