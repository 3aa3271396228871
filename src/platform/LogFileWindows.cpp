#include <algorithm>

#include "platform/LogFile.h"
#include "platform/WindowsApi.h"

namespace marrowgate::platform {

struct TLogFile::TFile {
    HANDLE Handle = INVALID_HANDLE_VALUE;
    void Put(std::string_view Text) {
        DWORD Written = 0;
        WriteFile(Handle, Text.data(), static_cast<DWORD>(Text.size()), &Written, nullptr);
    }
};

TLogFile::TLogFile(const std::string& Path, std::size_t Limit)
    : File_(std::make_unique<TFile>()), Left_(Limit) {
    const std::size_t Cut = Path.find_last_of("\\/");
    if (Cut != std::string::npos && Cut > 0)
        CreateDirectoryW(LongPath(Path.substr(0, Cut)).c_str(), nullptr);
    File_->Handle = CreateFileW(LongPath(Path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TLogFile::~TLogFile() {
    if (File_->Handle != INVALID_HANDLE_VALUE) CloseHandle(File_->Handle);
}

bool TLogFile::IsOpen() const {
    return File_->Handle != INVALID_HANDLE_VALUE;
}

void TLogFile::Write(std::string_view Text) {
    if (File_->Handle == INVALID_HANDLE_VALUE || Cut_) return;
    const std::size_t Kept = std::min(Text.size(), Left_);
    File_->Put(Text.substr(0, Kept));
    Left_ -= Kept;
    if (Kept < Text.size()) {
        Cut_ = true;
        File_->Put("\r\n[the rest was left out]\r\n");
    }
}

}  // namespace marrowgate::platform
