#include "forms/Collation.h"

namespace marrowgate {

QCollator CaptionCollator(const QLocale& Locale) {
    const bool Neutral = Locale.language() == QLocale::C;
    QCollator Collator(Neutral ? QLocale(QLocale::English, QLocale::UnitedStates) : Locale);
    Collator.setCaseSensitivity(Qt::CaseSensitive);
    return Collator;
}

}  // namespace marrowgate
