#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace marrowgate::platform {

/// `Path`, absolute, with its first `RootLength` characters as its root ("/", "C:\",
/// "\\server\share\"): the rest's "." and ".." segments resolved and runs of separators
/// collapsed, by the text alone, every other segment kept as it is (a name may end in a dot or a
/// blank). `Separators` are the characters that separate segments; the first joins them. A
/// separator at the end stays; ".." never climbs above the root.
std::string NormalAbsolutePath(std::string_view Path, std::size_t RootLength,
                               std::string_view Separators);

/// Why Windows cannot hold a file or folder named `Name`; empty when it can. A name the system
/// keeps for a device ("aux", "com1", ...), with any extension, opens the device instead; a dot
/// or a blank at its end is dropped; some characters it does not allow at all.
std::string WindowsNameFault(std::string_view Name);

}  // namespace marrowgate::platform
