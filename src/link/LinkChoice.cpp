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

std::optional<int> PortNumber(std::string_view Text) {
    if (!Text.empty() && Text.front() == '#') Text.remove_prefix(1);
    if (Text.size() != 1 || Text[0] < '1' || Text[0] > '0' + LinkPortCount) return std::nullopt;
    return Text[0] - '0';
}

TLinkChoice StartingLinkChoice(TStore& Store, const std::optional<TLinkChoice>& Settings) {
    TLinkChoice Choice = Settings.value_or(TLinkChoice());
    const std::optional<std::string> Cable = KnownCable(Store.StoredValue(LinkCableValue));
    const std::optional<int> Port = PortNumber(Store.StoredValue(LinkPortValue));
    if (Cable && Port) {
        Choice.Cable = *Cable;
        Choice.Port = *Port;
    }
    Choice.Calculator = ModelNamed(Store.StoredValue(CalculatorValue)).value_or(Choice.Calculator);
    return Choice;
}

void StoreLinkChoice(TStore& Store, const TLinkChoice& Choice) {
    Store.WriteValues({{LinkCableValue, Choice.Cable},
                       {LinkPortValue, std::to_string(Choice.Port)},
                       {CalculatorValue, ModelName(Choice.Calculator)}});
}

void StoreCalculator(TStore& Store, TModel Calculator) {
    Store.WriteValues({{CalculatorValue, ModelName(Calculator)}});
}

std::optional<TModel> StoredCalculator(TStore& Store) {
    return ModelNamed(Store.StoredValue(CalculatorValue));
}

TModel CalculatorTakingFilesOf(TModel Calculator, TModel Chosen) {
    return FilesModel(Chosen) == FilesModel(Calculator) ? Chosen : Calculator;
}

bool SendRemembered(TStore& Store) {
    return Store.StoredValue(SendFilesValue) == "1";
}

void RememberSend(TStore& Store, bool Send) {
    Store.WriteValues({{SendFilesValue, Send ? "1" : "0"}});
}

}  // namespace marrowgate
