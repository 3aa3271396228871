/*
 * Converts between UTF-8 bytes and code points; IsUtf8 walks a text by the lengths that DecodeUtf8
 * reports.
 */
#include "platform/Utf8.h"

namespace marrowgate::platform {

// Pos must lie inside Text, as the lead byte is read unchecked. Failure shows in Length, not in
// the result: U+0000 also returns 0, but with Length 1.
char32_t DecodeUtf8(std::string_view Text, std::size_t Pos, std::size_t& Length) {
    const auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[Pos + I]); };
    const unsigned char Lead = Byte(0);
    if (Lead < 0x80) {
        Length = 1;
        return Lead;
    }
    Length = Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : Lead >= 0xC0 ? 2 : 0;
    if (Length == 0 || Lead >= 0xF8 || Pos + Length > Text.size()) return Length = 0;
    // Keeps the payload bits of the lead byte. For E2 82 AC, Length is 3, the mask 0x0F leaves 2,
    // and the loop makes 0x82, then 0x20AC.
    char32_t C = Lead & (0x7F >> Length);
    for (std::size_t I = 1; I < Length; ++I) {
        if ((Byte(I) & 0xC0) != 0x80) return Length = 0;
        C = (C << 6) | (Byte(I) & 0x3F);
    }
    static const char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Indexed by Length: C0 80 decodes to 0, below 0x80, so it is overlong.
    if (C < Smallest[Length] || C > 0x10FFFF || (C >= 0xD800 && C < 0xE000)) return Length = 0;
    return C;
}

void AppendUtf8(std::string& Out, char32_t C) {
    if (C < 0x80) {
        Out += static_cast<char>(C);
    } else if (C < 0x800) {
        Out += static_cast<char>(0xC0 | (C >> 6));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
        Out += static_cast<char>(0xE0 | (C >> 12));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (C >> 18));
        Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    }
}

bool IsUtf8(std::string_view Text) {
    for (std::size_t Pos = 0, Length = 0; Pos < Text.size(); Pos += Length) {
        DecodeUtf8(Text, Pos, Length);
        // Must come before the step: a Length of 0 would keep Pos in place for ever.
        if (Length == 0) return false;
    }
    return true;
}

}  // namespace marrowgate::platform
