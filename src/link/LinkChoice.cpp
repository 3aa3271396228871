#include "link/LinkChoice.h"

#include <vector>

#include "platform/AsciiText.h"

namespace marrowgate {

namespace {

std::string Trimmed(std::string_view Text) {
    const std::size_t First = Text.find_first_not_of(" \t\r");
    if (First == std::string_view::npos) return {};
    const std::size_t Last = Text.find_last_not_of(" \t\r");
    return std::string(Text.substr(First, Last - First + 1));
}

std::vector<std::string_view> Lines(std::string_view Text) {
    std::vector<std::string_view> Parts;
    std::size_t Start = 0;
    for (std::size_t End; (End = Text.find('\n', Start)) != std::string_view::npos; Start = End + 1)
        Parts.push_back(Text.substr(Start, End - Start));
    Parts.push_back(Text.substr(Start));
    return Parts;
}

}  // namespace

std::optional<TLinkChoice> ParseLinkSettings(std::string_view Text) {
    std::optional<std::string> Cable;
    std::optional<int> Port;
    TLinkChoice Choice;
    bool InDevice = false;
    for (const std::string_view Raw : Lines(Text)) {
        const std::string Line = Trimmed(Raw);
        if (Line.empty() || Line[0] == '#' || Line[0] == ';') continue;
        if (Line[0] == '[') {
            InDevice = Line == "[DEVICE]";
            continue;
        }
        const std::size_t Equals = Line.find('=');
        if (!InDevice || Equals == std::string::npos) continue;
        const std::string Key = Trimmed(std::string_view(Line).substr(0, Equals));
        const std::string Value = Trimmed(std::string_view(Line).substr(Equals + 1));
        if (Key == "cable_model") Cable = KnownCable(Value);
        if (Key == "cable_port") Port = PortNumber(Value);
        if (Key == "calc_model")
            Choice.Calculator = KnownCalculator(Value).value_or(Choice.Calculator);
    }
    if (!Cable || !Port) return std::nullopt;
    Choice.Cable = *Cable;
    Choice.Port = *Port;
    return Choice;
}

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
