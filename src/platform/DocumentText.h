// Text documents from outside as UTF-8: their encoding and line ends read.
#pragma once

#include <string>
#include <string_view>

namespace marrowgate::platform {

/// The text of a document as UTF-8 with "\n" line ends: CR LF, and a lone CR or LF, each end
/// one line. A document that begins with a UTF-8 byte-order mark, or is UTF-8 throughout, is
/// read as UTF-8 (its malformed bytes, after a mark, as U+FFFD); any other as Windows code page
/// 1252, as authors write "Index.txt" on Windows, where bytes the code page leaves undefined show
/// as U+FFFD.
std::string DocumentText(std::string_view Bytes);

/// Whether a document needs a UTF-8 byte-order mark for Notepad and its like to read it as UTF-8
/// (they take a document without one for the user's code page): it is UTF-8, has no mark, and
/// holds more than ASCII.
bool NeedsUtf8Mark(std::string_view Bytes);

}  // namespace marrowgate::platform
