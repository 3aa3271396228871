// Text from outside shown as it is, but for the control characters that could drive a terminal.
#pragma once

#include <string>
#include <string_view>

namespace marrowgate::platform {

/// `Text` with its control characters (C0, DEL, C1, and bytes an 8-bit terminal takes for C1
/// controls) escaped as \xNN, so that a name cannot drive a terminal nor break a line of a log.
std::string Printable(std::string_view Text);

}  // namespace marrowgate::platform
