// Deflate, the compression of zips, and the CRC-32 they check their files by: zlib's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marrowgate::platform {

/// `Data` deflated without a header, as a zip stores it, at the best compression: the same data
/// always gives the same bytes with one zlib. Throws std::bad_alloc where memory runs out.
std::string Deflate(std::string_view Data);

/// `Packed`, raw deflate data, unpacked: nothing where it is damaged or does not unpack to
/// exactly `Size` bytes (no more than `Size` + 1 is ever held in memory).
std::optional<std::string> Inflate(std::string_view Packed, std::size_t Size);

/// The CRC-32 of `Data`, as a zip records it.
std::uint32_t Crc32(std::string_view Data);

}  // namespace marrowgate::platform
