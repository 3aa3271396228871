#pragma once

#include <string>
#include <string_view>

namespace marrowgate {

/// The text of an 8-bit document (Windows code page 1252, as authors write "Index.txt" on
/// Windows) as UTF-8 with "\n" line ends: CR LF, and a lone CR or LF, each end one line. Bytes
/// that the code page leaves undefined show as U+FFFD.
std::string DocumentText(std::string_view Bytes);

}  // namespace marrowgate
