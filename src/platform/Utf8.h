#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace marrowgate::platform {

/// Decodes the UTF-8 sequence at `Text[Pos]`, its length in `Length`: 0 when it is not one
/// (overlong, a surrogate, past U+10FFFF, cut short, a stray continuation byte).
char32_t DecodeUtf8(std::string_view Text, std::size_t Pos, std::size_t& Length);

/// Appends the code point `C` to `Out` in UTF-8.
void AppendUtf8(std::string& Out, char32_t C);

/// Whether all of `Text` is UTF-8.
bool IsUtf8(std::string_view Text);

}  // namespace marrowgate::platform
