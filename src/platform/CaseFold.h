// Case folding as the registry compares names.
#pragma once

#include <string>
#include <string_view>

namespace marrowgate::platform {

/// `Text` with every letter case-folded the way the registry compares names: Unicode simple
/// case folding of the UTF-8 in it; bytes that are not UTF-8 stay as they are. ASCII-only text
/// is folded at the cost of a lower-casing.
std::string FoldCase(std::string_view Text);

/// The same, into `Folded`, whose room is reused.
void FoldCase(std::string_view Text, std::string& Folded);

/// Whether two names are equal apart from case, as FoldCase compares them.
bool SameFoldedName(std::string_view A, std::string_view B);

}  // namespace marrowgate::platform
