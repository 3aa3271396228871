// Zip archives, as distributions are published: read with limits that outside input cannot get
// past, and written so that the same files make the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace marrowgate {

/// An archive that is not a zip we take: damaged, lying about itself, over the limits, or
/// holding a name that could reach outside the folder it is extracted to.
class EZipError : public platform::EMarrowgateError {
  public:
    using platform::EMarrowgateError::EMarrowgateError;
};

/// How much a zip may hold, against archives made to fill the disk or the memory ("bombs").
struct TZipLimits {
    std::uint32_t MaxEntries = 20000;
    /// The largest file, unpacked: a Flash operating system is some 2 MB, Setup.exe 1 MB.
    std::uint64_t MaxEntrySize = 64ull << 20;
    /// All files together, unpacked.
    std::uint64_t MaxTotalSize = 512ull << 20;
    /// How many times larger than packed a file may be once larger than a megabyte (text packs
    /// some 5 to 10 times; a bomb thousands).
    std::uint32_t MaxRatio = 200;
};

/// One entry of a zip's central directory, checked.
struct TZipEntry {
    /// Its path inside the archive, UTF-8 (names without the UTF-8 flag are read as CP437),
    /// segments joined by "/", without a "/" at the end.
    std::string Path;
    bool Folder = false;
    /// The file's time: the UTC time of its extra field where it has one, else its DOS time
    /// (a wall-clock time, taken as UTC).
    platform::FileTime Modified = 0;
    std::uint64_t Size = 0;
    std::uint64_t PackedSize = 0;
    std::uint32_t Crc = 0;
    std::uint16_t Method = 0;
    std::uint64_t LocalHeader = 0;
};

/// A zip archive held in memory, its directory read and checked against `Limits` when it is
/// made: every name a relative path of plain segments (no "..", no drive, no device name, no
/// link, no name twice in any case), no encrypted entry, no entry whose sizes or place the
/// archive lies about. Throws EZipError saying what is wrong.
class TZipReader {
  public:
    explicit TZipReader(std::string Bytes, const TZipLimits& Limits = {});

    const std::vector<TZipEntry>& Entries() const { return Entries_; }
    /// The bytes of `Entry`, unpacked and checked against its size and CRC. Throws EZipError.
    std::string Contents(const TZipEntry& Entry) const;

  private:
    std::string Bytes_;
    TZipLimits Limits_;
    std::vector<TZipEntry> Entries_;
};

/// Writes a zip in memory: entries in the order added, each file deflated (stored where that is
/// no smaller), with its own time (DOS time in UTC and the UTC time extra field), the UTF-8
/// flag on names beyond ASCII, and fixed attributes, so that the same files give the same bytes.
class TZipWriter {
  public:
    void AddFolder(const std::string& Path, platform::FileTime Modified);
    void AddFile(const std::string& Path, std::string_view Contents, platform::FileTime Modified);
    /// The whole archive; the writer is spent.
    std::string Finish();

  private:
    void Add(const std::string& Path, std::string_view Contents, platform::FileTime Modified,
             bool Folder);

    std::string Bytes_;
    std::string Directory_;
    std::uint32_t Count_ = 0;
};

/// `Text` (CP437, as zips without the UTF-8 flag name their files) as UTF-8.
std::string Cp437ToUtf8(std::string_view Text);

}  // namespace marrowgate
