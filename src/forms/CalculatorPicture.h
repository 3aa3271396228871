// The calculator's screen beside the pages, as a Qt pixmap.
#pragma once

#include <QPixmap>

namespace marrowgate {

/// The calculator's screen beside the pages, as a two-colour pixmap.
QPixmap CalculatorScreenPicture();

}  // namespace marrowgate
