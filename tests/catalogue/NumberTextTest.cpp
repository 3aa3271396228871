#include "catalogue/NumberText.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

namespace marrowgate {
namespace {

// The separator appears just where a fraction is written, so 45000 is the same with either. Whole
// numbers stay plain up to 15 digits: 999999999999999 does, while 1e15 has 16 and becomes 1E15. At
// the small end 0.0001 is plain and 0.00001 becomes 1E-5.
TEST(FloatToStr, WritesTheGeneralFormatWith15Digits) {
    static const struct {
        double Value;
        char Separator;
        const char* Expected;
    } Cases[] = {
        {0, '.', "0"},
        {45000, '.', "45000"},
        {45000, ',', "45000"},
        {45000.5, '.', "45000.5"},
        {45000.5, ',', "45000,5"},
        {-2.25, '.', "-2.25"},
        {46000.512345678912345, '.', "46000.5123456789"},
        {0.1 + 0.2, '.', "0.3"},
        {0.0001, '.', "0.0001"},
        {0.00001, '.', "1E-5"},
        {1e15, '.', "1E15"},
        {999999999999999.0, '.', "999999999999999"},
        {1.5e20, ',', "1,5E20"},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(FloatToStr(Case.Value, Case.Separator), Case.Expected) << Case.Value;
    }
}

TEST(FloatToStr, RoundsAsTheExactValueRounds) {
    // The digits must be those of the exact binary value rounded to 15 places, ties included:
    // compare with printf's correctly rounded conversion over many values of every size.
    std::mt19937_64 Random(20261214);
    std::uniform_real_distribution<double> Stamps(30000, 80000);
    std::uniform_int_distribution<std::uint64_t> Bits;
    std::uniform_real_distribution<double> PowerOfTen(0, 15);
    std::vector<double> Values = {0.5,
                                  1.25,
                                  2.5e-5,
                                  999999999999999.5,
                                  9.99999999999999e14,
                                  1e-300,
                                  1e300,
                                  0.1,
                                  45000.000000000005,
                                  123456789012344.5,  // ties: even stays, odd goes up
                                  123456789012345.5,
                                  9.9999999999999995,
                                  1.0000000000000002,
                                  4503599627370495.5};
    for (int I = 0; I < 20000; ++I) {
        Values.push_back(Stamps(Random));
        Values.push_back(std::pow(10.0, PowerOfTen(Random)));
    }
    for (int I = 0; I < 20000; ++I) {
        // Random bit patterns reach both signs, very large and very small exponents and
        // subnormals; NaN and infinity are dropped.
        const double Any = std::bit_cast<double>(Bits(Random));
        if (std::isfinite(Any) && Any != 0) Values.push_back(Any);
    }
    // With five digits before the point, 15 digits leave ten decimals. Multiples of 1 / 2e10 =
    // 5e-11 therefore lie at, or about halfway between, two possible results, where rounding is
    // hardest.
    for (int I = 0; I < 2000; ++I)
        Values.push_back(std::round(Stamps(Random) * 2e10) / 2e10);
    for (double Value : Values) {
        char Expected[64];
        std::snprintf(Expected, sizeof Expected, "%.14e", Value);
        // The texts differ in form, "5.00000000000000e-01" against "0.5", so both are parsed
        // before they are compared. "%.14e" gives one digit before the point and 14 after it, 15
        // in all.
        const std::string Text = FloatToStr(Value, '.');
        // Both must name the same 15-digit number.
        EXPECT_EQ(std::strtod(Expected, nullptr), std::strtod(Text.c_str(), nullptr))
            << Expected << " vs " << Text;
    }
}

TEST(TryStrToFloat, ReadsDecimalNumbersWithTheGivenSeparator) {
    static const struct {
        const char* Text;
        char Separator;
        double Expected;
    } Cases[] = {
        {"0", '.', 0},
        {"0", ',', 0},
        {"45000", ',', 45000},
        {"45000.5", '.', 45000.5},
        {"45000,5", ',', 45000.5},
        {"  -1.5  ", '.', -1.5},
        {"+2", '.', 2},
        {"1E3", '.', 1000},
        {"1,5e-1", ',', 0.15},
        {".5", '.', 0.5},
        {"5.", '.', 5},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(TryStrToFloat(Case.Text, Case.Separator), Case.Expected) << Case.Text;
    }
}

TEST(TryStrToFloat, RejectsAnythingElse) {
    static const struct {
        const char* Text;
        char Separator;
    } Cases[] = {
        {"", '.'},
        {" ", '.'},
        {"45000,5", '.'},
        {"45000.5", ','},
        {"1.2.3", '.'},
        {"abc", '.'},
        {"1e", '.'},
        {"1e+", '.'},
        {"--1", '.'},
        {"1 2", '.'},
        {"0x10", '.'},
        {"1e999", '.'},
        {"\t1", '.'},
        {".", '.'},
        {"1.79769313486233E308", '.'},  // past the largest double, even at 15 digits
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(TryStrToFloat(Case.Text, Case.Separator), std::nullopt) << Case.Text;
    }
}

TEST(TryStrToFloat, ReadsBackWhatFloatToStrWrites) {
    for (double Value : {46000.0, 46000.5, 45291.4993055556, 0.25, 12345.678901234}) {
        for (char Separator : {'.', ','}) {
            const std::string Text = FloatToStr(Value, Separator);
            EXPECT_NEAR(TryStrToFloat(Text, Separator).value_or(-1), Value, 1e-9) << Text;
        }
    }
}

TEST(TryStrToFloat, GivesTheNearestDouble) {
    // Short numbers take a quicker road than long ones; both must round as strtod does.
    std::mt19937_64 Random(14122026);
    std::uniform_int_distribution<int> Length(1, 20), Digit(0, 9), Coin(0, 1);
    for (int I = 0; I < 20000; ++I) {
        std::string Digits;
        for (int D = Length(Random); D > 0; --D)
            Digits += static_cast<char>('0' + Digit(Random));
        const std::size_t Point =
            std::uniform_int_distribution<std::size_t>(0, Digits.size())(Random);
        const std::string Sign = Coin(Random) != 0 ? "-" : "";
        const std::string Whole = Digits.substr(0, Point), Fraction = Digits.substr(Point);
        const double Expected = std::strtod((Sign + Whole + "." + Fraction).c_str(), nullptr);
        for (char Separator : {'.', ','}) {
            const std::string Text = Sign + Whole + Separator + Fraction;
            EXPECT_EQ(TryStrToFloat(Text, Separator), Expected) << Text;
        }
    }
    EXPECT_TRUE(std::signbit(TryStrToFloat("-0", '.').value_or(1)));
}

TEST(FloatToStr, EveryFiniteValueReadsBackToTheSameText) {
    const double Extremes[] = {std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::lowest(),
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::denorm_min(),
                               -std::numeric_limits<double>::denorm_min(),
                               9.99999999999999e307,
                               1e-320,
                               123456789012345678.0,
                               0.1};
    std::vector<double> Values(std::begin(Extremes), std::end(Extremes));
    std::mt19937_64 Random(89);
    while (Values.size() < 100000) {
        const double Value = std::bit_cast<double>(Random());
        if (std::isfinite(Value)) Values.push_back(Value);
    }
    for (const double Value : Values) {
        const std::string Text = FloatToStr(Value, ',');
        const std::optional<double> Read = TryStrToFloat(Text, ',');
        ASSERT_TRUE(Read) << Text;
        const double Back = *Read;
        EXPECT_TRUE(std::isfinite(Back)) << Text;
        EXPECT_EQ(FloatToStr(Back, ','), Text);
    }
}

}  // namespace
}  // namespace marrowgate
