// The file services on Windows, wide calls and long paths throughout.
#include <atomic>
#include <cwctype>

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/WildCard.h"
#include "platform/WindowsApi.h"

namespace marrowgate::platform {

namespace {

// The high half is widened before the shift, as a 32-bit value cannot be shifted by 32: high 1 and
// low 5 give 4294967301.
FileTime Join(const FILETIME& Time) {
    return (static_cast<FileTime>(Time.dwHighDateTime) << 32) | Time.dwLowDateTime;
}

// Call it directly after the failed call: another Win32 call in between may overwrite the thread's
// last error.
std::string LastErrorText() {
    return WindowsErrorText(GetLastError());
}

std::string WithSeparator(const std::string& Folder) {
    // An empty folder stays empty, so that a name joined to it remains relative instead of landing
    // at the root of the drive.
    return Folder.empty() || Folder.back() == '\\' ? Folder : Folder + '\\';
}

std::string CurrentFolder() {
    const DWORD Length = GetCurrentDirectoryW(0, nullptr);
    std::wstring Buffer(Length, L'\0');
    const DWORD Written = GetCurrentDirectoryW(Length, Buffer.data());
    // The first call counts the closing null and a successful second one does not: for "C:\a" they
    // return 5 and 4. A result that is not smaller means that the folder changed to a longer one
    // in between.
    if (Written == 0 || Written >= Length) return "C:\\";
    Buffer.resize(Written);
    return Narrow(Buffer);
}

/// What Windows makes of a path it is to complete itself ("C:name", against that drive's
/// current folder).
std::string SystemFullPath(const std::string& Path) {
    const std::wstring Wide = Widen(Path);
    const DWORD Length = GetFullPathNameW(Wide.c_str(), 0, nullptr, nullptr);
    std::wstring Buffer(Length, L'\0');
    const DWORD Written = GetFullPathNameW(Wide.c_str(), Length, Buffer.data(), nullptr);
    if (Written == 0 || Written >= Length) return Path;
    Buffer.resize(Written);
    return Narrow(Buffer);
}

bool IsDriveLetter(char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

/// `Path` absolute, resolved by its text alone, so that a name ending in a dot or a blank (which
/// Windows' own completion would cut off) stays as it is.
std::string AbsolutePath(std::string Path) {
    // Windows does not convert slashes in a path that has the "\\?\" prefix, so they must be
    // turned round here, before any test below looks for a backslash.
    for (char& C : Path) {
        if (C == '/') C = '\\';
    }
    if (Path.starts_with("\\\\?\\")) return Path;
    if (Path.size() >= 2 && Path[1] == ':' && IsDriveLetter(Path[0])) {
        if (Path.size() >= 3 && Path[2] == '\\') return NormalAbsolutePath(Path, 3, "\\");
        // "C:name" has no root to resolve against by text; Windows knows the current folder of
        // that drive.
        return SystemFullPath(Path);
    }
    if (Path.starts_with("\\\\")) {  // \\server\share\...
        // In "\\server\share\dir" the searches find the backslashes at 8 and 14, so the root is
        // the first 15 characters and ".." cannot climb out of the share.
        const std::size_t Server = Path.find('\\', 2);
        const std::size_t Share =
            Server == std::string::npos ? Server : Path.find('\\', Server + 1);
        if (Share == std::string::npos) return Path;
        return NormalAbsolutePath(Path, Share + 1, "\\");
    }
    const std::string Current = CurrentFolder();
    if (Path.starts_with("\\")) return AbsolutePath(Current.substr(0, 2) + Path);
    // The joined path begins with the current folder's own root, so the second pass ends in a
    // branch above: "a\..\b" in "C:\work" becomes "C:\work\b".
    return AbsolutePath(WithSeparator(Current) + Path);
}

DWORD AttributesOf(const std::string& Path) {
    return GetFileAttributesW(LongPath(Path).c_str());
}

/// Opens a file or folder for asking about it, not for reading it.
HANDLE OpenForQuery(const std::string& Path) {
    // Asking for no access is enough to query an entry and works even while another program holds
    // it open without sharing. Without FILE_FLAG_BACKUP_SEMANTICS a folder could not be opened.
    // The caller closes the handle.
    return CreateFileW(LongPath(Path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

TSearchRec MakeRecord(const WIN32_FIND_DATAW& Data) {
    TSearchRec Record;
    Record.Name = Narrow(Data.cFileName);
    Record.Size = static_cast<std::int32_t>(Data.nFileSizeLow);
    Record.Attr = Data.dwFileAttributes;
    Record.CreationTime = Join(Data.ftCreationTime);
    Record.LastAccessTime = Join(Data.ftLastAccessTime);
    Record.LastWriteTime = Join(Data.ftLastWriteTime);
    Record.AlternateName = Narrow(Data.cAlternateFileName);
    return Record;
}

/// The number of the next temporary copy's name, shared by every copy of the process.
std::atomic<unsigned> NextTemporary{0};

/// A named mutex held by this thread, let go of when it ends.
struct TMutexLock : TFolderLock {
    explicit TMutexLock(HANDLE Handle) : Mutex(Handle) {}
    ~TMutexLock() override {
        if (Held) ReleaseMutex(Mutex);
        if (Mutex != nullptr) CloseHandle(Mutex);
    }
    HANDLE Mutex;
    bool Held = false;
};

/// Makes the copy at `Path` the user's own (writable, neither hidden nor system, as it is
/// staged) and puts it on the disk. False on failure, with the error set.
/// Writes the bytes of `Patches` into the open copy `File`, keeping its last-write time. False
/// on an error, with the last error set; a patch beyond the copy's end is an error, as it would
/// lengthen the file.
bool ApplyPatches(HANDLE File, const std::vector<TBytePatch>& Patches) {
    if (Patches.empty()) return true;
    FILETIME Written;
    LARGE_INTEGER Size;
    if (!GetFileTime(File, nullptr, nullptr, &Written) || !GetFileSizeEx(File, &Size)) return false;
    for (const TBytePatch& Patch : Patches) {
        LARGE_INTEGER At;
        At.QuadPart = static_cast<LONGLONG>(Patch.Offset);
        DWORD Put = 0;
        if (Patch.Offset >= static_cast<std::uint64_t>(Size.QuadPart)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        if (!SetFilePointerEx(File, At, nullptr, FILE_BEGIN) ||
            !WriteFile(File, &Patch.Value, 1, &Put, nullptr) || Put != 1)
            return false;
    }
    return SetFileTime(File, nullptr, nullptr, &Written) != 0;
}

/// Whether the file at `Path` is still as `Before` found it, in size and last-write time.
bool Unchanged(const std::wstring& Path, const WIN32_FILE_ATTRIBUTE_DATA& Before) {
    WIN32_FILE_ATTRIBUTE_DATA After;
    return GetFileAttributesExW(Path.c_str(), GetFileExInfoStandard, &After) &&
           After.nFileSizeLow == Before.nFileSizeLow &&
           After.nFileSizeHigh == Before.nFileSizeHigh &&
           CompareFileTime(&After.ftLastWriteTime, &Before.ftLastWriteTime) == 0;
}

/// Makes the copy at `Path` a staged file: neither read-only, hidden nor system, with its
/// patches applied, and on the disk.
bool MakeStaged(const std::wstring& Path, const std::vector<TBytePatch>& Patches) {
    const DWORD Attributes = GetFileAttributesW(Path.c_str());
    const DWORD Foreign = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (Attributes == INVALID_FILE_ATTRIBUTES ||
        ((Attributes & Foreign) != 0 && !SetFileAttributesW(Path.c_str(), Attributes & ~Foreign)))
        return false;
    const HANDLE File = CreateFileW(Path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE) return false;
    const bool Flushed = ApplyPatches(File, Patches) && FlushFileBuffers(File) != 0;
    const DWORD Error = GetLastError();
    CloseHandle(File);
    SetLastError(Error);
    return Flushed;
}

class TWindowsFileSystem : public TFileSystem {
  public:
    std::optional<std::vector<TSearchRec>> ListEntries(const std::string& Pattern,
                                                       std::uint32_t Attr) override {
        WIN32_FIND_DATAW Data;
        // Wildcards pass through LongPath as ordinary characters, so "C:\a\*.txt" is searched as
        // "\\?\C:\a\*.txt".
        const HANDLE Search = FindFirstFileW(LongPath(Pattern).c_str(), &Data);
        if (Search == INVALID_HANDLE_VALUE) {
            // Nothing matches in a folder that was listed; anything else is a failure to list.
            if (GetLastError() == ERROR_FILE_NOT_FOUND) return std::vector<TSearchRec>();
            return std::nullopt;
        }
        // What the run time's FindFirst passes over; FindFirstFileW itself offers everything.
        const DWORD Skipped = PassedOverBits(Attr);
        std::vector<TSearchRec> Found;
        // FindFirstFileW has already filled Data with the first entry, so it must be looked at
        // before FindNextFileW overwrites it.
        do {
            if ((Data.dwFileAttributes & Skipped) == 0) Found.push_back(MakeRecord(Data));
        } while (FindNextFileW(Search, &Data));
        FindClose(Search);
        // NTFS lists a folder in this order already; other file systems may not.
        SortByName(Found);
        return Found;
    }

    std::vector<std::string> OtherEntries(const std::string&) override {
        return {};  // what Windows lists is a file or a folder
    }

    // The listing passed in is ignored; FindEntries gets the pattern instead.
    std::vector<TSearchRec> FindEntriesIn(const std::vector<TSearchRec>&,
                                          const std::string& Pattern, std::uint32_t Attr) override {
        // Only Windows' own search matches names as the clean-up's search does.
        return FindEntries(Pattern, Attr);
    }

    std::string ExpandFileName(const std::string& Path) override {
        // With "C:\work" current, an empty path gives "C:\work\": the dot is resolved away and the
        // separator at the end stays.
        return AbsolutePath(Path.empty() ? std::string(".\\") : Path);
    }

    std::string CurrentDirectory() override { return CurrentFolder(); }

    bool SetCurrentDirectory(const std::string& Path) override {
        // Leaves out the prefix that LongPath would add, so that CurrentFolder reads back a path
        // with a plain drive or share. The change is process-wide and moves every relative path
        // resolved afterwards.
        return SetCurrentDirectoryW(Widen(AbsolutePath(Path)).c_str()) != 0;
    }

    bool FileExists(const std::string& Path) override {
        const DWORD Attributes = AttributesOf(Path);
        return Attributes != INVALID_FILE_ATTRIBUTES &&
               (Attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }

    bool DirectoryExists(const std::string& Path) override {
        const DWORD Attributes = AttributesOf(Path);
        // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit among them; without the
        // first test a missing path would count as a folder.
        return Attributes != INVALID_FILE_ATTRIBUTES &&
               (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    bool EntryExists(const std::string& Path) override {
        // For a symbolic link the attributes are the link's own, so a link whose target is gone
        // still exists here.
        return AttributesOf(Path) != INVALID_FILE_ATTRIBUTES;
    }

    // Builds the identity from the volume's serial number and the file index, so two spellings of
    // one path give the same text. It works for files as well, which CopyOne relies on.
    std::optional<std::string> FolderIdentity(const std::string& Path) override {
        const HANDLE File = OpenForQuery(Path);
        if (File == INVALID_HANDLE_VALUE) return std::nullopt;
        BY_HANDLE_FILE_INFORMATION Info;
        const bool Known = GetFileInformationByHandle(File, &Info) != 0;
        CloseHandle(File);
        if (!Known) return std::nullopt;
        return IdentityText(
            Info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(Info.nFileIndexHigh) << 32) | Info.nFileIndexLow);
    }

    std::optional<std::string> CanonicalPath(const std::string& Path) override {
        const HANDLE File = OpenForQuery(Path);
        if (File == INVALID_HANDLE_VALUE) return std::nullopt;
        std::wstring Buffer(MAX_PATH, L'\0');
        DWORD Length =
            GetFinalPathNameByHandleW(File, Buffer.data(), static_cast<DWORD>(Buffer.size()), 0);
        // When the buffer is too small the result is the size needed, closing null included;
        // otherwise it is the length without it. A path of 300 characters returns 301 first, then
        // 300 in the enlarged buffer.
        if (Length >= Buffer.size()) {
            Buffer.resize(Length);
            Length = GetFinalPathNameByHandleW(File, Buffer.data(),
                                               static_cast<DWORD>(Buffer.size()), 0);
        }
        CloseHandle(File);
        if (Length == 0 || Length >= Buffer.size()) return std::nullopt;
        Buffer.resize(Length);
        // The text keeps the "\\?\" prefix Windows gives it, a form that AbsolutePath accepts as
        // it is.
        return Narrow(Buffer);
    }

    std::unique_ptr<TFolderLock> LockFolder(const std::string& Path,
                                            std::chrono::milliseconds Wait) override {
        // A mutex named after the folder's identity, which every path to it shares; the system
        // lets go of it when its holder ends, however it ends.
        const std::optional<std::string> Identity = FolderIdentity(Path);
        if (!Identity) return std::make_unique<TMutexLock>(nullptr);
        const std::wstring Name = L"Local\\Marrowgate.Folder." + Widen(*Identity);
        auto Lock = std::make_unique<TMutexLock>(CreateMutexW(nullptr, FALSE, Name.c_str()));
        if (Lock->Mutex == nullptr) return Lock;
        const DWORD Waited = WaitForSingleObject(Lock->Mutex, static_cast<DWORD>(Wait.count()));
        if (Waited != WAIT_OBJECT_0 && Waited != WAIT_ABANDONED) return nullptr;
        Lock->Held = true;
        return Lock;
    }

    // Returns one outcome per request, in the same order. A failed copy does not stop the rest,
    // and the number handed to Copied includes failures.
    std::vector<TCopyOutcome> CopyFiles(
        const std::string& ToFolder, const std::vector<TCopyRequest>& Requests,
        const std::function<void(std::size_t Done)>& Copied) override {
        std::vector<TCopyOutcome> Outcomes;
        Outcomes.reserve(Requests.size());
        for (const TCopyRequest& Request : Requests) {
            Outcomes.push_back(CopyOne(WithSeparator(ToFolder), Request));
            if (Copied) Copied(Outcomes.size());
        }
        return Outcomes;
    }

    bool DeleteFile(const std::string& Path) override {
        return DeleteFileW(LongPath(Path).c_str()) != 0;
    }

    TNameFault NameFault(std::string_view Name) override {
        if (Name.empty()) return {TNameFaultKind::nfEmpty, {}};
        if (Name == "." || Name == "..") return {TNameFaultKind::nfFolderName, std::string(Name)};
        return WindowsNameFault(Name);
    }

    void CreateDirectory(const std::string& Path) override {
        // Makes the last folder of the path alone; a missing parent and a name already taken both
        // end in the exception.
        if (!CreateDirectoryW(LongPath(Path).c_str(), nullptr)) {
            throw EInOutError("Cannot create folder " + Path + ": " + LastErrorText());
        }
    }

    void RemoveDirectory(const std::string& Path) override {
        if (!RemoveDirectoryW(LongPath(Path).c_str())) {
            throw EInOutError("Cannot remove folder " + Path + ": " + LastErrorText());
        }
    }

    void RenameEntry(const std::string& From, const std::string& To) override {
        // Without MOVEFILE_REPLACE_EXISTING: an existing To is never replaced.
        if (!MoveFileExW(LongPath(From).c_str(), LongPath(To).c_str(), 0)) {
            throw EInOutError("Cannot rename " + From + " to " + To + ": " + LastErrorText());
        }
    }

    void RenameOver(const std::string& From, const std::string& To) override {
        if (!MoveFileExW(LongPath(From).c_str(), LongPath(To).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            throw EInOutError("Cannot replace " + To + ": " + LastErrorText());
        }
    }

    void WriteNewFile(const std::string& Path, std::string_view Bytes,
                      std::optional<FileTime> Modified) override {
        const std::wstring Wide = LongPath(Path);
        const HANDLE File = CreateFileW(Wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (File == INVALID_HANDLE_VALUE) {
            throw EInOutError("Cannot write " + Path + ": " + LastErrorText());
        }
        bool Ok = true;
        for (std::size_t Done = 0; Ok && Done < Bytes.size();) {
            DWORD Wrote = 0;
            const auto Piece =
                static_cast<DWORD>(std::min<std::size_t>(Bytes.size() - Done, 1u << 20));
            Ok = ::WriteFile(File, Bytes.data() + Done, Piece, &Wrote, nullptr) != 0;
            Done += Wrote;
        }
        if (Ok && Modified) {
            const FILETIME Written{static_cast<DWORD>(*Modified),
                                   static_cast<DWORD>(*Modified >> 32)};
            Ok = SetFileTime(File, nullptr, nullptr, &Written) != 0;
        }
        Ok = Ok && FlushFileBuffers(File);
        const std::string Error = Ok ? std::string() : LastErrorText();
        CloseHandle(File);
        if (!Ok) {
            DeleteFileW(Wide.c_str());
            throw EInOutError("Cannot write " + Path + ": " + Error);
        }
    }

    void ReadFileInPieces(const std::string& Path,
                          const std::function<bool(std::string_view)>& Piece) override {
        // Sharing for reading alone makes the open fail while another program has the file open
        // for writing, and keeps new writers out until the handle is closed.
        const HANDLE File = CreateFileW(LongPath(Path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (File == INVALID_HANDLE_VALUE) {
            throw EInOutError("Cannot read " + Path + ": " + LastErrorText());
        }
        // A pipe or a device is refused, not waited on.
        if (GetFileType(File) != FILE_TYPE_DISK) {
            CloseHandle(File);
            throw EInOutError("Cannot read " + Path + ": not a file");
        }
        char Buffer[65536];
        DWORD Got = 0;
        bool Ok = true;
        // Ends on a failed read, at the end of the file (nothing got) or when Piece returns false.
        // An empty file never reaches Piece.
        while ((Ok = ::ReadFile(File, Buffer, sizeof Buffer, &Got, nullptr) != 0) && Got > 0 &&
               Piece(std::string_view(Buffer, Got))) {
        }
        // The text is taken before CloseHandle can change the last error. A stop asked for by
        // Piece leaves Ok true and is no failure.
        const std::string Error = Ok ? std::string() : LastErrorText();
        CloseHandle(File);
        if (!Ok) throw EInOutError("Cannot read " + Path + ": " + Error);
    }

  private:
    TCopyOutcome CopyOne(const std::string& Folder, const TCopyRequest& Request) {
        const std::wstring From = LongPath(Request.From);
        const std::wstring To = LongPath(Folder + Request.ToName);
        if (!Request.NameFree) {
            // Windows refuses to replace a read-only file; Wine run by root lets it through.
            const DWORD Existing = GetFileAttributesW(To.c_str());
            if (Existing != INVALID_FILE_ATTRIBUTES && (Existing & FILE_ATTRIBUTE_READONLY) != 0) {
                return {false, WindowsErrorText(ERROR_ACCESS_DENIED)};
            }
            const std::optional<std::string> Identity = FolderIdentity(Request.From);
            if (Existing != INVALID_FILE_ATTRIBUTES && Identity &&
                Identity == FolderIdentity(Folder + Request.ToName)) {
                return {false, "the file there is the file to copy"};
            }
        }
        WIN32_FILE_ATTRIBUTE_DATA Before;
        if (!GetFileAttributesExW(From.c_str(), GetFileExInfoStandard, &Before))
            return {false, LastErrorText()};
        for (;;) {
            const std::wstring Temporary = LongPath(
                Folder + TemporaryCopyPrefix + std::to_string(NextTemporary++) + PartialCopySuffix);
            // Never over another copy's temporary file.
            if (CopyFileW(From.c_str(), Temporary.c_str(), TRUE)) {
                // A file rewritten while it was copied has a torn copy.
                if (!Unchanged(From, Before)) {
                    DeleteFileW(Temporary.c_str());
                    return {false, "it changed while it was copied"};
                }
                if (MakeStaged(Temporary, Request.Patches) &&
                    MoveFileExW(Temporary.c_str(), To.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
                    return {true, {}};
                }
                TCopyOutcome Failed{false, LastErrorText()};
                DeleteFileW(Temporary.c_str());  // never leave half a file behind
                return Failed;
            }
            const DWORD Error = GetLastError();
            if (Error == ERROR_FILE_EXISTS) continue;
            DeleteFileW(Temporary.c_str());
            return {false, WindowsErrorText(Error)};
        }
    }
};

}  // namespace

/// `Path` as Windows' wide functions take any path: absolute, with the "\\?\" prefix that lifts
/// the limit of 260 characters and leaves every name as it is (a device name such as "aux.89p"
/// is a file there, never the device).
std::wstring LongPath(const std::string& Path) {
    const std::string Absolute = AbsolutePath(Path);
    if (Absolute.starts_with("\\\\?\\")) return Widen(Absolute);
    // The two leading backslashes give way to the UNC prefix: "\\server\share\a" becomes
    // "\\?\UNC\server\share\a".
    if (Absolute.starts_with("\\\\")) return L"\\\\?\\UNC\\" + Widen(Absolute.substr(2));
    return L"\\\\?\\" + Widen(Absolute);
}

std::unique_ptr<TFileSystem> CreateFileSystem() {
    return std::make_unique<TWindowsFileSystem>();
}

}  // namespace marrowgate::platform
