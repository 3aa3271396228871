#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/AsciiText.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/PosixIo.h"
#include "platform/WildCard.h"

namespace marrowgate::platform {

namespace {

FileTime ToFileTime(const struct statx_timestamp& Time) {
    return FileTimeFromUnix(Time.tv_sec, Time.tv_nsec);
}

bool HasWriteBit(mode_t Mode) {
    return (Mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

/// The attribute bits Windows would show for this entry (as Wine maps them).
std::uint32_t AttributeBits(const std::string& Name, const struct statx& Info) {
    std::uint32_t Attr = S_ISDIR(Info.stx_mode) ? faDirectory : faArchive;
    if (!HasWriteBit(Info.stx_mode)) Attr |= faReadOnly;
    if (!Name.empty() && Name[0] == '.') Attr |= faHidden;
    return Attr;
}

/// What a listed entry is, links followed as Windows sees through them. False for anything but
/// a file or a folder: a pipe or a device (or a link to one) would block or flood whoever reads
/// it, and a dangling link is nothing to read.
bool StatEntry(int DirFd, const char* Name, struct statx& Info) {
    const unsigned Mask = STATX_BASIC_STATS | STATX_BTIME;
    return ::statx(DirFd, Name, AT_STATX_SYNC_AS_STAT, Mask, &Info) == 0 &&
           (S_ISREG(Info.stx_mode) || S_ISDIR(Info.stx_mode));
}

bool IsLink(int DirFd, const dirent& Entry) {
    if (Entry.d_type != DT_UNKNOWN) return Entry.d_type == DT_LNK;
    struct stat Info;
    return ::fstatat(DirFd, Entry.d_name, &Info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(Info.st_mode);
}

std::string ErrorText(int Error) {
    return std::strerror(Error);
}

TSearchRec MakeRecord(std::string Name, const struct statx& Info) {
    TSearchRec Record;
    Record.Attr = AttributeBits(Name, Info);
    Record.Name = std::move(Name);
    if (!S_ISDIR(Info.stx_mode)) {
        Record.Size = static_cast<std::int32_t>(static_cast<std::uint32_t>(Info.stx_size));
    }
    Record.LastWriteTime = ToFileTime(Info.stx_mtime);
    Record.LastAccessTime = ToFileTime(Info.stx_atime);
    Record.CreationTime =
        (Info.stx_mask & STATX_BTIME) != 0 ? ToFileTime(Info.stx_btime) : Record.LastWriteTime;
    Record.VolumeId = ::makedev(Info.stx_dev_major, Info.stx_dev_minor);
    Record.FileId = Info.stx_ino;
    return Record;
}

/// Copies `Size` bytes of `From` to `To` (the kernel copies them where it can, in one call
/// where it can). Fewer when the file ends sooner. False on an error, with errno set.
bool CopyContents(int From, int To, off_t Size) {
    off_t Left = Size;
    while (Left > 0) {
        const ssize_t Copied =
            ::copy_file_range(From, nullptr, To, nullptr, static_cast<std::size_t>(Left), 0);
        if (Copied > 0) {
            Left -= Copied;
            continue;
        }
        if (Copied == 0) return true;  // the file has shrunk since it was looked at
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
            return false;
        }
        break;  // the kernel cannot copy between these two: copy through a buffer
    }
    char Buffer[65536];
    while (Left > 0) {
        const ssize_t Got = ::read(From, Buffer, sizeof Buffer);
        if (Got < 0 && errno == EINTR) continue;
        if (Got < 0) return false;
        if (Got == 0) return true;
        if (!WriteFully(To, Buffer, static_cast<std::size_t>(Got))) return false;
        Left -= Got;
    }
    return true;
}

/// Closes a descriptor when it goes out of scope.
class TDescriptor {
  public:
    explicit TDescriptor(int Fd = -1) : Fd_(Fd) {}
    ~TDescriptor() { Reset(); }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return Fd_; }
    /// Gives the descriptor up without closing it.
    void Release() { Fd_ = -1; }
    void Reset(int Fd = -1) {
        if (Fd_ >= 0) ::close(Fd_);
        Fd_ = Fd;
    }

  private:
    int Fd_;
};

/// The number of the next temporary copy's name, shared by every copy of the process.
std::atomic<unsigned> NextTemporary{0};

/// Copies files into one folder, each with calls relative to open folders: the folder copied
/// into, and the folder of the last file copied (a package's files come one after another).
class TFolderCopier {
  public:
    explicit TFolderCopier(const std::string& ToFolder)
        : Target_(::open(ToFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          TargetError_(Target_.Get() < 0 ? errno : 0) {}

    TCopyOutcome Copy(const TCopyRequest& Request);

  private:
    /// The open folder of `Folder`, opened when it is not the last one.
    int SourceFolder(const std::string& Folder);
    /// Creates a new temporary file in the target folder, named in `Name`.
    int CreateTemporary(mode_t Mode, std::string& Name);

    TDescriptor Target_;
    int TargetError_;
    TDescriptor Source_;
    std::string SourcePath_;
    int SourceError_ = 0;
};

int TFolderCopier::SourceFolder(const std::string& Folder) {
    if (Folder != SourcePath_ || Source_.Get() < 0) {
        Source_.Reset(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        SourceError_ = Source_.Get() < 0 ? errno : 0;
        SourcePath_ = Folder;
    }
    errno = SourceError_;
    return Source_.Get();
}

int TFolderCopier::CreateTemporary(mode_t Mode, std::string& Name) {
    for (;;) {
        Name = TemporaryCopyPrefix + std::to_string(NextTemporary++) + PartialCopySuffix;
        // Never opened through a link, and never one that another copy writes.
        const int Fd = ::openat(Target_.Get(), Name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, Mode);
        if (Fd >= 0 || errno != EEXIST) return Fd;
    }
}

TCopyOutcome TFolderCopier::Copy(const TCopyRequest& Request) {
    if (Target_.Get() < 0) return {false, ErrorText(TargetError_)};
    const std::size_t Slash = Request.From.find_last_of('/');
    const std::string Folder = Slash == std::string::npos ? "." : Request.From.substr(0, Slash + 1);
    const std::string Name =
        Slash == std::string::npos ? Request.From : Request.From.substr(Slash + 1);
    const int From = SourceFolder(Folder);
    if (From < 0) return {false, ErrorText(errno)};
    // Without waiting on a pipe: only a file is copied.
    const TDescriptor In(::openat(From, Name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (In.Get() < 0) return {false, ErrorText(errno)};
    struct stat Source;
    if (::fstat(In.Get(), &Source) != 0) return {false, ErrorText(errno)};
    if (!S_ISREG(Source.st_mode)) return {false, "not a file"};
    const TSearchRec* Found = Request.Found;
    if (Found != nullptr && Found->FileId != 0 &&
        (Found->FileId != Source.st_ino || Found->VolumeId != Source.st_dev)) {
        return {false, "not the file that was found there: it was replaced since"};
    }
    struct stat Target;
    if (!Request.NameFree &&
        ::fstatat(Target_.Get(), Request.ToName.c_str(), &Target, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(Target.st_mode)) return {false, ErrorText(EISDIR)};
        // Windows refuses to copy over a read-only file, even for an administrator.
        if (S_ISREG(Target.st_mode) && !HasWriteBit(Target.st_mode)) {
            return {false, "the file there is read-only"};
        }
        if (Target.st_dev == Source.st_dev && Target.st_ino == Source.st_ino) {
            return {false, "the file there is the file to copy"};
        }
    }
    std::string Temporary;
    TDescriptor Out(CreateTemporary(Source.st_mode & 0777, Temporary));
    if (Out.Get() < 0) return {false, ErrorText(errno)};
    // Like Windows, the copy keeps the original's last-write time.
    const struct timespec Times[2] = {Source.st_atim, Source.st_mtim};
    bool Done =
        CopyContents(In.Get(), Out.Get(), Source.st_size) && ::futimens(Out.Get(), Times) == 0;
    int Error = Done ? 0 : errno;
    if (::close(Out.Get()) != 0 && Done) {
        Done = false;
        Error = errno;
    }
    Out.Release();
    if (Done &&
        ::renameat(Target_.Get(), Temporary.c_str(), Target_.Get(), Request.ToName.c_str()) != 0) {
        Done = false;
        Error = errno;
    }
    if (Done) return {true, {}};
    ::unlinkat(Target_.Get(), Temporary.c_str(), 0);  // never leave half a file behind
    return {false, ErrorText(Error)};
}

class TPosixFileSystem : public TFileSystem {
  public:
    std::optional<std::vector<TSearchRec>> ListEntries(const std::string& Pattern,
                                                       std::uint32_t Attr) override {
        const std::size_t Slash = Pattern.find_last_of('/');
        const std::string Folder = Slash == std::string::npos ? "." : Pattern.substr(0, Slash + 1);
        const TWildCardMatcher Matcher(Slash == std::string::npos ? Pattern
                                                                  : Pattern.substr(Slash + 1));
        std::vector<TSearchRec> Found;
        DIR* Dir = ::opendir(Folder.c_str());
        if (Dir == nullptr) return std::nullopt;
        const std::uint32_t Skipped = PassedOverBits(Attr);
        while (const dirent* Entry = ::readdir(Dir)) {
            if (!Matcher.Matches(Entry->d_name)) continue;
            struct statx Info;
            if (!StatEntry(::dirfd(Dir), Entry->d_name, Info)) continue;
            TSearchRec Record = MakeRecord(Entry->d_name, Info);
            Record.IsLink = IsLink(::dirfd(Dir), *Entry);
            if ((Record.Attr & Skipped) == 0) Found.push_back(std::move(Record));
        }
        ::closedir(Dir);
        SortByName(Found);
        return Found;
    }

    std::vector<TSearchRec> FindEntriesIn(const std::vector<TSearchRec>& Listing,
                                          const std::string& Pattern, std::uint32_t Attr) override {
        const std::size_t Slash = Pattern.find_last_of('/');
        return FilterListing(
            Listing, Slash == std::string::npos ? Pattern : Pattern.substr(Slash + 1), Attr);
    }

    std::string ExpandFileName(const std::string& Path) override {
        const std::string Absolute =
            !Path.empty() && Path[0] == '/' ? Path : CurrentDirectory() + "/" + Path;
        return NormalAbsolutePath(Absolute, 1, "/");
    }

    std::string CurrentDirectory() override {
        char Buffer[PATH_MAX];
        return ::getcwd(Buffer, sizeof Buffer) != nullptr ? Buffer : "/";
    }

    bool SetCurrentDirectory(const std::string& Path) override {
        return ::chdir(Path.c_str()) == 0;
    }

    bool FileExists(const std::string& Path) override {
        struct stat Info;
        return ::stat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
    }

    bool DirectoryExists(const std::string& Path) override {
        struct stat Info;
        return ::stat(Path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
    }

    bool EntryExists(const std::string& Path) override {
        struct stat Info;
        return ::lstat(Path.c_str(), &Info) == 0;
    }

    std::optional<std::string> FolderIdentity(const std::string& Path) override {
        struct stat Info;
        if (::stat(Path.c_str(), &Info) != 0) return std::nullopt;
        return IdentityText(Info.st_dev, Info.st_ino);
    }

    std::optional<std::string> CanonicalPath(const std::string& Path) override {
        char* Resolved = ::realpath(Path.c_str(), nullptr);
        if (Resolved == nullptr) return std::nullopt;
        std::string Result(Resolved);
        std::free(Resolved);
        return Result;
    }

    std::vector<TCopyOutcome> CopyFiles(
        const std::string& ToFolder, const std::vector<TCopyRequest>& Requests,
        const std::function<void(std::size_t Done)>& Copied) override {
        TFolderCopier Copier(ToFolder);
        std::vector<TCopyOutcome> Outcomes;
        Outcomes.reserve(Requests.size());
        for (const TCopyRequest& Request : Requests) {
            Outcomes.push_back(Copier.Copy(Request));
            if (Copied) Copied(Outcomes.size());
        }
        return Outcomes;
    }

    bool DeleteFile(const std::string& Path) override {
        struct stat Info;
        if (::lstat(Path.c_str(), &Info) != 0 || S_ISDIR(Info.st_mode)) return false;
        // Windows refuses to delete a read-only file.
        if (!S_ISLNK(Info.st_mode) && !HasWriteBit(Info.st_mode)) return false;
        return ::unlink(Path.c_str()) == 0;
    }

    void CreateDirectory(const std::string& Path) override {
        if (::mkdir(Path.c_str(), 0777) != 0) {
            throw EInOutError("Cannot create folder " + Path + ": " + std::strerror(errno));
        }
    }

    void ReadFileInPieces(const std::string& Path,
                          const std::function<bool(std::string_view)>& Piece) override {
        if (const int Error = ReadFilePieces(Path, Piece); Error != 0) {
            throw EInOutError("Cannot read " + Path + ": " + std::strerror(Error));
        }
    }
};

}  // namespace

std::unique_ptr<TFileSystem> CreateFileSystem() {
    return std::make_unique<TPosixFileSystem>();
}

}  // namespace marrowgate::platform
