#include "support/RawZip.h"

#include "platform/Compression.h"

namespace marrowgate::test {

namespace {

void Put(std::string& Into, std::uint32_t Value, int Width) {
    for (int I = 0; I < Width; ++I)
        Into += static_cast<char>((Value >> (8 * I)) & 0xFF);
}

}  // namespace

std::uint32_t Crc32(std::string_view Text) {
    return platform::Crc32(Text);
}

std::string Deflated(std::string_view Text) {
    return platform::Deflate(Text);
}

std::string RawZip(const std::vector<TRawZipEntry>& Entries, std::optional<std::uint16_t> Count) {
    std::string Zip, Directory;
    for (const TRawZipEntry& E : Entries) {
        const auto Offset = static_cast<std::uint32_t>(Zip.size());
        const std::uint32_t Packed =
            E.PackedSize.value_or(static_cast<std::uint32_t>(E.Data.size()));
        const std::uint32_t Size = E.Size.value_or(Packed);
        const std::uint32_t Crc = E.Crc.value_or(Crc32(E.Data));
        const auto Fields = [&](std::string& Into) {
            Put(Into, 20, 2);
            Put(Into, E.Flags, 2);
            Put(Into, E.Method, 2);
            Put(Into, 0, 2);                         // 00:00:00
            Put(Into, (45 << 9) | (6 << 5) | 1, 2);  // 2025-06-01
            Put(Into, Crc, 4);
            Put(Into, Packed, 4);
            Put(Into, Size, 4);
            Put(Into, static_cast<std::uint32_t>(E.Name.size()), 2);
            Put(Into, 0, 2);
        };
        Put(Zip, 0x04034b50, 4);
        Fields(Zip);
        Zip += E.Name;
        Zip += E.Data;
        Put(Directory, 0x02014b50, 4);
        Put(Directory, E.MadeBy << 8 | 20, 2);
        Fields(Directory);
        Put(Directory, 0, 6);  // no comment, disk 0, no internal attributes
        Put(Directory, E.External, 4);
        Put(Directory, E.LocalHeader.value_or(Offset), 4);
        Directory += E.Name;
    }
    const auto DirectoryAt = static_cast<std::uint32_t>(Zip.size());
    Zip += Directory;
    const auto Entries16 = static_cast<std::uint16_t>(Count.value_or(Entries.size()));
    Put(Zip, 0x06054b50, 4);
    Put(Zip, 0, 4);
    Put(Zip, Entries16, 2);
    Put(Zip, Entries16, 2);
    Put(Zip, static_cast<std::uint32_t>(Directory.size()), 4);
    Put(Zip, DirectoryAt, 4);
    Put(Zip, 0, 2);
    return Zip;
}

}  // namespace marrowgate::test
