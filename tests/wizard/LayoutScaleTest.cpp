#include "wizard/LayoutScale.h"

#include <gtest/gtest.h>

#include "support/WizardPrinters.h"

namespace marrowgate {
namespace {

TEST(LayoutScaleTest, RoundsEachLengthToTheNearestPixel) {
    const TLayoutScale Large(120);
    EXPECT_EQ(Large(73), 91);  // 91.25
    EXPECT_EQ(Large(2), 3);    // 2.5 rounds away from zero, as Windows rounds
    EXPECT_EQ(Large(-1), -1);  // -1.25
    EXPECT_EQ(Large(TPlace{8, 192, -1, -1}), (TPlace{10, 240, -1, -1})) << "sized to its text";
    EXPECT_EQ(Large(TPlace{8, 32, 393, 153}), (TPlace{10, 40, 491, 191}));
}

TEST(LayoutScaleTest, GrowsOnlyAsFarAsTheCaptionsNeed) {
    // A caption 120 pixels wide in a control drawn 100 wide.
    const auto Fits = [](const TLayoutScale& Scale) { return Scale(100) >= 120; };
    // Not every dpi is tried: 115 gives 119.8, which rounds to 120 and would already fit, yet 116
    // is expected. The upper bound is 96 * 3 / 2 = 144.
    EXPECT_EQ(FittingScale(TLayoutScale(), Fits).Dpi(), 116);  // 100 * 116 / 96 = 120.8
    EXPECT_EQ(FittingScale(TLayoutScale(144), Fits).Dpi(), 144) << "the screen's scale suffices";
    const auto Never = [](const TLayoutScale&) { return false; };
    EXPECT_EQ(FittingScale(TLayoutScale(), Never).Dpi(), 144) << "half again as large at most";
}

}  // namespace
}  // namespace marrowgate
