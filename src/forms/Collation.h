#pragma once

#include <QCollator>
#include <QListWidgetItem>
#include <QLocale>

namespace marrowgate {

/// How the window sorts captions: case-sensitively by the rules of `Locale`, as Windows sorts
/// its lists. Where the locale is C or POSIX, which would put every capital before every small
/// letter, by English rules instead: Windows never sorts by code points.
QCollator CaptionCollator(const QLocale& Locale);

/// A row of a sorted list box, ordered by a collator that outlives it.
class TCollatedListItem : public QListWidgetItem {
  public:
    TCollatedListItem(const QString& Text, const QCollator& Collator)
        : QListWidgetItem(Text, nullptr, UserType), Collator_(Collator) {}

    bool operator<(const QListWidgetItem& Other) const override {
        return Collator_.compare(text(), Other.text()) < 0;
    }

  private:
    const QCollator& Collator_;
};

}  // namespace marrowgate
