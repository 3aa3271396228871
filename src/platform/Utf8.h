// UTF-8 read and written one character at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace marrowgate::platform {

/// The UTF-8 sequence at `Text[Pos]`.
struct TUtf8Sequence {
    /// Its code point; U+FFFD when it is none.
    char32_t C;
    /// Its length; when it is none, how many bytes one U+FFFD stands for: the longest start of a
    /// well-formed sequence there, at least one byte (Unicode's "maximal subpart"), so that the
    /// byte that broke it is read again as the start of the next.
    std::size_t Length;
    /// False when it is no whole, well-formed sequence (overlong, a surrogate, past U+10FFFF,
    /// cut short, a stray continuation byte).
    bool Valid;
};
TUtf8Sequence Utf8SequenceAt(std::string_view Text, std::size_t Pos);

/// Decodes the UTF-8 sequence at `Text[Pos]`, its length in `Length`: 0 when it is not one.
char32_t DecodeUtf8(std::string_view Text, std::size_t Pos, std::size_t& Length);

/// Appends the code point `C` to `Out` in UTF-8.
void AppendUtf8(std::string& Out, char32_t C);

/// Whether all of `Text` is UTF-8.
bool IsUtf8(std::string_view Text);

}  // namespace marrowgate::platform
