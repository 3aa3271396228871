// Paths and names as text: normal absolute paths, and the names Windows cannot hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace marrowgate::platform {

/// `Path`, absolute, with its first `RootLength` characters as its root ("/", "C:\",
/// "\\server\share\"): the rest's "." and ".." segments resolved and runs of separators
/// collapsed, by the text alone, every other segment kept as it is (a name may end in a dot or a
/// blank). `Separators` are the characters that separate segments; the first joins them. A
/// separator at the end stays; ".." never climbs above the root.
std::string NormalAbsolutePath(std::string_view Path, std::size_t RootLength,
                               std::string_view Separators);

/// The segments of `Path` between the characters of `Separators`, empty ones too: "a//b/" has
/// "a", "", "b" and "".
std::vector<std::string_view> PathSegments(std::string_view Path, std::string_view Separators);

/// Why a system's file tools cannot take a name, as a value for the user's texts to word.
enum class TNameFaultKind {
    nfNone,
    nfEmpty,       ///< a name holds at least one character
    nfFolderName,  ///< "." or "..", which name folders already: `Detail` is the name
    nfCharacter,   ///< a character no name may hold: `Detail` is the character
    nfDevice,      ///< a name Windows keeps for a device: `Detail` is the device, lower case
    nfDroppedEnd,  ///< a dot or a blank at the end, which Windows drops
};
struct TNameFault {
    TNameFaultKind Kind = TNameFaultKind::nfNone;
    std::string Detail;
    explicit operator bool() const { return Kind != TNameFaultKind::nfNone; }
    bool operator==(const TNameFault&) const = default;
};

/// Why Windows cannot hold a file or folder named `Name`; none when it can. A name the system
/// keeps for a device ("aux", "com1", ...), with any extension, opens the device instead; a dot
/// or a blank at its end is dropped; some characters it does not allow at all.
TNameFault WindowsNameFault(std::string_view Name);

}  // namespace marrowgate::platform
