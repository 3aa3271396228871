// zlib's deflate and CRC-32, for zips.
#include "platform/Compression.h"

#include <zlib.h>

#include <new>

namespace marrowgate::platform {

namespace {

Bytef* Bytes(std::string_view Data) {
    return reinterpret_cast<Bytef*>(const_cast<char*>(Data.data()));
}

}  // namespace

std::string Deflate(std::string_view Data) {
    z_stream Stream{};
    // Only memory can fail it: an archive is never written with a part left out.
    if (deflateInit2(&Stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::bad_alloc();
    std::string Packed(deflateBound(&Stream, static_cast<uLong>(Data.size())), '\0');
    Stream.next_in = Bytes(Data);
    Stream.avail_in = static_cast<uInt>(Data.size());
    Stream.next_out = reinterpret_cast<Bytef*>(Packed.data());
    Stream.avail_out = static_cast<uInt>(Packed.size());
    const int Result = deflate(&Stream, Z_FINISH);  // the bound leaves room for all of it
    Packed.resize(Stream.total_out);
    deflateEnd(&Stream);
    if (Result != Z_STREAM_END) throw std::bad_alloc();
    return Packed;
}

std::optional<std::string> Inflate(std::string_view Packed, std::size_t Size) {
    // Room for its size and one byte more: a byte more means it is larger than it says.
    std::string Data(Size + 1, '\0');
    z_stream Stream{};
    if (inflateInit2(&Stream, -MAX_WBITS) != Z_OK) return std::nullopt;
    Stream.next_in = Bytes(Packed);
    Stream.avail_in = static_cast<uInt>(Packed.size());
    Stream.next_out = reinterpret_cast<Bytef*>(Data.data());
    Stream.avail_out = static_cast<uInt>(Data.size());
    const int Result = inflate(&Stream, Z_FINISH);
    const std::size_t Made = Stream.total_out;
    inflateEnd(&Stream);
    if (Result != Z_STREAM_END || Made != Size) return std::nullopt;
    Data.resize(Size);
    return Data;
}

std::uint32_t Crc32(std::string_view Data) {
    return static_cast<std::uint32_t>(crc32(0, Bytes(Data), static_cast<uInt>(Data.size())));
}

}  // namespace marrowgate::platform
