// The user's cable, port and calculator: known names, and remembered in the store.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalogue/Store.h"

namespace marrowgate {

// What the store remembers of sending, beside the folders.
inline constexpr const char* LinkCableValue = "Link Cable";
inline constexpr const char* LinkPortValue = "Link Port";
inline constexpr const char* CalculatorValue = "Calculator";
inline constexpr const char* SendFilesValue = "Send Files";

/// The cables a TI-89 is linked by, as the link program names them.
inline constexpr const char* LinkCables[] = {"SilverLink", "DirectLink", "BlackLink",
                                             "GrayLink",   "Parallel",   "TiEmu"};
/// The link program's ports, 1 to LinkPortCount.
inline constexpr int LinkPortCount = 4;

/// A calculator as the link program names it and as the user knows it.
struct TCalculatorModel {
    const char* Name;
    const char* Caption;
};
inline constexpr TCalculatorModel CalculatorModels[] = {{"ti89", "TI-89"},
                                                        {"ti89t", "TI-89 Titanium"}};

/// The cable, port and calculator to send through.
struct TLinkChoice {
    std::string Cable = LinkCables[0];
    int Port = 1;
    std::string Calculator = CalculatorModels[0].Name;
    bool operator==(const TLinkChoice&) const = default;
};

/// `Name` as LinkCables spells it, matched without regard to case; nothing when it is none.
std::optional<std::string> KnownCable(std::string_view Name);
/// `Name` as CalculatorModels names it, matched without regard to case; nothing when it is none.
std::optional<std::string> KnownCalculator(std::string_view Name);
/// "3" (or "#3", as the link program writes it) as a port from 1 to LinkPortCount; nothing for
/// anything else.
std::optional<int> PortNumber(std::string_view Text);

/// The choice to start from: the one the user made here before (the store's), else the link
/// program's own, else the first cable on port 1 for a TI-89.
TLinkChoice StartingLinkChoice(TStore& Store, const std::optional<TLinkChoice>& Settings);
/// Remembers the user's choice in the store.
void StoreLinkChoice(TStore& Store, const TLinkChoice& Choice);
/// Whether the user sent the files the last time ("Send Files" is "1"); false until then.
bool SendRemembered(TStore& Store);
void RememberSend(TStore& Store, bool Send);

}  // namespace marrowgate
