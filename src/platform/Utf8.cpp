// UTF-8 read and written one character at a time.
#include "platform/Utf8.h"

namespace marrowgate::platform {

TUtf8Sequence Utf8SequenceAt(std::string_view Text, std::size_t Pos) {
    constexpr char32_t Replacement = 0xFFFD;
    const auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[Pos + I]); };
    const unsigned char Lead = Byte(0);
    if (Lead < 0x80) return {Lead, 1, true};
    std::size_t Needed = 0;
    unsigned char Low = 0x80, High = 0xBF;  // what the second byte may be
    if (Lead >= 0xC2 && Lead <= 0xDF) {
        Needed = 1;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
        Needed = 2;
        if (Lead == 0xE0) Low = 0xA0;   // no overlong form
        if (Lead == 0xED) High = 0x9F;  // no surrogate
    } else if (Lead >= 0xF0 && Lead <= 0xF4) {
        Needed = 3;
        if (Lead == 0xF0) Low = 0x90;
        if (Lead == 0xF4) High = 0x8F;  // nothing past U+10FFFF
    } else {
        return {Replacement, 1, false};  // no character begins so
    }
    char32_t C = Lead & (0x3F >> Needed);
    for (std::size_t I = 1; I <= Needed; ++I) {
        if (Pos + I >= Text.size()) return {Replacement, I, false};
        const unsigned char Next = Byte(I);
        const bool Fits = I == 1 ? Next >= Low && Next <= High : Next >= 0x80 && Next <= 0xBF;
        if (!Fits) return {Replacement, I, false};
        C = (C << 6) | (Next & 0x3F);
    }
    return {C, Needed + 1, true};
}

char32_t DecodeUtf8(std::string_view Text, std::size_t Pos, std::size_t& Length) {
    const TUtf8Sequence Sequence = Utf8SequenceAt(Text, Pos);
    Length = Sequence.Valid ? Sequence.Length : 0;
    return Sequence.Valid ? Sequence.C : 0;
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
