// What both systems share of reading their USB devices.
#include "platform/UsbDevices.h"

#include <cstdlib>

#include "platform/AsciiText.h"

namespace marrowgate::platform {

namespace {

/// The four hexadecimal digits after `Key` in `Id` ("VID_0451"), ended by "&", "\" or the end.
std::optional<std::uint16_t> HexField(std::string_view Id, std::string_view Key) {
    std::size_t At = Id.find(Key);
    while (At != std::string_view::npos && At > 0 && Id[At - 1] != '&')
        At = Id.find(Key, At + 1);
    if (At == std::string_view::npos) return std::nullopt;
    const std::string_view Digits = Id.substr(At + Key.size(), 4);
    const std::size_t End = At + Key.size() + 4;
    if (Digits.size() != 4 || (End < Id.size() && Id[End] != '&' && Id[End] != '\\'))
        return std::nullopt;
    std::uint16_t Value = 0;
    for (const char C : Digits) {
        const int Digit = C >= '0' && C <= '9' ? C - '0' : C >= 'A' && C <= 'F' ? C - 'A' + 10 : -1;
        if (Digit < 0) return std::nullopt;
        Value = static_cast<std::uint16_t>(Value * 16 + Digit);
    }
    return Value;
}

}  // namespace

std::string SystemRoot() {
    const char* Root = std::getenv("MARROWGATE_SYSTEM_ROOT");
    return Root != nullptr && Root[0] != '\0' ? Root : "/";
}

std::optional<std::pair<std::uint16_t, std::uint16_t>> UsbIdsOfHardwareId(std::string_view Id) {
    const std::string Upper = AsciiUpper(Id);
    if (!std::string_view(Upper).starts_with("USB\\")) return std::nullopt;
    const std::string_view Rest = std::string_view(Upper).substr(4);
    const auto Vendor = HexField(Rest, "VID_");
    const auto Product = HexField(Rest, "PID_");
    if (!Vendor || !Product) return std::nullopt;
    return std::pair{*Vendor, *Product};
}

}  // namespace marrowgate::platform
