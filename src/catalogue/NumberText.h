// Numbers as the install stamps are written and read: the general number format.
#pragma once

#include <optional>
#include <string>

namespace marrowgate {

/// `Value` in the general number format: rounded to 15 significant digits, trailing zeros and a
/// bare separator dropped, fixed-point when 1e-4 <= |Value| < 1e15, otherwise "1.5E20" style
/// with no "+" and no leading zeros in the exponent. 0 is "0".
std::string FloatToStr(double Value, char DecimalSeparator);
/// The same text, assigned to `Text`: a loop that formats many numbers keeps one buffer.
void FloatToStr(double Value, char DecimalSeparator, std::string& Text);

/// Parses what FloatToStr writes, and more: leading and trailing spaces, an optional sign,
/// digits with at most one `DecimalSeparator`, an optional exponent (E or e, optional sign,
/// digits). None for any other text: a scan meets a missing stamp for every new package, too
/// often for an exception each.
std::optional<double> TryStrToFloat(const std::string& Text, char DecimalSeparator);

}  // namespace marrowgate
