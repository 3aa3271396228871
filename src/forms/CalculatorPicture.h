#pragma once

#include <QPixmap>

namespace marrowgate {

/// Size of the picture of the calculator's screen on the wizard's left.
inline constexpr int CalculatorPictureWidth = 164;
inline constexpr int CalculatorPictureHeight = 104;

/// A two-colour picture of a calculator's graph screen: tool bar, axes, two plotted functions
/// and the status line.
QPixmap CalculatorScreenPicture();

}  // namespace marrowgate
