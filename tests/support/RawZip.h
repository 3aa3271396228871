// Zips written field by field, as a hostile or a careless archiver may write them: each field
// whatever the test says, lies included.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marrowgate::test {

/// One entry of a raw zip. Sizes and CRC are the data's own unless a test gives others.
struct TRawZipEntry {
    std::string Name;
    /// The bytes stored, as they are (deflated already where `Method` is 8).
    std::string Data = {};
    std::uint16_t Method = 0;
    std::uint16_t Flags = 0;
    /// What the directory says: the unpacked size, the packed size, the CRC.
    std::optional<std::uint32_t> Size = std::nullopt;
    std::optional<std::uint32_t> PackedSize = std::nullopt;
    std::optional<std::uint32_t> Crc = std::nullopt;
    /// The system that made it (3: Unix, whose file mode is the high half of `External`).
    std::uint16_t MadeBy = 20;
    std::uint32_t External = 0;
    /// Where the directory says its local header is, where not where it is.
    std::optional<std::uint32_t> LocalHeader = std::nullopt;
};

/// The entries as one zip, with `Count` as the end record's entry count where given.
std::string RawZip(const std::vector<TRawZipEntry>& Entries,
                   std::optional<std::uint16_t> Count = std::nullopt);

/// `Text` deflated without a header, as a zip stores it.
std::string Deflated(std::string_view Text);
/// The CRC-32 of `Text`, as a zip records it.
std::uint32_t Crc32(std::string_view Text);

}  // namespace marrowgate::test
