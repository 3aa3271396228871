// A double to and from decimal text, correctly rounded, by the system's own means.
#pragma once

#include <string_view>

namespace marrowgate::platform {

/// `Value` (finite, positive) in scientific notation with `Fraction` digits after the point
/// ("4.50001234567890e+04"), the decimal digits of its exact value correctly rounded, into
/// [Begin, End); returns the end of what was written.
char* WriteScientific(char* Begin, char* End, double Value, int Fraction);

/// How reading a decimal number ended.
enum class TDecimalRead { Read, NotANumber, OutOfRange };

/// Reads `Number` ("-ddd.ddde+x": digits with "." as the point, an exponent or none) whole
/// into `Value`, correctly rounded; OutOfRange (and `Value` unchanged) where no double holds
/// it.
TDecimalRead ReadDecimal(std::string_view Number, double& Value);

}  // namespace marrowgate::platform
