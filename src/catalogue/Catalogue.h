// The package catalogue: a distribution's two trees scanned into packages, and their totals.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/CalculatorModel.h"
#include "catalogue/Package.h"
#include "catalogue/Progress.h"
#include "catalogue/Store.h"
#include "platform/FileSystem.h"

namespace marrowgate {

inline constexpr const char* RequiredPackagesFolder = "Required Packages";
inline constexpr const char* AdditionalPackagesFolder = "Additional Packages";
/// The file whose presence makes a folder a distribution.
inline constexpr const char* ReadmeFileName = "Readme.txt";

/// True when `Folder` holds "Readme.txt" (spelt in any case): a distribution to install from.
bool IsDistributionFolder(platform::TFileSystem& Files, const std::string& Folder);

/// Whether `Entry` is a link to a folder that lies in one of `Trees` (package trees, as
/// CanonicalFolder gives them): the scan does not follow it, as that folder is scanned under its
/// own name, and a link to a folder above it would be a loop.
bool IntoTrees(platform::TFileSystem& Files, const TFileReference& Entry,
               const std::vector<std::optional<std::string>>& Trees);

/// Rebuilds `Packages` from the two package trees of `Source`: every package of "Required
/// Packages", then every package of "Additional Packages", each tree breadth first. A folder
/// with subfolders is a group, one without is a package. A link to a folder in the trees is not
/// followed (IntoTrees), nor one leading out of the distribution. The state of each package comes
/// from its stamp in `Store`. An error that escapes (none is expected) leaves the packages found so
/// far. `Progress`, when given, is told of every folder entered. A package's calculator files are
/// those of `Model` (CalculatorFilePatterns); with no model, those of every model (for the
/// author's check). Returns the families of calculator files the package folders hold (a sum of
/// TFileFamily), whatever the model.
std::uint8_t ScanPackages(TPackages& Packages, const std::string& Source,
                          platform::TFileSystem& Files, TStore& Store,
                          TProgress* Progress = nullptr, std::optional<TModel> Model = mdTi89);
/// What a scan for a calculator read: the calculator, and the families of calculator files the
/// distribution holds.
struct TScanned {
    TModel Calculator = mdTi89;
    std::uint8_t Families = 0;
};
/// ScanPackages for the calculator the user wants, or, where the distribution does not serve
/// it, for the one ServedCalculator picks instead.
TScanned ScanPackagesFor(TPackages& Packages, const std::string& Source,
                         platform::TFileSystem& Files, TStore& Store, TProgress* Progress,
                         TModel Wanted);

/// Where the staging folder the store remembers is gone (an archiver's temporary folder that it
/// deleted, say), the packages recorded as installed whose files did not reach the calculator
/// from there are offered again as new: their files are nowhere. Nothing changes where the
/// folder is there, or where the store cannot say.
void OfferAgainWhatVanished(TPackages& Packages, TStore& Store, platform::TFileSystem& Files);

/// Selected, and new or changed: the stamp and the newest file time fall into different
/// thousandths of a day.
bool NeedsInstall(const TFilePackage& P);
/// Installed and no longer selected.
bool NeedsRemoval(const TFilePackage& P);
/// Selected, with files, and what its files are now (the stamp a transfer records for it) did
/// not reach the calculator from here: no sent stamp, or one in another thousandth of a day.
bool NeedsSending(const TFilePackage& P);
/// What Finish stages: every package with `Reinstall`, else those that need installing, and
/// when sending, those that need sending.
bool Staged(const TFilePackage& P, bool Reinstall, bool Sending);
/// Packages are ticked, and none of them needs installing: a transfer copies nothing (unless
/// asked to reinstall).
bool AllTickedUnchanged(const TPackages& Packages);
/// A package's state in a word: "new", "changed", "installed", "declined", or "remove" (installed,
/// now unticked).
std::string StateWord(const TFilePackage& P);
/// Sum of Size over the selected packages, with 32-bit wrap-around.
std::int32_t SelectedBytes(const TPackages& Packages);
/// Size of the selected packages that are not installed minus size of the installed packages
/// that are not selected, with 32-bit wrap-around; may be zero or negative.
std::int32_t AdditionalBytes(const TPackages& Packages);

}  // namespace marrowgate
