// Copies of UTF-8 documents with the byte-order mark Notepad needs, removed when done.
#include "forms-win32/MarkedCopies.h"

#include "platform/DocumentText.h"
#include "platform/Errors.h"
#include "platform/WindowsApi.h"

namespace marrowgate {

TMarkedCopies::~TMarkedCopies() {
    for (const std::wstring& Made : Made_) {
        if (!DeleteFileW(Made.c_str())) RemoveDirectoryW(Made.c_str());
    }
}

std::string TMarkedCopies::ReadableByNotepad(const std::string& Path) {
    std::string Bytes;
    try {
        Bytes = Files_.ReadFile(Path);
    } catch (const platform::EInOutError&) {
        return Path;  // Notepad says why it cannot open it
    }
    if (!platform::NeedsUtf8Mark(Bytes)) return Path;
    // A folder of its own for each copy keeps the document's name in Notepad's title.
    wchar_t Temporary[MAX_PATH + 1];
    const DWORD Length = GetTempPathW(MAX_PATH + 1, Temporary);
    if (Length == 0 || Length > MAX_PATH) return Path;
    const std::wstring Folder = std::wstring(Temporary, Length) + L"Marrowgate-" +
                                std::to_wstring(GetCurrentProcessId()) + L"-" +
                                std::to_wstring(Made_.size());
    if (!CreateDirectoryW(Folder.c_str(), nullptr)) return Path;
    Made_.insert(Made_.begin(), Folder);
    const std::wstring Copy =
        Folder + L"\\" + platform::Widen(Path.substr(Path.find_last_of("\\/") + 1));
    const HANDLE File = CreateFileW(Copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE) return Path;
    Made_.insert(Made_.begin(), Copy);
    const std::string Marked = "\xEF\xBB\xBF" + Bytes;
    DWORD Written = 0;
    const bool Whole =
        WriteFile(File, Marked.data(), static_cast<DWORD>(Marked.size()), &Written, nullptr) &&
        Written == Marked.size();
    CloseHandle(File);
    return Whole ? platform::Narrow(Copy) : Path;
}

}  // namespace marrowgate
