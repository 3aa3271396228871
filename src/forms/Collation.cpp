// How the Qt window sorts captions, as Windows sorts its lists.
#include "forms/Collation.h"

#include <QCollatorSortKey>
#include <algorithm>

namespace marrowgate {

QCollator CaptionCollator(const QLocale& Locale) {
    const bool Neutral = Locale.language() == QLocale::C;
    QCollator Collator(Neutral ? QLocale(QLocale::English, QLocale::UnitedStates) : Locale);
    Collator.setCaseSensitivity(Qt::CaseSensitive);
    return Collator;
}

std::vector<qsizetype> CollatedOrder(const QStringList& Texts, const QCollator& Collator) {
    std::vector<QCollatorSortKey> Keys;
    Keys.reserve(static_cast<std::size_t>(Texts.size()));
    for (const QString& Text : Texts)
        Keys.push_back(Collator.sortKey(Text));
    std::vector<qsizetype> Order(Keys.size());
    for (std::size_t I = 0; I < Order.size(); ++I)
        Order[I] = static_cast<qsizetype>(I);
    // Only the indexes move, so Keys stays in step with Texts. For "b", "a", "b" the result is 1,
    // 0, 2: the two equal texts keep their order.
    std::stable_sort(Order.begin(), Order.end(), [&Keys](qsizetype A, qsizetype B) {
        return Keys[static_cast<std::size_t>(A)].compare(Keys[static_cast<std::size_t>(B)]) < 0;
    });
    return Order;
}

}  // namespace marrowgate
