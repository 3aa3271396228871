// The 68k calculators a distribution serves, and which of its files each one takes.
#include "catalogue/CalculatorModel.h"

#include "platform/AsciiText.h"

#include <algorithm>

namespace marrowgate {

const char* ModelName(TModel Model) {
    return ModelTable[Model].Name;
}

const char* ModelCaption(TModel Model) {
    return ModelTable[Model].Caption;
}

std::optional<TModel> ModelNamed(std::string_view Name) {
    for (const TModelNames& Entry : ModelTable) {
        if (Entry.Name == platform::AsciiLower(Name)) return Entry.Model;
    }
    return std::nullopt;
}

std::uint8_t FileFamilyOf(std::string_view FileName) {
    // Every name of a listing is asked: no string is made.
    if (FileName.size() < 4 || FileName[FileName.size() - 4] != '.') return 0;
    const char First = platform::AsciiLowerChar(FileName[FileName.size() - 3]);
    const char Second = platform::AsciiLowerChar(FileName[FileName.size() - 2]);
    if (First == '8' && Second == '9') return ffTi89;
    if (First == '9' && Second == 'x') return ffTi92Plus;
    if (First == 'v' && Second == '2') return ffVoyage200;
    return 0;
}

std::uint8_t FamiliesTaken(TModel Model) {
    switch (Model) {
        case mdTi92Plus:
            return ffTi92Plus;
        case mdVoyage200:
            return ffVoyage200 | ffTi92Plus;
        case mdTi89:
        case mdTi89Titanium:
            break;
    }
    return ffTi89;
}

TModel ModelOfFamily(TFileFamily Family) {
    switch (Family) {
        case ffTi92Plus:
            return mdTi92Plus;
        case ffVoyage200:
            return mdVoyage200;
        case ffTi89:
            break;
    }
    return mdTi89;
}

std::vector<TModel> ModelsServed(std::uint8_t Families) {
    std::vector<TModel> Served;
    if ((Families & ffTi89) != 0) Served.push_back(mdTi89);
    if ((Families & ffTi92Plus) != 0) Served.push_back(mdTi92Plus);
    if ((Families & (ffVoyage200 | ffTi92Plus)) != 0) Served.push_back(mdVoyage200);
    return Served;
}

bool TakesTi89Files(TModel Model) {
    return Model == mdTi89 || Model == mdTi89Titanium;
}

TModel FilesModel(TModel Calculator) {
    return TakesTi89Files(Calculator) ? mdTi89 : Calculator;
}

std::vector<TModel> CalculatorsTaking(TModel Files) {
    if (TakesTi89Files(Files)) return {mdTi89, mdTi89Titanium};
    return {Files};
}

TModel ServedCalculator(TModel Wanted, std::uint8_t Families) {
    const std::vector<TModel> Served = ModelsServed(Families);
    if (Served.empty()) return TakesTi89Files(Wanted) ? Wanted : mdTi89;
    if (std::find(Served.begin(), Served.end(), FilesModel(Wanted)) != Served.end()) return Wanted;
    return Served.front();
}

std::vector<std::string> CalculatorFilePatterns(TModel Model) {
    switch (Model) {
        case mdTi92Plus:
            return {FamilyPatterns[1]};
        case mdVoyage200:
            return {FamilyPatterns[2], FamilyPatterns[1]};
        case mdTi89:
        case mdTi89Titanium:
            break;
    }
    return {FamilyPatterns[0]};
}

}  // namespace marrowgate
