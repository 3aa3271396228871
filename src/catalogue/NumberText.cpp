#include "catalogue/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/Errors.h"

namespace marrowgate {

namespace {

constexpr int SignificantDigits = 15;

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

/// A positive number as its significant digits (no trailing zeros) and the power of ten of the
/// first one.
struct Decimal {
    std::string Digits;
    int Exponent = 0;
};

/// Reads "d.ddde[+-]x", what std::to_chars writes in scientific format for a positive number.
Decimal ReadScientific(const char* Begin, const char* End) {
    Decimal Result;
    const char* E = std::find(Begin, End, 'e');
    for (const char* C = Begin; C < E; ++C) {
        if (IsDigit(*C)) Result.Digits += *C;
    }
    std::from_chars(E + 1 + (E[1] == '+'), End, Result.Exponent);
    return Result;
}

/// `Magnitude` rounded to 15 significant digits, as the decimal digits of its exact value round.
Decimal RoundedDecimal(double Magnitude) {
    char Buffer[64];
    const auto Written = std::to_chars(Buffer, Buffer + sizeof Buffer, Magnitude,
                                       std::chars_format::scientific, SignificantDigits - 1);
    Decimal Result = ReadScientific(Buffer, Written.ptr);
    while (Result.Digits.size() > 1 && Result.Digits.back() == '0')
        Result.Digits.pop_back();
    return Result;
}

[[noreturn]] void NotANumber(const std::string& Text) {
    throw EConvertError("'" + Text + "' is not a valid floating point value");
}

}  // namespace

std::string FloatToStr(double Value, char DecimalSeparator) {
    if (std::isnan(Value)) return "NAN";
    if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
    if (Value == 0) return "0";

    const Decimal Rounded = RoundedDecimal(std::fabs(Value));
    const std::string& Digits = Rounded.Digits;
    const int Exponent = Rounded.Exponent;
    std::string Result = Value < 0 ? "-" : "";
    if (Exponent >= -4 && Exponent < SignificantDigits) {
        if (Exponent < 0) {
            Result += '0';
            Result += DecimalSeparator;
            Result.append(static_cast<std::size_t>(-Exponent - 1), '0');
            Result += Digits;
        } else {
            const std::size_t Whole = static_cast<std::size_t>(Exponent) + 1;
            Result.append(Digits, 0, Whole);
            if (Digits.size() <= Whole) {
                Result.append(Whole - Digits.size(), '0');
            } else {
                Result += DecimalSeparator;
                Result.append(Digits, Whole);
            }
        }
        return Result;
    }
    Result += Digits[0];
    if (Digits.size() > 1) {
        Result += DecimalSeparator;
        Result.append(Digits, 1);
    }
    Result += 'E';
    Result += std::to_string(Exponent);
    return Result;
}

double StrToFloat(const std::string& Text, char DecimalSeparator) {
    std::size_t Pos = 0;
    const std::size_t Size = Text.size();
    auto SkipSpaces = [&] {
        while (Pos < Size && Text[Pos] == ' ')
            ++Pos;
    };
    // Rebuilt in the one form std::from_chars reads, whatever the separator.
    std::string Normal;
    auto TakeSign = [&] {
        if (Pos < Size && (Text[Pos] == '+' || Text[Pos] == '-')) {
            if (Text[Pos] == '-') Normal += '-';
            ++Pos;
        }
    };
    auto TakeDigits = [&] {
        const std::size_t Start = Pos;
        while (Pos < Size && IsDigit(Text[Pos]))
            Normal += Text[Pos++];
        return Pos - Start;
    };

    SkipSpaces();
    TakeSign();
    std::size_t MantissaDigits = TakeDigits();
    if (Pos < Size && Text[Pos] == DecimalSeparator) {
        ++Pos;
        Normal += '.';
        MantissaDigits += TakeDigits();
    }
    if (MantissaDigits == 0) NotANumber(Text);
    if (Pos < Size && (Text[Pos] == 'e' || Text[Pos] == 'E')) {
        ++Pos;
        Normal += 'e';
        TakeSign();
        if (TakeDigits() == 0) NotANumber(Text);
    }
    SkipSpaces();
    if (Pos != Size) NotANumber(Text);

    double Value = 0;
    const auto Parsed = std::from_chars(Normal.data(), Normal.data() + Normal.size(), Value);
    if (Parsed.ec != std::errc() || Parsed.ptr != Normal.data() + Normal.size()) NotANumber(Text);
    return Value;
}

}  // namespace marrowgate
