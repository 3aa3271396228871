// How the Qt window sorts captions, as Windows sorts its lists.
#pragma once

#include <QCollator>
#include <QLocale>
#include <QStringList>
#include <vector>

namespace marrowgate {

/// How the window sorts captions: case-sensitively by the rules of `Locale`, as Windows sorts
/// its lists. Where the locale is C or POSIX, which would put every capital before every small
/// letter, by English rules instead: Windows never sorts by code points.
QCollator CaptionCollator(const QLocale& Locale);

/// The indexes of `Texts` in the order `Collator` puts them, equal texts in their given order.
/// Sort keys are made once per text: cheaper than asking the collator at every comparison.
std::vector<qsizetype> CollatedOrder(const QStringList& Texts, const QCollator& Collator);

}  // namespace marrowgate
