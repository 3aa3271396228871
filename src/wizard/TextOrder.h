// The order the wizard's lists sort in where no locale says otherwise.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marrowgate {

/// Whether `A` sorts before `B` by the English rules the wizard's lists follow where no locale
/// is set (Unicode's collation, as ICU orders it): punctuation before digits before letters,
/// letters without regard to case first, then a lower-case letter before its capital. Text beyond
/// ASCII sorts after the letters, by code point.
bool SortsBefore(std::string_view A, std::string_view B);

/// `Texts` sorted by SortsBefore, texts that compare equal in the order they came.
void SortAsTheWizardDoes(std::vector<std::string>& Texts);

}  // namespace marrowgate
