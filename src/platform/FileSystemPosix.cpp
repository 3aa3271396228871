// The file services on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/AsciiText.h"
#include "platform/CaseFold.h"
#include "platform/CopyScheduler.h"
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

/// The permissions of a staged copy of `Source`: its own, and always writable by the user, so
/// that the next clean-up can delete it and the next copy replace it.
mode_t StagedMode(const struct stat& Source) {
    return (Source.st_mode & 0777) | S_IWUSR;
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

/// Writes the bytes of `Patches` into the copy `Out`. False on an error, with errno set; a
/// patch beyond the copy's end is an error (EINVAL), as it would lengthen the file.
bool ApplyPatches(int Out, off_t Size, const std::vector<TBytePatch>& Patches) {
    for (const TBytePatch& Patch : Patches) {
        if (Patch.Offset >= static_cast<std::uint64_t>(Size)) {
            errno = EINVAL;
            return false;
        }
        if (::pwrite(Out, &Patch.Value, 1, static_cast<off_t>(Patch.Offset)) != 1) return false;
    }
    return true;
}

/// Whether the open file `In` is still as `Before` found it, in size and last-write time: a file
/// rewritten while it was copied has a torn copy.
bool Unchanged(int In, const struct stat& Before) {
    struct stat After;
    return ::fstat(In, &After) == 0 && After.st_size == Before.st_size &&
           After.st_mtim.tv_sec == Before.st_mtim.tv_sec &&
           After.st_mtim.tv_nsec == Before.st_mtim.tv_nsec;
}

constexpr const char* ChangedWhileCopied = "it changed while it was copied";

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
/// Where the name is known to be free, a copy is written as a file without a name and linked
/// under its name once it is whole; otherwise it is written under a temporary name and renamed
/// over what is there.
class TFolderCopier {
  public:
    explicit TFolderCopier(const std::string& ToFolder)
        : Target_(::open(ToFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
          TargetError_(Target_.Get() < 0 ? errno : 0) {}

    TCopyOutcome Copy(const TCopyRequest& Request);

  private:
    /// The copy of the open file `In` (whose facts are `Source`), as a file without a name;
    /// nothing where the system cannot make one here.
    std::optional<TCopyOutcome> CopyUnnamed(int In, const struct stat& Source,
                                            const TCopyRequest& Request);
    /// The copy under a temporary name, renamed to its name.
    TCopyOutcome CopyNamed(int In, const struct stat& Source, const TCopyRequest& Request);
    /// The open folder of `Folder`, opened when it is not the last one.
    int SourceFolder(const std::string& Folder);
    /// A new temporary file in the target folder, open for writing, named in `Name`.
    int CreateTemporary(mode_t Mode, std::string& Name);
    /// Links the file without a name `Fd` under a new temporary name, given in `Name`.
    bool LinkTemporary(int Fd, std::string& Name);

    TDescriptor Target_;
    int TargetError_;
    TDescriptor Source_;
    std::string SourcePath_;
    int SourceError_ = 0;
    bool UnnamedWorks_ = true;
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

std::string TemporaryName() {
    return TemporaryCopyPrefix + std::to_string(NextTemporary++) + PartialCopySuffix;
}

/// The path by which a process reaches its open file `Fd`.
std::string OpenFilePath(int Fd) {
    return "/proc/self/fd/" + std::to_string(Fd);
}

int TFolderCopier::CreateTemporary(mode_t Mode, std::string& Name) {
    for (;;) {
        Name = TemporaryName();
        // Never opened through a link, and never one that another copy writes.
        const int Fd = ::openat(Target_.Get(), Name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, Mode);
        if (Fd >= 0 || errno != EEXIST) return Fd;
    }
}

bool TFolderCopier::LinkTemporary(int Fd, std::string& Name) {
    for (;;) {
        Name = TemporaryName();
        if (::linkat(AT_FDCWD, OpenFilePath(Fd).c_str(), Target_.Get(), Name.c_str(),
                     AT_SYMLINK_FOLLOW) == 0) {
            return true;
        }
        if (errno != EEXIST) return false;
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
    if (Request.NameFree && UnnamedWorks_) {
        if (std::optional<TCopyOutcome> Outcome = CopyUnnamed(In.Get(), Source, Request))
            return *Outcome;
        if (::lseek(In.Get(), 0, SEEK_SET) != 0) return {false, ErrorText(errno)};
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
    return CopyNamed(In.Get(), Source, Request);
}

std::optional<TCopyOutcome> TFolderCopier::CopyUnnamed(int In, const struct stat& Source,
                                                       const TCopyRequest& Request) {
    const std::string& Name = Request.ToName;
    const TDescriptor Out(
        ::openat(Target_.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, StagedMode(Source)));
    if (Out.Get() < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        UnnamedWorks_ = false;  // a file system without them
        return std::nullopt;
    }
    // Like Windows, the copy keeps the original's last-write time.
    const struct timespec Times[2] = {Source.st_atim, Source.st_mtim};
    if (Out.Get() < 0 || !CopyContents(In, Out.Get(), Source.st_size) ||
        !ApplyPatches(Out.Get(), Source.st_size, Request.Patches) ||
        ::futimens(Out.Get(), Times) != 0) {
        return TCopyOutcome{false, ErrorText(errno)};  // a file without a name leaves nothing
    }
    if (!Unchanged(In, Source)) return TCopyOutcome{false, ChangedWhileCopied};
    if (::linkat(AT_FDCWD, OpenFilePath(Out.Get()).c_str(), Target_.Get(), Name.c_str(),
                 AT_SYMLINK_FOLLOW) == 0) {
        return TCopyOutcome{true, {}};
    }
    if (errno == ENOENT) {  // no /proc to link it by
        UnnamedWorks_ = false;
        return std::nullopt;
    }
    if (errno != EEXIST) return TCopyOutcome{false, ErrorText(errno)};
    // The name was taken since the folder was listed: replaced, as a copy by name replaces it.
    std::string Temporary;
    if (!LinkTemporary(Out.Get(), Temporary)) return TCopyOutcome{false, ErrorText(errno)};
    if (::renameat(Target_.Get(), Temporary.c_str(), Target_.Get(), Name.c_str()) == 0)
        return TCopyOutcome{true, {}};
    const int Error = errno;
    ::unlinkat(Target_.Get(), Temporary.c_str(), 0);
    return TCopyOutcome{false, ErrorText(Error)};
}

TCopyOutcome TFolderCopier::CopyNamed(int In, const struct stat& Source,
                                      const TCopyRequest& Request) {
    const std::string& Name = Request.ToName;
    std::string Temporary;
    TDescriptor Out(CreateTemporary(StagedMode(Source), Temporary));
    if (Out.Get() < 0) return {false, ErrorText(errno)};
    const struct timespec Times[2] = {Source.st_atim, Source.st_mtim};
    bool Done = CopyContents(In, Out.Get(), Source.st_size) &&
                ApplyPatches(Out.Get(), Source.st_size, Request.Patches) &&
                ::futimens(Out.Get(), Times) == 0;
    int Error = Done ? 0 : errno;
    const bool Torn = Done && !Unchanged(In, Source);
    Done = Done && !Torn;
    if (::close(Out.Get()) != 0 && Done) {
        Done = false;
        Error = errno;
    }
    Out.Release();
    if (Done && ::renameat(Target_.Get(), Temporary.c_str(), Target_.Get(), Name.c_str()) != 0) {
        Done = false;
        Error = errno;
    }
    if (Done) return {true, {}};
    ::unlinkat(Target_.Get(), Temporary.c_str(), 0);  // never leave half a file behind
    return {false, Torn ? std::string(ChangedWhileCopied) : ErrorText(Error)};
}

/// Copies a batch on the calling thread and, when it is large enough to gain from them, on as
/// many more as the machine has cores (the copy mostly waits on the kernel), then makes sure the
/// copies are on the disk. The outcomes keep the requests' order.
std::vector<TCopyOutcome> CopyBatch(const std::string& ToFolder,
                                    const std::vector<TCopyRequest>& Requests,
                                    const std::function<void(std::size_t Done)>& Copied) {
    constexpr std::size_t SmallestShared = 64;
    std::vector<TCopyOutcome> Outcomes(Requests.size());
    const unsigned Cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned Helpers = Requests.size() < SmallestShared ? 0 : std::min(Cores, 4u) - 1;
    RunUnits(
        CopyUnits(Requests), Helpers,
        [&] {
            auto Copier = std::make_shared<TFolderCopier>(ToFolder);
            return [&, Copier](std::size_t I) { Outcomes[I] = Copier->Copy(Requests[I]); };
        },
        Copied);
    // Once for the whole batch: what is recorded as staged afterwards must be on the disk, were
    // the power to fail then.
    const TDescriptor Folder(::open(ToFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Folder.Get() >= 0 && ::syncfs(Folder.Get()) != 0) {
        const std::string Reason = "not written to the disk: " + ErrorText(errno);
        for (TCopyOutcome& Outcome : Outcomes) {
            if (Outcome) Outcome = {false, Reason};
        }
    }
    return Outcomes;
}

/// A lock held by an open descriptor of the folder: it ends when the descriptor is closed, also
/// when the program is killed.
struct TDescriptorLock : TFolderLock {
    explicit TDescriptorLock(int Descriptor) : Fd(Descriptor) {}
    TDescriptor Fd;
};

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

    std::vector<std::string> OtherEntries(const std::string& Pattern) override {
        const std::size_t Slash = Pattern.find_last_of('/');
        const std::string Folder = Slash == std::string::npos ? "." : Pattern.substr(0, Slash + 1);
        const TWildCardMatcher Matcher(Slash == std::string::npos ? Pattern
                                                                  : Pattern.substr(Slash + 1));
        std::vector<std::string> Others;
        DIR* Dir = ::opendir(Folder.c_str());
        if (Dir == nullptr) return Others;
        while (const dirent* Entry = ::readdir(Dir)) {
            if (!Matcher.Matches(Entry->d_name)) continue;
            struct statx Info;
            if (!StatEntry(::dirfd(Dir), Entry->d_name, Info)) Others.emplace_back(Entry->d_name);
        }
        ::closedir(Dir);
        std::sort(Others.begin(), Others.end());
        return Others;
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

    std::unique_ptr<TFolderLock> LockFolder(const std::string& Path,
                                            std::chrono::milliseconds Wait) override {
        auto Lock = std::make_unique<TDescriptorLock>(
            ::open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (Lock->Fd.Get() < 0) return Lock;
        const auto Deadline = std::chrono::steady_clock::now() + Wait;
        while (::flock(Lock->Fd.Get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) return Lock;
            if (std::chrono::steady_clock::now() >= Deadline) return nullptr;
            ::usleep(50000);
        }
        return Lock;
    }

    std::vector<TCopyOutcome> CopyFiles(
        const std::string& ToFolder, const std::vector<TCopyRequest>& Requests,
        const std::function<void(std::size_t Done)>& Copied) override {
        return CopyBatch(ToFolder, Requests, Copied);
    }

    bool DeleteFile(const std::string& Path) override {
        struct stat Info;
        if (::lstat(Path.c_str(), &Info) != 0 || S_ISDIR(Info.st_mode)) return false;
        // Windows refuses to delete a read-only file.
        if (!S_ISLNK(Info.st_mode) && !HasWriteBit(Info.st_mode)) return false;
        return ::unlink(Path.c_str()) == 0;
    }

    TNameFault NameFault(std::string_view Name) override {
        if (Name.empty()) return {TNameFaultKind::nfEmpty, {}};
        if (Name == "." || Name == "..") return {TNameFaultKind::nfFolderName, std::string(Name)};
        for (const char Kept : {'/', '\0'}) {
            if (Name.find(Kept) != std::string_view::npos)
                return {TNameFaultKind::nfCharacter, std::string(1, Kept)};
        }
        return {};
    }

    void CreateDirectory(const std::string& Path) override {
        if (::mkdir(Path.c_str(), 0777) != 0) {
            throw EInOutError("Cannot create folder " + Path + ": " + std::strerror(errno));
        }
    }

    void RemoveDirectory(const std::string& Path) override {
        if (::rmdir(Path.c_str()) != 0) {
            throw EInOutError("Cannot remove folder " + Path + ": " + std::strerror(errno));
        }
    }

    void RenameEntry(const std::string& From, const std::string& To) override {
        // renameat2's RENAME_NOREPLACE is not everywhere; an existing To is refused first, and
        // rename itself replaces only an empty folder.
        struct stat Info;
        const int Error = ::lstat(To.c_str(), &Info) == 0           ? EEXIST
                          : ::rename(From.c_str(), To.c_str()) != 0 ? errno
                                                                    : 0;
        if (Error != 0) {
            throw EInOutError("Cannot rename " + From + " to " + To + ": " + std::strerror(Error));
        }
    }

    void RenameOver(const std::string& From, const std::string& To) override {
        if (::rename(From.c_str(), To.c_str()) != 0) {
            throw EInOutError("Cannot replace " + To + ": " + std::strerror(errno));
        }
    }

    void WriteNewFile(const std::string& Path, std::string_view Bytes,
                      std::optional<FileTime> Modified) override {
        const int File =
            ::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (File < 0) throw EInOutError("Cannot write " + Path + ": " + std::strerror(errno));
        int Error = 0;
        for (std::size_t Done = 0; Error == 0 && Done < Bytes.size();) {
            const ssize_t Wrote = ::write(File, Bytes.data() + Done, Bytes.size() - Done);
            if (Wrote < 0 && errno != EINTR) Error = errno;
            if (Wrote > 0) Done += static_cast<std::size_t>(Wrote);
        }
        if (Error == 0 && Modified) {
            const std::int64_t Seconds = UnixSecondsOf(*Modified);
            const long Nanoseconds = static_cast<long>(*Modified % FileTimeTicksPerSecond) * 100;
            const timespec Times[2] = {{0, UTIME_OMIT},
                                       {static_cast<time_t>(Seconds), Nanoseconds}};
            if (::futimens(File, Times) != 0) Error = errno;
        }
        if (Error == 0 && ::fsync(File) != 0) Error = errno;
        ::close(File);
        if (Error != 0) {
            ::unlink(Path.c_str());
            throw EInOutError("Cannot write " + Path + ": " + std::strerror(Error));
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
