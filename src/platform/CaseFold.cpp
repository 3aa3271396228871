#include "platform/CaseFold.h"

#include <algorithm>
#include <iterator>

#include "platform/AsciiText.h"

namespace marrowgate::platform {

namespace {

struct TFoldingRun {
    char32_t First, Last;
    int Stride, Delta;
};

constexpr TFoldingRun Foldings[] = {
#include "platform/CaseFolding.inc"
};

char32_t FoldCodePoint(char32_t C) {
    const auto Run =
        std::upper_bound(std::begin(Foldings), std::end(Foldings), C,
                         [](char32_t Code, const TFoldingRun& R) { return Code < R.First; });
    if (Run == std::begin(Foldings)) return C;
    const TFoldingRun& R = *std::prev(Run);
    if (C > R.Last || (C - R.First) % static_cast<char32_t>(R.Stride) != 0) return C;
    return static_cast<char32_t>(static_cast<int>(C) + R.Delta);
}

/// Decodes the UTF-8 sequence at `Text[Pos]`; its length in `Length`, 0 when it is not one
/// (overlong, a surrogate, past U+10FFFF, cut short).
char32_t DecodeUtf8(std::string_view Text, std::size_t Pos, std::size_t& Length) {
    const auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[Pos + I]); };
    const unsigned char Lead = Byte(0);
    Length = Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : Lead >= 0xC0 ? 2 : 0;
    if (Length == 0 || Lead >= 0xF8 || Pos + Length > Text.size()) return Length = 0;
    char32_t C = Lead & (0x7F >> Length);
    for (std::size_t I = 1; I < Length; ++I) {
        if ((Byte(I) & 0xC0) != 0x80) return Length = 0;
        C = (C << 6) | (Byte(I) & 0x3F);
    }
    static const char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (C < Smallest[Length] || C > 0x10FFFF || (C >= 0xD800 && C < 0xE000)) return Length = 0;
    return C;
}

bool IsAscii(std::string_view Text) {
    return std::all_of(Text.begin(), Text.end(),
                       [](char C) { return static_cast<unsigned char>(C) < 0x80; });
}

}  // namespace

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

void FoldCase(std::string_view Text, std::string& Folded) {
    Folded.clear();
    Folded.reserve(Text.size());
    for (std::size_t Pos = 0; Pos < Text.size();) {
        const auto Lead = static_cast<unsigned char>(Text[Pos]);
        std::size_t Length = 0;
        const char32_t C = Lead < 0x80 ? Lead : DecodeUtf8(Text, Pos, Length);
        if (Lead < 0x80) {
            Folded += AsciiLowerChar(Text[Pos++]);
        } else if (Length == 0) {
            Folded += Text[Pos++];  // not UTF-8: compared as it is
        } else {
            AppendUtf8(Folded, FoldCodePoint(C));
            Pos += Length;
        }
    }
}

std::string FoldCase(std::string_view Text) {
    std::string Folded;
    FoldCase(Text, Folded);
    return Folded;
}

bool SameFoldedName(std::string_view A, std::string_view B) {
    if (A == B) return true;
    if (IsAscii(A) && IsAscii(B)) {
        return A.size() == B.size() &&
               std::equal(A.begin(), A.end(), B.begin(),
                          [](char X, char Y) { return AsciiLowerChar(X) == AsciiLowerChar(Y); });
    }
    return FoldCase(A) == FoldCase(B);
}

}  // namespace marrowgate::platform
