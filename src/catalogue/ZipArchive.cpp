// Zip archives: the directory read and checked, entries inflated, archives written
// reproducibly. The compression is zlib's.
#include "catalogue/ZipArchive.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

#include "platform/CaseFold.h"
#include "platform/Clock.h"
#include "platform/Compression.h"
#include "platform/FileSystem.h"
#include "platform/PathText.h"
#include "platform/TimeText.h"

namespace marrowgate {

namespace {

constexpr std::uint32_t LocalSignature = 0x04034b50;
constexpr std::uint32_t CentralSignature = 0x02014b50;
constexpr std::uint32_t EndSignature = 0x06054b50;
constexpr std::size_t LocalHeaderSize = 30;
constexpr std::size_t EndSize = 22;
constexpr std::uint16_t Utf8Flag = 0x0800;
constexpr std::uint16_t EncryptedFlag = 0x0001;
constexpr std::uint16_t TimeExtraField = 0x5455;
constexpr std::uint16_t MethodStored = 0;
constexpr std::uint16_t MethodDeflated = 8;
constexpr std::uint16_t MadeByUnix = 3;

std::uint32_t Little(std::string_view Bytes, std::size_t At, int Width) {
    std::uint32_t Value = 0;
    for (int I = Width - 1; I >= 0; --I)
        Value = (Value << 8) | static_cast<unsigned char>(Bytes[At + static_cast<std::size_t>(I)]);
    return Value;
}

void PutLittle(std::string& Into, std::uint32_t Value, int Width) {
    for (int I = 0; I < Width; ++I)
        Into += static_cast<char>((Value >> (8 * I)) & 0xFF);
}

/// Reads little-endian fields of a record, refusing any read past the end of the archive.
class TFields {
  public:
    TFields(std::string_view Bytes, std::size_t At) : Bytes_(Bytes), At_(At) {}
    std::uint32_t Take(int Width) {
        Need(static_cast<std::size_t>(Width));
        const std::uint32_t Value = Little(Bytes_, At_, Width);
        At_ += static_cast<std::size_t>(Width);
        return Value;
    }
    std::string_view TakeBytes(std::size_t Count) {
        Need(Count);
        const std::string_view Taken = Bytes_.substr(At_, Count);
        At_ += Count;
        return Taken;
    }
    std::size_t At() const { return At_; }

  private:
    void Need(std::size_t Count) const {
        if (At_ > Bytes_.size() || Bytes_.size() - At_ < Count)
            throw EZipError("the archive is cut short or its directory points past its end");
    }
    std::string_view Bytes_;
    std::size_t At_;
};

/// The modification time of an extended-timestamp extra field ("UT"), if `Extra` holds one.
std::optional<std::int64_t> ExtraModified(std::string_view Extra) {
    for (std::size_t At = 0; At + 4 <= Extra.size();) {
        const std::uint32_t Id = Little(Extra, At, 2), Size = Little(Extra, At + 2, 2);
        if (At + 4 + Size > Extra.size()) return std::nullopt;
        if (Id == TimeExtraField && Size >= 5 && (Extra[At + 4] & 1) != 0)
            return static_cast<std::int32_t>(Little(Extra, At + 5, 4));
        At += 4 + Size;
    }
    return std::nullopt;
}

/// `Name` as a checked relative path: segments split at "/" and "\", each one a name Windows
/// can hold (no device, no drive, no character it refuses), none "." or "..".
std::string CheckedPath(const std::string& Name, bool& Folder) {
    std::string Path = Name;
    std::replace(Path.begin(), Path.end(), '\\', '/');
    Folder = !Path.empty() && Path.back() == '/';
    if (Folder) Path.pop_back();
    if (Path.empty() || Path.front() == '/')
        throw EZipError("an entry has an absolute path: " + Name);
    for (const std::string_view Segment : platform::PathSegments(Path, "/")) {
        if (Segment.empty() || Segment == "." || Segment == "..")
            throw EZipError("an entry's path leaves its folder: " + Name);
        if (Segment.find(':') != std::string_view::npos)
            throw EZipError("an entry's path names a drive: " + Name);
        if (const platform::TNameFault Fault = platform::WindowsNameFault(Segment)) {
            throw EZipError(Fault.Kind == platform::TNameFaultKind::nfDevice
                                ? "an entry's path names a device: " + Name
                                : "an entry's name cannot be a file's name: " + Name);
        }
    }
    return Path;
}

/// Refuses a link, where the archive's maker kept Unix file types. Any other type is taken as
/// a file: extraction writes only files, and zip marks what it read from a pipe as a pipe.
void CheckFileType(std::uint16_t MadeBy, std::uint32_t External, const std::string& Name) {
    if ((MadeBy >> 8) == MadeByUnix && ((External >> 16) & 0170000) == 0120000)
        throw EZipError("an entry is a link: " + Name);
}

/// Every name once, in any case, and no file where another entry needs a folder.
void CheckUnique(const std::vector<TZipEntry>& Entries) {
    std::unordered_set<std::string> Files, Folders;
    for (const TZipEntry& Entry : Entries) {
        const std::string Folded = platform::FoldCase(Entry.Path);
        if (Files.count(Folded) != 0 || (!Entry.Folder && Folders.count(Folded) != 0) ||
            (Entry.Folder && Files.count(Folded) != 0))
            throw EZipError("an entry's name is there twice: " + Entry.Path);
        (Entry.Folder ? Folders : Files).insert(Folded);
    }
    for (const TZipEntry& Entry : Entries) {
        const std::string Folded = platform::FoldCase(Entry.Path);
        for (std::size_t Slash = Folded.find('/'); Slash != std::string::npos;
             Slash = Folded.find('/', Slash + 1)) {
            if (Files.count(Folded.substr(0, Slash)) != 0)
                throw EZipError("an entry's folder is a file of the archive: " + Entry.Path);
        }
    }
}

void CheckLimits(const std::vector<TZipEntry>& Entries, const TZipLimits& Limits) {
    std::uint64_t Total = 0;
    for (const TZipEntry& Entry : Entries) {
        if (Entry.Size > Limits.MaxEntrySize)
            throw EZipError("an entry is too large to be a distribution's file: " + Entry.Path);
        if (Entry.Size > (1u << 20) && Entry.Size / Limits.MaxRatio > Entry.PackedSize)
            throw EZipError("an entry unpacks to far more than any real file: " + Entry.Path);
        Total += Entry.Size;
    }
    if (Total > Limits.MaxTotalSize)
        throw EZipError("the archive unpacks to more than a distribution holds");
}

}  // namespace

std::string Cp437ToUtf8(std::string_view Text) {
    // The upper half of code page 437, as Unicode.
    static const char16_t Upper[128] = {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
        0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
        0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
        0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
        0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
        0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
        0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
        0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
        0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
        0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
        0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
        0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
    std::string Utf8;
    for (const char C : Text) {
        const auto Byte = static_cast<unsigned char>(C);
        if (Byte < 0x80) {
            Utf8 += C;
            continue;
        }
        const char16_t Code = Upper[Byte - 0x80];
        if (Code < 0x800) {
            Utf8 += static_cast<char>(0xC0 | (Code >> 6));
        } else {
            Utf8 += static_cast<char>(0xE0 | (Code >> 12));
            Utf8 += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        }
        Utf8 += static_cast<char>(0x80 | (Code & 0x3F));
    }
    return Utf8;
}

TZipReader::TZipReader(std::string Bytes, const TZipLimits& Limits)
    : Bytes_(std::move(Bytes)), Limits_(Limits) {
    const std::string_view All = Bytes_;
    if (All.size() < EndSize) throw EZipError("not a zip archive");
    // The end record, found from the end: a comment of up to 64 KB may follow it.
    std::size_t End = std::string_view::npos;
    for (std::size_t At = All.size() - EndSize + 1;
         At-- > 0 && All.size() - At <= EndSize + 65535;) {
        if (Little(All, At, 4) == EndSignature) {
            End = At;
            break;
        }
    }
    if (End == std::string_view::npos) throw EZipError("not a zip archive");
    TFields Record(All, End + 4);
    const std::uint32_t Disk = Record.Take(2), DirectoryDisk = Record.Take(2);
    const std::uint32_t OnDisk = Record.Take(2), Count = Record.Take(2);
    const std::uint32_t DirectorySize = Record.Take(4), DirectoryAt = Record.Take(4);
    if (Disk != 0 || DirectoryDisk != 0 || OnDisk != Count)
        throw EZipError("the archive is split over several disks");
    if (Count == 0xFFFF || DirectorySize == 0xFFFFFFFF || DirectoryAt == 0xFFFFFFFF)
        throw EZipError("the archive is a zip64 archive, larger than any distribution");
    if (Count > Limits.MaxEntries) throw EZipError("the archive holds too many entries");
    if (std::uint64_t(DirectoryAt) + DirectorySize > End)
        throw EZipError("the archive's directory lies outside it");

    TFields Directory(All, DirectoryAt);
    for (std::uint32_t I = 0; I < Count; ++I) {
        if (Directory.Take(4) != CentralSignature)
            throw EZipError("the archive's directory is damaged");
        const auto MadeBy = static_cast<std::uint16_t>(Directory.Take(2));
        Directory.Take(2);  // the version needed
        const std::uint32_t Flags = Directory.Take(2);
        TZipEntry Entry;
        Entry.Method = static_cast<std::uint16_t>(Directory.Take(2));
        const auto Time = static_cast<std::uint16_t>(Directory.Take(2));
        const auto Date = static_cast<std::uint16_t>(Directory.Take(2));
        Entry.Crc = Directory.Take(4);
        Entry.PackedSize = Directory.Take(4);
        Entry.Size = Directory.Take(4);
        const std::uint32_t NameLength = Directory.Take(2), ExtraLength = Directory.Take(2);
        const std::uint32_t CommentLength = Directory.Take(2);
        Directory.Take(4);  // the disk and the internal attributes
        const std::uint32_t External = Directory.Take(4);
        Entry.LocalHeader = Directory.Take(4);
        const std::string_view RawName = Directory.TakeBytes(NameLength);
        const std::string_view Extra = Directory.TakeBytes(ExtraLength);
        Directory.TakeBytes(CommentLength);
        if (Directory.At() > std::size_t(DirectoryAt) + DirectorySize)
            throw EZipError("the archive's directory is larger than it says");

        const std::string Name =
            (Flags & Utf8Flag) != 0 ? std::string(RawName) : Cp437ToUtf8(RawName);
        if ((Flags & EncryptedFlag) != 0) throw EZipError("an entry is encrypted: " + Name);
        if (Entry.Method != MethodStored && Entry.Method != MethodDeflated)
            throw EZipError("an entry is packed in a way zip tools rarely use: " + Name);
        if (Entry.Method == MethodStored && Entry.Size != Entry.PackedSize)
            throw EZipError("an entry's sizes do not agree: " + Name);
        CheckFileType(MadeBy, External, Name);
        Entry.Path = CheckedPath(Name, Entry.Folder);
        if (Entry.Folder && Entry.Size != 0) throw EZipError("a folder entry holds data: " + Name);
        const std::optional<std::int64_t> Utc = ExtraModified(Extra);
        Entry.Modified =
            Utc ? platform::FileTimeFromUnix(*Utc) : platform::DosToFileTime(Date, Time);
        Entries_.push_back(std::move(Entry));
    }
    CheckUnique(Entries_);
    CheckLimits(Entries_, Limits);

    // Each entry's data where its local header says, before the directory, none overlapping
    // another (an archive that packs one block under many names unpacks to far more).
    std::vector<std::pair<std::uint64_t, std::uint64_t>> Spans;
    for (const TZipEntry& Entry : Entries_) {
        TFields Local(All, Entry.LocalHeader);
        if (Local.Take(4) != LocalSignature)
            throw EZipError("an entry's data is not where the directory says: " + Entry.Path);
        Local.TakeBytes(LocalHeaderSize - 4);
        const std::uint32_t NameLength = Little(All, Entry.LocalHeader + 26, 2);
        const std::uint32_t ExtraLength = Little(All, Entry.LocalHeader + 28, 2);
        const std::uint64_t DataAt = Entry.LocalHeader + LocalHeaderSize + NameLength + ExtraLength;
        if (DataAt + Entry.PackedSize > DirectoryAt)
            throw EZipError("an entry's data runs into the directory: " + Entry.Path);
        Spans.emplace_back(Entry.LocalHeader, DataAt + Entry.PackedSize);
    }
    std::sort(Spans.begin(), Spans.end());
    for (std::size_t I = 1; I < Spans.size(); ++I) {
        if (Spans[I].first < Spans[I - 1].second) throw EZipError("the archive's entries overlap");
    }
}

std::string TZipReader::Contents(const TZipEntry& Entry) const {
    const std::string_view All = Bytes_;
    const std::uint64_t DataAt = Entry.LocalHeader + LocalHeaderSize +
                                 Little(All, Entry.LocalHeader + 26, 2) +
                                 Little(All, Entry.LocalHeader + 28, 2);
    const std::string_view Packed = All.substr(DataAt, Entry.PackedSize);
    std::string Contents;
    if (Entry.Method == MethodStored) {
        Contents = Packed;
    } else {
        std::optional<std::string> Unpacked = platform::Inflate(Packed, Entry.Size);
        if (!Unpacked) throw EZipError("an entry is damaged or larger than it says: " + Entry.Path);
        Contents = std::move(*Unpacked);
    }
    if (platform::Crc32(Contents) != Entry.Crc)
        throw EZipError("an entry is damaged (its checksum differs): " + Entry.Path);
    return Contents;
}

void TZipWriter::AddFolder(const std::string& Path, platform::FileTime Modified) {
    Add(Path + "/", {}, Modified, true);
}

void TZipWriter::AddFile(const std::string& Path, std::string_view Contents,
                         platform::FileTime Modified) {
    Add(Path, Contents, Modified, false);
}

void TZipWriter::Add(const std::string& Path, std::string_view Contents,
                     platform::FileTime Modified, bool Folder) {
    if (Contents.size() > 0xFFFFFFFEu || Bytes_.size() > 0xFFFFFFFEu - Contents.size())
        throw EZipError("the archive would be larger than a zip holds: " + Path);
    const std::uint32_t Crc = platform::Crc32(Contents);
    std::string Packed;
    std::uint16_t Method = MethodStored;
    if (!Contents.empty()) Packed = platform::Deflate(Contents);
    if (!Contents.empty() && Packed.size() < Contents.size()) {
        Method = MethodDeflated;
    } else {
        Packed = Contents;
    }
    const bool Ascii = std::all_of(Path.begin(), Path.end(),
                                   [](char C) { return static_cast<unsigned char>(C) < 0x80; });
    const std::uint16_t Flags = Ascii ? 0 : Utf8Flag;
    const std::int64_t Second = platform::UnixSecondsOf(Modified);
    // In the years a DOS date counts (1980 to 2107); the time field holds the rest.
    std::uint16_t DosDate = 0, DosTime = 0;
    if (!platform::FileTimeToDos(Modified, DosDate, DosTime)) {
        const bool Early = Second < 315532800;  // 1980-01-01
        DosDate = Early ? (1 << 5) | 1 : (127 << 9) | (12 << 5) | 31;
        DosTime = Early ? 0 : (23 << 11) | (59 << 5) | 29;
    }
    const auto TimeField = static_cast<std::uint32_t>(
        static_cast<std::int32_t>(std::clamp<std::int64_t>(Second, 0, INT32_MAX)));

    const auto Common = [&](std::string& Into) {
        PutLittle(Into, 20, 2);  // the version needed: 2.0, deflate
        PutLittle(Into, Flags, 2);
        PutLittle(Into, Method, 2);
        PutLittle(Into, DosTime, 2);
        PutLittle(Into, DosDate, 2);
        PutLittle(Into, Crc, 4);
        PutLittle(Into, static_cast<std::uint32_t>(Packed.size()), 4);
        PutLittle(Into, static_cast<std::uint32_t>(Contents.size()), 4);
        PutLittle(Into, static_cast<std::uint32_t>(Path.size()), 2);
        PutLittle(Into, 9, 2);  // the extra field: the UTC time
    };
    const auto Extra = [&](std::string& Into) {
        PutLittle(Into, TimeExtraField, 2);
        PutLittle(Into, 5, 2);
        PutLittle(Into, 1, 1);  // the modification time only
        PutLittle(Into, TimeField, 4);
    };
    const auto Offset = static_cast<std::uint32_t>(Bytes_.size());
    PutLittle(Bytes_, LocalSignature, 4);
    Common(Bytes_);
    Bytes_ += Path;
    Extra(Bytes_);
    Bytes_ += Packed;

    PutLittle(Directory_, CentralSignature, 4);
    PutLittle(Directory_, (MadeByUnix << 8) | 20, 2);
    Common(Directory_);
    PutLittle(Directory_, 0, 2);  // no comment
    PutLittle(Directory_, 0, 2);  // disk 0
    PutLittle(Directory_, 0, 2);  // internal attributes
    // rwxr-xr-x folders (with the DOS folder bit), rw-r--r-- files: fixed, whatever the disk says.
    PutLittle(Directory_, Folder ? (0040755u << 16) | 0x10 : 0100644u << 16, 4);
    PutLittle(Directory_, Offset, 4);
    Directory_ += Path;
    Extra(Directory_);
    ++Count_;
}

std::string TZipWriter::Finish() {
    if (Count_ > 0xFFFE) throw EZipError("the archive would hold more entries than a zip holds");
    const auto DirectoryAt = static_cast<std::uint32_t>(Bytes_.size());
    std::string Archive = std::move(Bytes_);
    Archive += Directory_;
    PutLittle(Archive, EndSignature, 4);
    PutLittle(Archive, 0, 4);  // this disk, the directory's disk
    PutLittle(Archive, Count_, 2);
    PutLittle(Archive, Count_, 2);
    PutLittle(Archive, static_cast<std::uint32_t>(Directory_.size()), 4);
    PutLittle(Archive, DirectoryAt, 4);
    PutLittle(Archive, 0, 2);  // no comment
    Bytes_.clear();
    Directory_.clear();
    Count_ = 0;
    return Archive;
}

}  // namespace marrowgate
