// What scan, lists and install read: the distribution, the staging folder and the catalogue.
#pragma once

#include <string>
#include <vector>

#include "catalogue/Package.h"
#include "catalogue/Store.h"
#include "catalogue/VariableLists.h"
#include "cli/Context.h"
#include "cli/Options.h"

namespace marrowgate {

/// What scan, lists and install work on: the distribution, the staging folder where the
/// command takes one, the store and the catalogue with the options' choices applied.
struct TCatalogueInputs {
    std::string Source;
    std::string Destination;
    /// The staging folder does not exist yet, but its parent does: install makes it.
    bool DestinationToMake = false;
    TStore Store;
    TPackages Packages;
    /// The calculator the packages were read for: --model's, else the one last installed for
    /// where the distribution serves it (ScanPackagesFor).
    TModel Calculator = mdTi89;
    /// The families of calculator files the distribution holds (a sum of TFileFamily).
    std::uint8_t Families = 0;
};

/// The distribution folder SOURCE names: the folder itself, or, for a zip, the folder of the
/// cache it is extracted to (and the cache's other folders, but the stored source, removed).
/// Throws EZipError for a zip refused.
std::string SourceFolder(const std::string& Argument, TCommandLineContext& Context);

/// Reads the distribution the options name (and checks the staging folder, for install: it
/// exists, or its parent does); throws EUsageError for a folder that is not one.
TCatalogueInputs LoadCatalogue(const TOptions& Parsed, TCommandLineContext& Context);

/// Both lists of variables, sorted as the wizard sorts them.
struct TVariableLists {
    std::vector<std::string> Delete, NoArchive;
    /// The archive marks the staged copies clear: the variables the no-archive list names.
    std::vector<TUnarchived> Unarchived;
};
TVariableLists BuildLists(const TCatalogueInputs& In, platform::TFileSystem& Files);

/// Both lists under the captions of the wizard's last page.
void PrintListsText(std::ostream& Out, const TVariableLists& Lists);

}  // namespace marrowgate
