// The picture beside the pages: the calculator's screen, drawn in code.
#pragma once

#include <cstdint>
#include <vector>

namespace marrowgate {

inline constexpr int CalculatorPictureWidth = 164;
inline constexpr int CalculatorPictureHeight = 104;

/// The picture beside the pages: the calculator's screen showing two graphs, drawn in its own
/// pixel font. Two colours, one byte a pixel, row by row from the top: 1 for a dark pixel.
std::vector<std::uint8_t> CalculatorScreenPixels();

}  // namespace marrowgate
