// A log file that records are added to, on Windows.
#include "platform/LogFile.h"
#include "platform/WindowsApi.h"

namespace marrowgate::platform {

struct TLogFile::TFile {
    HANDLE Handle = INVALID_HANDLE_VALUE;
};

TLogFile::TLogFile(const std::string& Path, const std::string& OldPath, std::size_t RotateAt)
    : File_(std::make_unique<TFile>()) {
    // Its folder and those above it, where missing.
    for (std::size_t Cut = Path.find_first_of("\\/", 3); Cut != std::string::npos;
         Cut = Path.find_first_of("\\/", Cut + 1))
        CreateDirectoryW(LongPath(Path.substr(0, Cut)).c_str(), nullptr);
    WIN32_FILE_ATTRIBUTE_DATA Data;
    if (GetFileAttributesExW(LongPath(Path).c_str(), GetFileExInfoStandard, &Data) &&
        ((static_cast<ULONGLONG>(Data.nFileSizeHigh) << 32) | Data.nFileSizeLow) > RotateAt)
        MoveFileExW(LongPath(Path).c_str(), LongPath(OldPath).c_str(), MOVEFILE_REPLACE_EXISTING);
    File_->Handle = CreateFileW(LongPath(Path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File_->Handle == INVALID_HANDLE_VALUE) Fault_ = WindowsErrorText(GetLastError());
}

TLogFile::~TLogFile() {
    if (File_->Handle != INVALID_HANDLE_VALUE) CloseHandle(File_->Handle);
}

bool TLogFile::Good() const {
    return File_->Handle != INVALID_HANDLE_VALUE && Fault_.empty();
}

bool TLogFile::Write(std::string_view Text) {
    if (!Good()) return false;
    while (!Text.empty()) {
        DWORD Written = 0;
        if (!WriteFile(File_->Handle, Text.data(), static_cast<DWORD>(Text.size()), &Written,
                       nullptr) ||
            Written == 0) {
            Fault_ = WindowsErrorText(GetLastError());
            return false;
        }
        Text.remove_prefix(Written);
    }
    return true;
}

}  // namespace marrowgate::platform
