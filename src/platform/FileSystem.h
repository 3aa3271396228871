// The file services the core needs, one implementation per system.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PathText.h"

namespace marrowgate::platform {

/// The operating system's attribute bits, as the directory search reports them.
enum : std::uint32_t {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faVolumeId = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
};

/// Every entry a search can give, whatever its attributes: files and folders, hidden, system
/// and read-only ones too.
inline constexpr std::uint32_t faAnyEntry =
    faReadOnly | faHidden | faSysFile | faDirectory | faArchive;

/// 100-nanosecond steps since 1601-01-01 UTC.
using FileTime = std::uint64_t;
inline constexpr std::int64_t FileTimeTicksPerSecond = 10000000;
/// Seconds from 1601-01-01, where file times start, to 1970-01-01, where POSIX times start.
inline constexpr std::int64_t FileTimeUnixEpochSeconds = 11644473600LL;

/// The latest POSIX second a file time holds (in the year 60056).
inline constexpr std::int64_t LatestFileTimeSecond =
    static_cast<std::int64_t>(UINT64_MAX / FileTimeTicksPerSecond) - FileTimeUnixEpochSeconds - 1;

/// The file time of a POSIX time: seconds since 1970-01-01 and the nanoseconds (0 to 999999999)
/// after them. A time a file time cannot hold, before 1601 or after LatestFileTimeSecond, is
/// clamped to the nearest one it can: a file's time is outside input.
inline constexpr FileTime FileTimeFromUnix(std::int64_t Seconds, std::int64_t Nanoseconds = 0) {
    if (Seconds < -FileTimeUnixEpochSeconds) return 0;
    if (Seconds > LatestFileTimeSecond) Seconds = LatestFileTimeSecond;
    return static_cast<FileTime>(Seconds + FileTimeUnixEpochSeconds) * FileTimeTicksPerSecond +
           static_cast<FileTime>(Nanoseconds / 100);
}

/// Whole seconds since 1970-01-01 of a file time.
inline constexpr std::int64_t UnixSecondsOf(FileTime Time) {
    return static_cast<std::int64_t>(Time / FileTimeTicksPerSecond) - FileTimeUnixEpochSeconds;
}

/// The attribute bits a search passes over when the caller did not ask for them: an entry
/// that is hidden, system, a volume label or a folder is offered only when that bit is asked for.
inline constexpr std::uint32_t PassedOverBits(std::uint32_t Asked) {
    return (faHidden | faSysFile | faVolumeId | faDirectory) & ~Asked;
}

/// One entry of a directory search, as the OS reports it.
struct TSearchRec {
    std::string Name;
    std::int32_t Size = 0;  ///< low 32 bits of the file size, read as signed
    std::uint32_t Attr = 0;
    FileTime CreationTime = 0;
    FileTime LastAccessTime = 0;
    FileTime LastWriteTime = 0;
    std::string AlternateName;  ///< short (8.3) name; empty where there is none
    /// The entry's volume and file numbers, links followed; 0 where the search does not tell.
    std::uint64_t VolumeId = 0;
    std::uint64_t FileId = 0;
    /// The entry is a symbolic link (to a file or folder, which the other fields describe).
    bool IsLink = false;
};

/// What a copy did: when it failed, why, in the system's words.
struct TCopyOutcome {
    bool Copied = false;
    std::string Reason;
    explicit operator bool() const { return Copied; }
};

/// The temporary files a copy writes before they take their files' names: the prefix, a number
/// and the ending, short enough for any folder a name fits in. A copy stopped part-way leaves
/// one; the transfer's clean-up removes them, and any "NAME.89?.part" (PartialCopySuffix after a
/// calculator file's name) that a staging folder holds.
inline constexpr const char* TemporaryCopyPrefix = "~mgcopy";
inline constexpr const char* PartialCopySuffix = ".part";
inline constexpr const char* TemporaryCopyPattern = "~mgcopy*.part";

/// A byte a copy writes in place of the original's.
struct TBytePatch {
    std::uint64_t Offset = 0;
    char Value = 0;
    bool operator==(const TBytePatch&) const = default;
};

/// One file that CopyFiles copies.
struct TCopyRequest {
    /// The file to copy.
    std::string From;
    /// What the search that found it saw there, or null: the copy is refused when the file at
    /// `From` is no longer that one (another file, or a link to one, was put in its place).
    const TSearchRec* Found = nullptr;
    /// Its name in the folder it is copied into.
    std::string ToName;
    /// That folder holds nothing of this name (its listing said so, and nothing was added
    /// since): the checks of what is there are skipped.
    bool NameFree = false;
    /// Bytes the copy holds in place of the original's (offsets within the file); every other
    /// byte is the original's.
    std::vector<TBytePatch> Patches = {};
};

/// A lock on a folder, held while it lives (see TFileSystem::LockFolder).
class TFolderLock {
  public:
    virtual ~TFolderLock() = default;
};

/// The longest path the system's file calls take, in bytes of the program's text.
#ifdef _WIN32
inline constexpr std::size_t LongestPath = 32767 - 8;  // beyond the "\\?\UNC\" prefix
#else
inline constexpr std::size_t LongestPath = 4095;  // PATH_MAX, less its closing NUL
#endif

/// The native separator of path components.
#ifdef _WIN32
inline constexpr char PathDelimiter = '\\';
/// Characters after which the file-name part of a path begins.
inline constexpr const char* PathNameDelimiters = "\\:";
#else
inline constexpr char PathDelimiter = '/';
inline constexpr const char* PathNameDelimiters = "/";
#endif

/// The file services the core needs. Abstract so that tests can wrap the real one and break a
/// single call; one implementation per OS (see CreateFileSystem).
class TFileSystem {
  public:
    virtual ~TFileSystem() = default;

    /// Lists the entries that `Pattern` (a full path whose last component may hold the wild cards
    /// "*" and "?") matches, sorted by name without regard to case. Entries with any of the
    /// PassedOverBits(Attr) are passed over, and so is anything but a file or a folder (a pipe, a
    /// socket, a device, a dangling link). Nothing when the folder cannot be listed (it is
    /// missing, no folder, or may not be read).
    virtual std::optional<std::vector<TSearchRec>> ListEntries(const std::string& Pattern,
                                                               std::uint32_t Attr) = 0;

    /// The names that `Pattern` matches of what ListEntries passes over for being neither a file
    /// nor a folder: pipes, sockets, devices, links to them and links that lead nowhere. None
    /// where the system has no such things.
    virtual std::vector<std::string> OtherEntries(const std::string& Pattern) = 0;

    /// As ListEntries, with no entries where the folder cannot be listed.
    std::vector<TSearchRec> FindEntries(const std::string& Pattern, std::uint32_t Attr) {
        return ListEntries(Pattern, Attr).value_or(std::vector<TSearchRec>());
    }

    /// The entries of `Listing` that FindEntries(Pattern, Attr) would give. `Listing` holds the
    /// entries of Pattern's folder as FindEntries gave them for the wild card "*" with at least
    /// the bits of `Attr`, so that one listing serves several searches of a folder. Where the
    /// system's search matches names by rules of its own (on Windows it matches short names too,
    /// and lets a final "?" match nothing), it is asked again, so that every walk of the program
    /// matches names alike.
    virtual std::vector<TSearchRec> FindEntriesIn(const std::vector<TSearchRec>& Listing,
                                                  const std::string& Pattern,
                                                  std::uint32_t Attr) = 0;

    /// `Path` as an absolute path against the current directory, with "." and ".." resolved
    /// lexically and repeated separators collapsed.
    virtual std::string ExpandFileName(const std::string& Path) = 0;

    virtual std::string CurrentDirectory() = 0;
    /// Returns false when `Path` cannot become the current directory.
    virtual bool SetCurrentDirectory(const std::string& Path) = 0;

    /// True when `Path` names an existing file (not a folder, pipe, socket or device).
    virtual bool FileExists(const std::string& Path) = 0;
    virtual bool DirectoryExists(const std::string& Path) = 0;
    /// True when anything bears the name `Path`: a file, a folder, a pipe, a device, a link
    /// (followed or not).
    virtual bool EntryExists(const std::string& Path) = 0;

    /// Text that is equal for two paths exactly when they reach the same file or folder, whatever
    /// links lie on the way; nothing when `Path` cannot be reached. For an entry whose search
    /// record has a FileId, it is the text IdentityText(VolumeId, FileId) gives.
    virtual std::optional<std::string> FolderIdentity(const std::string& Path) = 0;

    /// `Path` with every link resolved; nothing when it cannot be reached.
    virtual std::optional<std::string> CanonicalPath(const std::string& Path) = 0;

    /// Locks the folder `Path` against every other program (and every other lock of this one)
    /// that locks it, waiting up to `Wait` for one that holds it; nothing when it is still held
    /// then. Where the folder cannot be opened, a lock that holds nothing: there is nothing to
    /// keep from anyone.
    virtual std::unique_ptr<TFolderLock> LockFolder(const std::string& Path,
                                                    std::chrono::milliseconds Wait) = 0;

    /// Copies the files of `Requests` into the folder `ToFolder`, in order, each replacing a file
    /// of its name (with its patches applied), with its last-write time, writable by the user
    /// whatever the original was (on Windows neither read-only, hidden nor system), and on the disk
    /// when it returns. Each is written under a temporary name (TemporaryCopyPrefix, a number,
    /// PartialCopySuffix) and then renamed, so that a copy stopped part-way never leaves a
    /// truncated file under its name, and a link of its name is replaced, never written through. A
    /// copy fails, saying why, when its file is not a file or no longer the one found, when the
    /// file there is read-only, a folder or the file to copy itself, and on any error; the others
    /// go on. `Copied`, when given, is told as requests are done how many are done so far, on the
    /// calling thread, rising, the last time all of them. Returns one outcome per request, in
    /// order.
    virtual std::vector<TCopyOutcome> CopyFiles(
        const std::string& ToFolder, const std::vector<TCopyRequest>& Requests,
        const std::function<void(std::size_t Done)>& Copied = nullptr) = 0;

    /// Copies one file `From` to the path `To`, as CopyFiles does.
    TCopyOutcome CopyFile(const std::string& From, const std::string& To) {
        const std::size_t Cut = To.find_last_of(PathNameDelimiters);
        const std::string Folder = Cut == std::string::npos ? "." : To.substr(0, Cut + 1);
        const std::string Name = Cut == std::string::npos ? To : To.substr(Cut + 1);
        return CopyFiles(Folder, {TCopyRequest{From, nullptr, Name, false}}).front();
    }
    /// Returns false when the file cannot be deleted or is read-only.
    virtual bool DeleteFile(const std::string& Path) = 0;
    /// Deletes the files of `Paths` as DeleteFile does, several at a time, and returns whether
    /// each was deleted. `Deleted`, when given, is told on the calling thread how many are done
    /// so far, rising, the last time all of them.
    std::vector<bool> DeleteFiles(const std::vector<std::string>& Paths,
                                  const std::function<void(std::size_t Done)>& Deleted = nullptr);
    /// Why this system's file tools cannot take a file or folder named `Name` (a name, not a
    /// path); none when they can.
    virtual TNameFault NameFault(std::string_view Name) = 0;
    /// Creates one folder (its parent must exist). Throws EInOutError on failure.
    virtual void CreateDirectory(const std::string& Path) = 0;
    /// Removes one empty folder (not a link to one). Throws EInOutError on failure.
    virtual void RemoveDirectory(const std::string& Path) = 0;
    /// Gives the file or folder `From` the path `To` on the same volume; `To` must not exist.
    /// Throws EInOutError on failure.
    virtual void RenameEntry(const std::string& From, const std::string& To) = 0;
    /// Gives the file `From` the path `To` on the same volume in one step, replacing a file
    /// that is there: whoever opens `To` finds the old file or the new one, never neither.
    /// Throws EInOutError on failure (and where `To` is a folder).
    virtual void RenameOver(const std::string& From, const std::string& To) = 0;
    /// Writes a new file at `Path` holding `Bytes`, last written at `Modified` (now, where not
    /// given): never over an
    /// entry that is there (a file, a folder or a link), and on the disk when it returns.
    /// Throws EInOutError on failure, leaving no part of the file.
    virtual void WriteNewFile(const std::string& Path, std::string_view Bytes,
                              std::optional<FileTime> Modified) = 0;
    /// Hands the bytes of a file to `Piece` as they are read, in pieces of some kilobytes, until
    /// the end or until `Piece` returns false: a large file needs no room for all of it. Throws
    /// EInOutError on failure, and for anything but a file (a pipe is refused, not waited on).
    virtual void ReadFileInPieces(const std::string& Path,
                                  const std::function<bool(std::string_view)>& Piece) = 0;

    /// A whole file as bytes, read by ReadFileInPieces.
    std::string ReadFile(const std::string& Path) {
        std::string Text;
        ReadFileInPieces(Path, [&Text](std::string_view Piece) {
            Text += Piece;
            return true;
        });
        return Text;
    }
};

/// The identity text of a file or folder whose volume and file numbers are known.
inline std::string IdentityText(std::uint64_t VolumeId, std::uint64_t FileId) {
    return std::to_string(VolumeId) + ":" + std::to_string(FileId);
}

/// The file system of the machine the program runs on.
std::unique_ptr<TFileSystem> CreateFileSystem();

}  // namespace marrowgate::platform
