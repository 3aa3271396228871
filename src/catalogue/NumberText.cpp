// Numbers as the install stamps are written and read: the general number format.
#include "catalogue/NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "platform/DecimalConversion.h"

namespace marrowgate {

namespace {

constexpr int SignificantDigits = 15;

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

/// A positive number as its significant digits (no trailing zeros) and the power of ten of the
/// first one.
struct TDecimal {
    char Digits[SignificantDigits];
    int Count = 0;
    int Exponent = 0;
};

/// Reads "d.ddde[+-]x", what WriteScientific writes for a positive number.
TDecimal ReadScientific(const char* Begin, const char* End) {
    TDecimal Result;
    const char* E = std::find(Begin, End, 'e');
    for (const char* C = Begin; C < E; ++C) {
        if (IsDigit(*C)) Result.Digits[Result.Count++] = *C;
    }
    std::from_chars(E + 1 + (E[1] == '+'), End, Result.Exponent);
    return Result;
}

/// 10^0 to 10^15, all exact in a double.
constexpr auto PowersOfTen = [] {
    std::array<std::uint64_t, SignificantDigits + 1> Powers{};
    Powers[0] = 1;
    for (std::size_t I = 1; I < Powers.size(); ++I)
        Powers[I] = Powers[I - 1] * 10;
    return Powers;
}();

/// The 15 digits of `Number` (below 10^15, leading zeros included), two at a time from a table
/// and in two independent halves, as every stored stamp passes here.
void WriteDigits(std::uint64_t Number, char* Digits) {
    static constexpr auto Pairs = [] {
        std::array<char, 200> Table{};
        for (int I = 0; I < 100; ++I) {
            Table[2 * I] = static_cast<char>('0' + I / 10);
            Table[2 * I + 1] = static_cast<char>('0' + I % 10);
        }
        return Table;
    }();
    constexpr std::uint64_t Split = 100000000;  // the high seven digits above, the low eight below
    auto WriteEight = [](std::uint32_t Part, char* Out) {
        for (int I = 6; I >= 0; I -= 2) {
            std::copy_n(&Pairs[2 * (Part % 100)], 2, Out + I);
            Part /= 100;
        }
    };
    char High[8];
    WriteEight(static_cast<std::uint32_t>(Number / Split), High);
    std::copy_n(High + 1, 7, Digits);
    WriteEight(static_cast<std::uint32_t>(Number % Split), Digits + 7);
}

/// The 128-bit product of two 64-bit numbers.
struct TProduct {
    std::uint64_t High, Low;
};
TProduct Multiply(std::uint64_t A, std::uint64_t B) {
#ifdef __SIZEOF_INT128__
    const unsigned __int128 Wide = static_cast<unsigned __int128>(A) * B;
    return {static_cast<std::uint64_t>(Wide >> 64), static_cast<std::uint64_t>(Wide)};
#else
    // 32-bit targets have no 128-bit integers: multiply the 32-bit halves.
    const std::uint64_t ALow = A & 0xFFFFFFFF, AHigh = A >> 32;
    const std::uint64_t BLow = B & 0xFFFFFFFF, BHigh = B >> 32;
    const std::uint64_t LowLow = ALow * BLow, LowHigh = ALow * BHigh, HighLow = AHigh * BLow;
    const std::uint64_t Middle = (LowLow >> 32) + (LowHigh & 0xFFFFFFFF) + (HighLow & 0xFFFFFFFF);
    return {AHigh * BHigh + (LowHigh >> 32) + (HighLow >> 32) + (Middle >> 32),
            (Middle << 32) | (LowLow & 0xFFFFFFFF)};
#endif
}

/// The 15 digits of `Magnitude` when 1 <= Magnitude < 1e15, the range of every date stamp. There
/// its exact value is a 53-bit integer divided by a power of two, so scaling it in 128-bit
/// integers and rounding rounds exactly, ties to even, as WriteScientific does, at a fraction of
/// the cost.
bool RoundDecimalExactly(double Magnitude, TDecimal& Result) {
    if (!(Magnitude >= 1 && Magnitude < 1e15)) return false;
    const std::uint64_t Bits = std::bit_cast<std::uint64_t>(Magnitude);
    const int Shift = 1075 - static_cast<int>(Bits >> 52);  // from 3 (below 2^50) to 52 (1)
    const std::uint64_t Mantissa =
        (Bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);

    int Exponent = 0;
    while (static_cast<double>(PowersOfTen[Exponent + 1]) <= Magnitude)
        ++Exponent;
    const TProduct Scaled = Multiply(Mantissa, PowersOfTen[SignificantDigits - 1 - Exponent]);
    std::uint64_t Rounded = (Scaled.High << (64 - Shift)) | (Scaled.Low >> Shift);
    const std::uint64_t Remainder = Scaled.Low & ((std::uint64_t{1} << Shift) - 1);
    const std::uint64_t Half = std::uint64_t{1} << (Shift - 1);
    if (Remainder > Half || (Remainder == Half && Rounded % 2 == 1)) ++Rounded;
    if (Rounded == PowersOfTen[SignificantDigits]) {  // rounded up to the next power of ten
        Rounded /= 10;
        ++Exponent;
    }
    WriteDigits(Rounded, Result.Digits);
    Result.Count = SignificantDigits;
    Result.Exponent = Exponent;
    return true;
}

/// `Magnitude` rounded to 15 significant digits, as the decimal digits of its exact value round.
TDecimal RoundedDecimal(double Magnitude) {
    TDecimal Result;
    if (!RoundDecimalExactly(Magnitude, Result)) {
        char Buffer[64];
        const char* const Written = platform::WriteScientific(Buffer, Buffer + sizeof Buffer,
                                                              Magnitude, SignificantDigits - 1);
        Result = ReadScientific(Buffer, Written);
    }
    while (Result.Count > 1 && Result.Digits[Result.Count - 1] == '0')
        --Result.Count;
    return Result;
}

}  // namespace

std::string FloatToStr(double Value, char DecimalSeparator) {
    std::string Text;
    FloatToStr(Value, DecimalSeparator, Text);
    return Text;
}

void FloatToStr(double Value, char DecimalSeparator, std::string& Text) {
    const char* Special = std::isnan(Value)   ? "NAN"
                          : std::isinf(Value) ? (Value < 0 ? "-INF" : "INF")
                          : Value == 0        ? "0"
                                              : nullptr;
    if (Special != nullptr) {
        Text = Special;
        return;
    }

    const TDecimal Rounded = RoundedDecimal(std::fabs(Value));
    const char* Digits = Rounded.Digits;
    const int Count = Rounded.Count, Exponent = Rounded.Exponent;
    char Buffer[32];  // "-0.0000" and 15 digits, or "-d." 14 digits "E-324", fit
    char* Out = Buffer;
    auto Put = [&Out](const char* From, int Size) { Out = std::copy_n(From, Size, Out); };
    if (Value < 0) *Out++ = '-';
    if (Exponent >= -4 && Exponent < SignificantDigits) {
        if (Exponent < 0) {
            *Out++ = '0';
            *Out++ = DecimalSeparator;
            Out = std::fill_n(Out, -Exponent - 1, '0');
            Put(Digits, Count);
        } else if (const int Whole = Exponent + 1; Count <= Whole) {
            Put(Digits, Count);
            Out = std::fill_n(Out, Whole - Count, '0');
        } else {
            Put(Digits, Whole);
            *Out++ = DecimalSeparator;
            Put(Digits + Whole, Count - Whole);
        }
    } else {
        *Out++ = Digits[0];
        if (Count > 1) {
            *Out++ = DecimalSeparator;
            Put(Digits + 1, Count - 1);
        }
        *Out++ = 'E';
        Out = std::to_chars(Out, Buffer + sizeof Buffer, Exponent).ptr;
    }
    Text.assign(Buffer, Out);
}

/// Whether `Number` (a sign, digits with "." at most once, an exponent of `Exponent`), beyond
/// what a double holds, is the largest double as 15 significant digits give it, or less.
bool IsLargestDoubleRounded(std::string_view Number, std::int64_t Exponent) {
    std::string_view Mantissa = Number.substr(0, Number.find_first_of("eE"));
    if (!Mantissa.empty() && (Mantissa[0] == '-' || Mantissa[0] == '+')) Mantissa.remove_prefix(1);
    const auto Point = static_cast<std::int64_t>(std::min(Mantissa.find('.'), Mantissa.size()));
    std::string Digits;
    std::int64_t Leading = 0;  // the power of ten of the first significant digit
    for (std::int64_t I = 0; I < static_cast<std::int64_t>(Mantissa.size()); ++I) {
        const char C = Mantissa[static_cast<std::size_t>(I)];
        if (I == Point || (Digits.empty() && C == '0')) continue;
        if (Digits.empty()) Leading = I < Point ? Point - 1 - I : Point - I;
        Digits += C;
    }
    while (!Digits.empty() && Digits.back() == '0')
        Digits.pop_back();
    return !Digits.empty() && Leading + Exponent == 308 && Digits.size() <= 15 &&
           Digits <= "179769313486232";
}

std::optional<double> TryStrToFloat(const std::string& Text, char DecimalSeparator) {
    std::size_t Pos = 0;
    const std::size_t Size = Text.size();
    auto SkipSpaces = [&] {
        while (Pos < Size && Text[Pos] == ' ')
            ++Pos;
    };
    auto SkipSign = [&] {
        if (Pos < Size && (Text[Pos] == '+' || Text[Pos] == '-')) ++Pos;
    };
    // The mantissa's digits are also gathered into one number while they fit.
    std::uint64_t Mantissa = 0;
    auto SkipDigits = [&](bool Gather) {
        const std::size_t Start = Pos;
        for (; Pos < Size && IsDigit(Text[Pos]); ++Pos) {
            if (Gather) Mantissa = Mantissa * 10 + static_cast<std::uint64_t>(Text[Pos] - '0');
        }
        return Pos - Start;
    };

    SkipSpaces();
    const bool Negative = Pos < Size && Text[Pos] == '-';
    // ReadDecimal reads the number where it stands, except a leading "+" and a separator
    // other than ".".
    const std::size_t Begin = Pos + (Pos < Size && Text[Pos] == '+');
    SkipSign();
    const std::size_t WholeDigits = SkipDigits(true);
    std::size_t FractionDigits = 0;
    std::size_t Separator = std::string::npos;
    if (Pos < Size && Text[Pos] == DecimalSeparator) {
        Separator = Pos++;
        FractionDigits = SkipDigits(true);
    }
    if (WholeDigits + FractionDigits == 0) return std::nullopt;
    bool Exponent = false;
    std::int64_t ExponentValue = 0;  // saturated: only its size against 400 matters
    if (Pos < Size && (Text[Pos] == 'e' || Text[Pos] == 'E')) {
        ++Pos;
        const bool NegativeExponent = Pos < Size && Text[Pos] == '-';
        SkipSign();
        const std::size_t Digits = Pos;
        if (SkipDigits(false) == 0) return std::nullopt;
        for (std::size_t I = Digits; I < Pos && ExponentValue < 100000; ++I)
            ExponentValue = ExponentValue * 10 + (Text[I] - '0');
        if (NegativeExponent) ExponentValue = -ExponentValue;
        Exponent = true;
    }
    const std::size_t End = Pos;
    SkipSpaces();
    if (Pos != Size) return std::nullopt;

    if (!Exponent && WholeDigits + FractionDigits <= SignificantDigits) {
        // Every stamp: the digits and the power of ten are exact doubles, so one division
        // rounds correctly, as ReadDecimal would.
        const double Value =
            static_cast<double>(Mantissa) / static_cast<double>(PowersOfTen[FractionDigits]);
        return Negative ? -Value : Value;
    }
    std::string_view Number(Text.data() + Begin, End - Begin);
    std::string Rewritten;
    if (Separator != std::string::npos && DecimalSeparator != '.') {
        Rewritten.assign(Number);
        Rewritten[Separator - Begin] = '.';
        Number = Rewritten;
    }
    double Value = 0;
    const platform::TDecimalRead Parsed = platform::ReadDecimal(Number, Value);
    if (Parsed == platform::TDecimalRead::OutOfRange &&
        IsLargestDoubleRounded(Number, ExponentValue)) {
        // FloatToStr writes the largest doubles rounded up past the largest double: read them back.
        return Negative ? std::numeric_limits<double>::lowest()
                        : std::numeric_limits<double>::max();
    }
    if (Parsed != platform::TDecimalRead::Read) return std::nullopt;
    return Value;
}

}  // namespace marrowgate
