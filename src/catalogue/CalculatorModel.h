// The 68k calculators a distribution serves, and which of its files each one takes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marrowgate {

/// A calculator model. The TI-89 Titanium takes the TI-89's files; the Voyage 200 runs the
/// TI-92 Plus's programs too.
enum TModel : std::uint8_t { mdTi89, mdTi89Titanium, mdTi92Plus, mdVoyage200 };

/// A model as the link program and the command line name it, and as the user knows it.
struct TModelNames {
    TModel Model;
    const char* Name;
    const char* Caption;
};
inline constexpr TModelNames ModelTable[] = {{mdTi89, "ti89", "TI-89"},
                                             {mdTi89Titanium, "ti89t", "TI-89 Titanium"},
                                             {mdTi92Plus, "ti92+", "TI-92 Plus"},
                                             {mdVoyage200, "v200", "Voyage 200"}};

const char* ModelName(TModel Model);
const char* ModelCaption(TModel Model);
/// The model `Name` names ("ti89", "TI92+", ...), matched without regard to case.
std::optional<TModel> ModelNamed(std::string_view Name);

/// The families of calculator files, by the first two letters of their extensions.
enum TFileFamily : std::uint8_t { ffTi89 = 1, ffTi92Plus = 2, ffVoyage200 = 4 };
/// The family of the file named `FileName`; 0 for no calculator file.
std::uint8_t FileFamilyOf(std::string_view FileName);
/// The families whose files `Model` takes (a sum of TFileFamily).
std::uint8_t FamiliesTaken(TModel Model);
/// The model that takes files of `Family` as its own: TI-89, TI-92 Plus, Voyage 200.
TModel ModelOfFamily(TFileFamily Family);
/// The models whose files a set of families (`Families`, a sum of TFileFamily) holds, by their
/// families: a TI-89 (with the Titanium), a TI-92 Plus, a Voyage 200 (which takes TI-92 Plus
/// files as well).
std::vector<TModel> ModelsServed(std::uint8_t Families);
/// Whether the model takes the TI-89's files (the TI-89 and the TI-89 Titanium).
bool TakesTi89Files(TModel Model);
/// The model whose files `Calculator` takes: the TI-89 for a TI-89 Titanium, else itself.
TModel FilesModel(TModel Calculator);
/// The calculators that take the files of `Files` (a TI-89 Titanium those of a TI-89).
std::vector<TModel> CalculatorsTaking(TModel Files);
/// The calculator to read a distribution for, where the user wants `Wanted` and its files are
/// of `Families`: `Wanted` where the distribution serves it (or serves no other model), else
/// the first model it serves. A TI-89-only distribution is always read for a TI-89.
TModel ServedCalculator(TModel Wanted, std::uint8_t Families);

/// The calculator files of each family: TI-89, TI-92 Plus, Voyage 200.
inline constexpr const char* FamilyPatterns[] = {"*.89?", "*.9x?", "*.v2?"};

/// The patterns of the calculator files of `Model`: "*.89?" for a TI-89, "*.9x?" for a TI-92
/// Plus, "*.v2?" then "*.9x?" for a Voyage 200 (which takes a TI-92 Plus file for a variable a
/// package holds no Voyage 200 file of).
std::vector<std::string> CalculatorFilePatterns(TModel Model);

}  // namespace marrowgate
