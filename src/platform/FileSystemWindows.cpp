#include "platform/WindowsApi.h"

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/WildCard.h"

namespace marrowgate::platform {

namespace {

FileTime Join(const FILETIME& Time) {
    return (static_cast<FileTime>(Time.dwHighDateTime) << 32) | Time.dwLowDateTime;
}

std::string LastErrorText() {
    return WindowsErrorText(GetLastError());
}

/// Opens a file or folder for asking about it, not for reading it.
HANDLE OpenForQuery(const std::string& Path) {
    return CreateFileA(Path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

class TWindowsFileSystem : public TFileSystem {
  public:
    std::vector<TSearchRec> FindEntries(const std::string& Pattern, std::uint32_t Attr) override {
        std::vector<TSearchRec> Found;
        WIN32_FIND_DATAA Data;
        const HANDLE Search = FindFirstFileA(Pattern.c_str(), &Data);
        if (Search == INVALID_HANDLE_VALUE) return Found;
        // What the run time's FindFirst passes over; FindFirstFileA itself offers everything.
        const DWORD Skipped = PassedOverBits(Attr);
        do {
            if ((Data.dwFileAttributes & Skipped) != 0) continue;
            TSearchRec Record;
            Record.Name = Data.cFileName;
            Record.Size = static_cast<std::int32_t>(Data.nFileSizeLow);
            Record.Attr = Data.dwFileAttributes;
            Record.CreationTime = Join(Data.ftCreationTime);
            Record.LastAccessTime = Join(Data.ftLastAccessTime);
            Record.LastWriteTime = Join(Data.ftLastWriteTime);
            Record.AlternateName = Data.cAlternateFileName;
            Found.push_back(std::move(Record));
        } while (FindNextFileA(Search, &Data));
        FindClose(Search);
        // NTFS lists a folder in this order already; other file systems may not.
        SortByName(Found);
        return Found;
    }

    std::vector<TSearchRec> FindEntriesIn(const std::vector<TSearchRec>&,
                                          const std::string& Pattern, std::uint32_t Attr) override {
        // Only Windows' own search matches names as the clean-up's search does.
        return FindEntries(Pattern, Attr);
    }

    std::string ExpandFileName(const std::string& Path) override {
        char Buffer[MAX_PATH * 4];
        const DWORD Length =
            GetFullPathNameA(Path.empty() ? "." : Path.c_str(), sizeof Buffer, Buffer, nullptr);
        if (Length == 0 || Length >= sizeof Buffer) return Path;
        std::string Result(Buffer, Length);
        if (Path.empty() && Result.back() != '\\') Result += '\\';
        return Result;
    }

    std::string CurrentDirectory() override {
        char Buffer[MAX_PATH * 4];
        const DWORD Length = GetCurrentDirectoryA(sizeof Buffer, Buffer);
        return Length > 0 && Length < sizeof Buffer ? std::string(Buffer, Length) : "C:\\";
    }

    bool SetCurrentDirectory(const std::string& Path) override {
        return SetCurrentDirectoryA(Path.c_str()) != 0;
    }

    bool FileExists(const std::string& Path) override {
        const DWORD Attributes = GetFileAttributesA(Path.c_str());
        return Attributes != INVALID_FILE_ATTRIBUTES &&
               (Attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }

    bool DirectoryExists(const std::string& Path) override {
        const DWORD Attributes = GetFileAttributesA(Path.c_str());
        return Attributes != INVALID_FILE_ATTRIBUTES &&
               (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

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
        char Buffer[MAX_PATH * 4];
        const DWORD Length =
            GetFinalPathNameByHandleA(File, Buffer, sizeof Buffer, FILE_NAME_NORMALIZED);
        CloseHandle(File);
        if (Length == 0 || Length >= sizeof Buffer) return std::nullopt;
        return std::string(Buffer, Length);
    }

    TCopyOutcome CopyFile(const std::string& From, const std::string& To) override {
        // Windows refuses to replace a read-only file; Wine run by root lets it through.
        const DWORD Existing = GetFileAttributesA(To.c_str());
        if (Existing != INVALID_FILE_ATTRIBUTES && (Existing & FILE_ATTRIBUTE_READONLY) != 0) {
            return {false, WindowsErrorText(ERROR_ACCESS_DENIED)};
        }
        if (const auto Identity = FolderIdentity(From);
            Existing != INVALID_FILE_ATTRIBUTES && Identity && Identity == FolderIdentity(To)) {
            return {false, "the file there is the file to copy"};
        }
        const std::string Partial = To + PartialCopySuffix;
        if (CopyFileA(From.c_str(), Partial.c_str(), FALSE) &&
            MoveFileExA(Partial.c_str(), To.c_str(), MOVEFILE_REPLACE_EXISTING)) {
            return {true, {}};
        }
        TCopyOutcome Failed{false, LastErrorText()};
        DeleteFileA(Partial.c_str());  // never leave half a file behind
        return Failed;
    }

    bool DeleteFile(const std::string& Path) override { return DeleteFileA(Path.c_str()) != 0; }

    void CreateDirectory(const std::string& Path) override {
        if (!CreateDirectoryA(Path.c_str(), nullptr)) {
            throw EInOutError("Cannot create folder " + Path + ": " + LastErrorText());
        }
    }

    void ReadFileInPieces(const std::string& Path,
                          const std::function<bool(std::string_view)>& Piece) override {
        const HANDLE File = CreateFileA(Path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (File == INVALID_HANDLE_VALUE) {
            throw EInOutError("Cannot read " + Path + ": " + LastErrorText());
        }
        char Buffer[65536];
        DWORD Got = 0;
        bool Ok = true;
        while ((Ok = ::ReadFile(File, Buffer, sizeof Buffer, &Got, nullptr) != 0) && Got > 0 &&
               Piece(std::string_view(Buffer, Got))) {
        }
        const std::string Error = Ok ? std::string() : LastErrorText();
        CloseHandle(File);
        if (!Ok) throw EInOutError("Cannot read " + Path + ": " + Error);
    }
};

}  // namespace

std::unique_ptr<TFileSystem> CreateFileSystem() {
    return std::make_unique<TWindowsFileSystem>();
}

}  // namespace marrowgate::platform
