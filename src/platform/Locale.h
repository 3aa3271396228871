// The user's locale: its decimal separator.
#pragma once

namespace marrowgate::platform {

/// The decimal separator of the user's locale; '.' when it is unset or unknown.
char DecimalSeparator();

}  // namespace marrowgate::platform
