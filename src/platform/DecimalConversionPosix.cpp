// A double to and from decimal text, by the C++ library's exact conversions.
#include <charconv>
#include <system_error>

#include "platform/DecimalConversion.h"

namespace marrowgate::platform {

char* WriteScientific(char* Begin, char* End, double Value, int Fraction) {
    return std::to_chars(Begin, End, Value, std::chars_format::scientific, Fraction).ptr;
}

TDecimalRead ReadDecimal(std::string_view Number, double& Value) {
    const char* const Last = Number.data() + Number.size();
    const auto Parsed = std::from_chars(Number.data(), Last, Value);
    if (Parsed.ptr != Last) return TDecimalRead::NotANumber;
    if (Parsed.ec == std::errc::result_out_of_range) return TDecimalRead::OutOfRange;
    return Parsed.ec == std::errc() ? TDecimalRead::Read : TDecimalRead::NotANumber;
}

}  // namespace marrowgate::platform
