// Text documents from outside as UTF-8: their encoding and line ends read.
#include "platform/DocumentText.h"

#include <algorithm>
#include <cstdint>

#include "platform/Utf8.h"

namespace marrowgate::platform {

namespace {

constexpr char32_t Undefined = 0xFFFD;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

/// Code page 1252 from 0x80 to 0x9F; every other byte is the code point of the same number.
constexpr char32_t WindowsHighControls[32] = {
    0x20AC,    Undefined, 0x201A, 0x0192, 0x201E, 0x2026,    0x2020, 0x2021,
    0x02C6,    0x2030,    0x0160, 0x2039, 0x0152, Undefined, 0x017D, Undefined,
    Undefined, 0x2018,    0x2019, 0x201C, 0x201D, 0x2022,    0x2013, 0x2014,
    0x02DC,    0x2122,    0x0161, 0x203A, 0x0153, Undefined, 0x017E, 0x0178};

}  // namespace

std::string DocumentText(std::string_view Bytes) {
    const bool Marked = Bytes.starts_with(ByteOrderMark);
    if (Marked) Bytes.remove_prefix(ByteOrderMark.size());
    const bool Utf8 = Marked || IsUtf8(Bytes);
    std::string Text;
    Text.reserve(Bytes.size());
    for (std::size_t I = 0, Length = 1; I < Bytes.size(); I += Length) {
        const auto Byte = static_cast<std::uint8_t>(Bytes[I]);
        Length = 1;
        if (Byte == '\r') {
            if (I + 1 < Bytes.size() && Bytes[I + 1] == '\n') ++I;
            Text += '\n';
        } else if (Utf8) {
            const char32_t C = DecodeUtf8(Bytes, I, Length);
            AppendUtf8(Text, Length == 0 ? Undefined : C);
            Length = std::max<std::size_t>(Length, 1);
        } else if (Byte >= 0x80 && Byte < 0xA0) {
            AppendUtf8(Text, WindowsHighControls[Byte - 0x80]);
        } else {
            AppendUtf8(Text, Byte);
        }
    }
    return Text;
}

bool NeedsUtf8Mark(std::string_view Bytes) {
    if (Bytes.starts_with(ByteOrderMark) || !IsUtf8(Bytes)) return false;
    return std::any_of(Bytes.begin(), Bytes.end(),
                       [](char C) { return static_cast<unsigned char>(C) >= 0x80; });
}

}  // namespace marrowgate::platform
