// The user's cable, port and calculator: known names, and remembered in the store.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalogue/CalculatorModel.h"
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

/// The cable, port and calculator to send through. The calculator is also the one whose files
/// the packages are read for (FilesModel).
struct TLinkChoice {
    std::string Cable = LinkCables[0];
    int Port = 1;
    TModel Calculator = mdTi89;
    bool operator==(const TLinkChoice&) const = default;
};

/// `Name` as LinkCables spells it, matched without regard to case; nothing when it is none.
std::optional<std::string> KnownCable(std::string_view Name);
/// "3" (or "#3", as the link program writes it) as a port from 1 to LinkPortCount; nothing for
/// anything else.
std::optional<int> PortNumber(std::string_view Text);

/// The choice to start from: the one the user made here before (the store's), else the link
/// program's own, else the first cable on port 1 for a TI-89. The calculator is stored at every
/// install, the cable and port when the user sends.
TLinkChoice StartingLinkChoice(TStore& Store, const std::optional<TLinkChoice>& Settings);
/// Remembers the user's choice in the store.
void StoreLinkChoice(TStore& Store, const TLinkChoice& Choice);
/// Remembers the calculator the packages were installed for.
void StoreCalculator(TStore& Store, TModel Calculator);
/// The calculator the user last installed for (the store's); nothing before the first install.
std::optional<TModel> StoredCalculator(TStore& Store);
/// `Chosen` where it takes the files of `Calculator`'s model (a TI-89 Titanium for a TI-89),
/// else `Calculator`.
TModel CalculatorTakingFilesOf(TModel Calculator, TModel Chosen);
/// Whether the user sent the files the last time ("Send Files" is "1"); false until then.
bool SendRemembered(TStore& Store);
void RememberSend(TStore& Store, bool Send);

}  // namespace marrowgate
