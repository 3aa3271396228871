#include "catalogue/NumberText.h"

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

[[noreturn]] void NotANumber(const std::string& Text) {
    throw EConvertError("'" + Text + "' is not a valid floating point value");
}

}  // namespace

std::string FloatToStr(double Value, char DecimalSeparator) {
    if (std::isnan(Value)) return "NAN";
    if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
    if (Value == 0) return "0";

    // d.ddddddddddddddde[+-]xx, rounded to 15 significant digits.
    char Buffer[64];
    const auto Written = std::to_chars(Buffer, Buffer + sizeof Buffer, Value,
                                       std::chars_format::scientific, SignificantDigits - 1);
    const std::string Scientific(Buffer, Written.ptr);
    const bool Negative = Scientific[0] == '-';
    const std::size_t E = Scientific.find('e');
    std::string Digits;
    for (std::size_t I = Negative ? 1 : 0; I < E; ++I) {
        if (IsDigit(Scientific[I])) Digits += Scientific[I];
    }
    const int Exponent = std::atoi(Scientific.c_str() + E + 1);
    while (Digits.size() > 1 && Digits.back() == '0')
        Digits.pop_back();

    std::string Result = Negative ? "-" : "";
    if (Exponent >= -4 && Exponent < SignificantDigits) {
        if (Exponent < 0) {
            Result +=
                std::string("0") + DecimalSeparator + std::string(-Exponent - 1, '0') + Digits;
        } else {
            const std::size_t Whole = static_cast<std::size_t>(Exponent) + 1;
            if (Digits.size() <= Whole) {
                Result += Digits + std::string(Whole - Digits.size(), '0');
            } else {
                Result += Digits.substr(0, Whole) + DecimalSeparator + Digits.substr(Whole);
            }
        }
        return Result;
    }
    Result += Digits.substr(0, 1);
    if (Digits.size() > 1) Result += DecimalSeparator + Digits.substr(1);
    return Result + "E" + std::to_string(Exponent);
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
