// A double to and from decimal text, by MinGW's C99 conversions, which round exactly: the C++
// library's would add a hundred and fifty kilobytes of tables to the setup program.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/DecimalConversion.h"

namespace marrowgate::platform {

char* WriteScientific(char* Begin, char* End, double Value, int Fraction) {
    const int Written =
        std::snprintf(Begin, static_cast<std::size_t>(End - Begin), "%.*e", Fraction, Value);
    return Written < 0 || Begin + Written >= End ? Begin : Begin + Written;
}

TDecimalRead ReadDecimal(std::string_view Number, double& Value) {
    // The programs keep the C locale, whose point is ".".
    const std::string Text(Number);
    char* End = nullptr;
    errno = 0;
    const double Read = std::strtod(Text.c_str(), &End);
    if (Text.empty() || End != Text.c_str() + Text.size()) return TDecimalRead::NotANumber;
    // Too large, or too small for even the smallest subnormal: as std::from_chars, nothing.
    if (errno == ERANGE && (std::isinf(Read) || Read == 0)) return TDecimalRead::OutOfRange;
    Value = Read;
    return TDecimalRead::Read;
}

}  // namespace marrowgate::platform
