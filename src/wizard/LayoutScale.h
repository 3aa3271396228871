// The design's pixels scaled to the screen and to the font, as Windows scales dialogs.
#pragma once

#include "wizard/FormDesign.h"

namespace marrowgate {

/// Design pixels (96 dots per inch) to a layout's pixels: the design drawn at `Dpi` dots per
/// inch, each length rounded to the nearest pixel as Windows rounds dialog layouts.
class TLayoutScale {
  public:
    static constexpr int DesignDpi = 96;

    constexpr explicit TLayoutScale(int Dpi = DesignDpi) : Dpi_(Dpi) {}

    constexpr int operator()(int Pixels) const {
        const long long Scaled = static_cast<long long>(Pixels) * Dpi_;
        return static_cast<int>((Scaled >= 0 ? Scaled + DesignDpi / 2 : Scaled - DesignDpi / 2) /
                                DesignDpi);
    }
    /// A place with every length scaled; a place sized to its text stays so.
    constexpr TPlace operator()(const TPlace& At) const {
        if (At.SizedToText()) return {(*this)(At.Left), (*this)(At.Top), At.Width, At.Height};
        return {(*this)(At.Left), (*this)(At.Top), (*this)(At.Width), (*this)(At.Height)};
    }
    constexpr int Dpi() const { return Dpi_; }

  private:
    int Dpi_;
};

/// The smallest scale, from `Screen` up, at which `AllFit(Scale)` holds: where the font is wider
/// or larger than the one the layout was drawn for, the whole layout grows by one factor, as
/// Windows does for large fonts, rather than the text being cut or drawn smaller. Half again as
/// large as the font's size asks for (`FontGrowth`: the font's size against the design's, at
/// least 1) is as far as a layout may grow; a font wider than that is cut.
template <typename Predicate>
TLayoutScale FittingScale(const TLayoutScale& Screen, Predicate AllFit, double FontGrowth = 1) {
    const int Largest =
        static_cast<int>(Screen.Dpi() * 3 / 2 * (FontGrowth > 1 ? FontGrowth : 1.0));
    int Dpi = Screen.Dpi();
    for (; Dpi < Largest; Dpi += 2) {
        if (AllFit(TLayoutScale(Dpi))) break;
    }
    return TLayoutScale(Dpi);
}

}  // namespace marrowgate
