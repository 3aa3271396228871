// The user's cable, port and calculator: known names, and remembered in the store.
#include "link/LinkChoice.h"

#include "platform/AsciiText.h"

namespace marrowgate {

std::optional<std::string> KnownCable(std::string_view Name) {
    for (const char* Cable : LinkCables) {
        if (platform::AsciiLower(Cable) == platform::AsciiLower(Name)) return Cable;
    }
    return std::nullopt;
}

std::optional<std::string> KnownCalculator(std::string_view Name) {
    for (const TCalculatorModel& Model : CalculatorModels) {
        if (Model.Name == platform::AsciiLower(Name)) return Model.Name;
    }
    return std::nullopt;
}

std::optional<int> PortNumber(std::string_view Text) {
    if (!Text.empty() && Text.front() == '#') Text.remove_prefix(1);
    if (Text.size() != 1 || Text[0] < '1' || Text[0] > '0' + LinkPortCount) return std::nullopt;
    return Text[0] - '0';
}

TLinkChoice StartingLinkChoice(TStore& Store, const std::optional<TLinkChoice>& Settings) {
    const std::optional<std::string> Cable = KnownCable(Store.StoredValue(LinkCableValue));
    const std::optional<int> Port = PortNumber(Store.StoredValue(LinkPortValue));
    if (Cable && Port) {
        return {
            *Cable, *Port,
            KnownCalculator(Store.StoredValue(CalculatorValue)).value_or(CalculatorModels[0].Name)};
    }
    return Settings.value_or(TLinkChoice());
}

void StoreLinkChoice(TStore& Store, const TLinkChoice& Choice) {
    Store.WriteValues({{LinkCableValue, Choice.Cable},
                       {LinkPortValue, std::to_string(Choice.Port)},
                       {CalculatorValue, Choice.Calculator}});
}

bool SendRemembered(TStore& Store) {
    return Store.StoredValue(SendFilesValue) == "1";
}

void RememberSend(TStore& Store, bool Send) {
    Store.WriteValues({{SendFilesValue, Send ? "1" : "0"}});
}

}  // namespace marrowgate
