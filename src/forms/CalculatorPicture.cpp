// The calculator's screen beside the pages, as a Qt pixmap.
#include "forms/CalculatorPicture.h"

#include <QImage>

#include "wizard/CalculatorScreen.h"

namespace marrowgate {

QPixmap CalculatorScreenPicture() {
    const std::vector<std::uint8_t> Pixels = CalculatorScreenPixels();
    QImage Screen(CalculatorPictureWidth, CalculatorPictureHeight, QImage::Format_Mono);
    // A Format_Mono pixel is an index into this table, so 0 shows white and 1 black.
    Screen.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int Y = 0; Y < CalculatorPictureHeight; ++Y) {
        for (int X = 0; X < CalculatorPictureWidth; ++X)
            Screen.setPixel(X, Y, Pixels[static_cast<std::size_t>(Y * CalculatorPictureWidth + X)]);
    }
    return QPixmap::fromImage(Screen);
}

}  // namespace marrowgate
