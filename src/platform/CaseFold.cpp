// Case folding as the registry compares names.
#include "platform/CaseFold.h"

#include <algorithm>
#include <iterator>

#include "platform/AsciiText.h"
#include "platform/Utf8.h"

namespace marrowgate::platform {

namespace {

struct TFoldingRun {
    char32_t First, Last;
    int Stride, Delta;
};

// The binary search needs the runs in ascending order of First, without overlaps.
constexpr TFoldingRun Foldings[] = {
#include "platform/CaseFolding.inc"
};

char32_t FoldCodePoint(char32_t C) {
    const auto Run =
        std::upper_bound(std::begin(Foldings), std::end(Foldings), C,
                         [](char32_t Code, const TFoldingRun& R) { return Code < R.First; });
    if (Run == std::begin(Foldings)) return C;
    const TFoldingRun& R = *std::prev(Run);
    // Only every Stride-th code of a run folds: with First 0x100, Stride 2 and Delta 1, 0x102
    // becomes 0x103, while 0x103 stays.
    if (C > R.Last || (C - R.First) % static_cast<char32_t>(R.Stride) != 0) return C;
    return static_cast<char32_t>(static_cast<int>(C) + R.Delta);
}

bool IsAscii(std::string_view Text) {
    return std::all_of(Text.begin(), Text.end(),
                       [](char C) { return static_cast<unsigned char>(C) < 0x80; });
}

}  // namespace

void FoldCase(std::string_view Text, std::string& Folded) {
    // Text must not be a view of Folded, which is emptied before Text is read.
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
    // Both must be ASCII, as a longer character can fold to an ASCII letter: the Kelvin sign
    // becomes k.
    if (IsAscii(A) && IsAscii(B)) {
        return A.size() == B.size() &&
               std::equal(A.begin(), A.end(), B.begin(),
                          [](char X, char Y) { return AsciiLowerChar(X) == AsciiLowerChar(Y); });
    }
    return FoldCase(A) == FoldCase(B);
}

}  // namespace marrowgate::platform
