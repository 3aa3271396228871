// What scan, lists and install read: the distribution, the staging folder and the catalogue.
#include "cli/CatalogueInputs.h"

#include "catalogue/Catalogue.h"
#include "catalogue/Transfer.h"
#include "catalogue/VariableLists.h"
#include "catalogue/ZipDistribution.h"
#include "cli/TextOutput.h"
#include "link/LinkChoice.h"
#include "wizard/FormDesign.h"
#include "wizard/TextOrder.h"
#include "wizard/Texts.h"

namespace marrowgate {

namespace {

std::vector<std::string> Sorted(std::vector<std::string> List) {
    SortAsTheWizardDoes(List);
    return List;
}

}  // namespace

std::string SourceFolder(const std::string& Argument, TCommandLineContext& Context) {
    platform::TFileSystem& Files = Context.Files;
    const std::string Path = NormalFolderPath(Files, Argument);
    if (!IsZipFile(Files, Path)) return Path;
    if (!Context.CacheFolder)
        throw EUsageError("no cache folder to open the zip in (HOME is not set): " + Argument);
    TStore Store(Context.Registry, Context.DecimalSeparator);
    return OpenZipDistribution(Path, *Context.CacheFolder, Store, Files);
}

TCatalogueInputs LoadCatalogue(const TOptions& Parsed, TCommandLineContext& Context) {
    platform::TFileSystem& Files = Context.Files;
    TCatalogueInputs In{SourceFolder(Parsed.Folders[0], Context),
                        {},
                        false,
                        TStore(Context.Registry, Context.DecimalSeparator),
                        {}};
    if (!IsDistributionFolder(Files, In.Source)) {
        throw EUsageError("not a distribution folder (no Readme.txt): " + Parsed.Folders[0]);
    }
    if (Parsed.Folders.size() > 1) {
        In.Destination = NormalFolderPath(Files, Parsed.Folders[1]);
        if (!Files.DirectoryExists(In.Destination)) {
            const std::size_t Cut = In.Destination.find_last_of(platform::PathDelimiter);
            const std::string Parent = In.Destination.substr(0, Cut == 0 ? 1 : Cut);
            if (Cut == std::string::npos || !Files.DirectoryExists(Parent))
                throw EUsageError("no such folder, nor one to make it in: " + Parsed.Folders[1]);
            // New Folder's rule: "NUL" on Windows is the device, not a folder to stage into.
            const std::string Name = In.Destination.substr(Cut + 1);
            if (const platform::TNameFault Fault = Files.NameFault(Name))
                throw EUsageError(NewFolderNameText(Name, Fault));
            In.DestinationToMake = true;
        }
        switch (StagingFolderFault(Files, In.Source, In.Destination, Context.CacheFolder)) {
            case sfInPackageTrees:
                throw EUsageError(
                    "the staging folder may not be a package folder of the distribution or lie "
                    "inside one: " +
                    Parsed.Folders[1]);
            case sfInZipCache:
                throw EUsageError(
                    "the staging folder may not lie where zips are extracted, which is replaced "
                    "when a zip is opened again: " +
                    Parsed.Folders[1]);
            case sfNone:
                break;
        }
    }
    {
        const std::unique_ptr<TProgress> Progress =
            TerminalProgressFor(Parsed.Quiet, Context, LookingForPackagesText);
        if (Parsed.Model) {
            In.Calculator = *Parsed.Model;
            In.Families = ScanPackages(In.Packages, In.Source, Files, In.Store, Progress.get(),
                                       In.Calculator);
        } else {
            const TScanned Scanned =
                ScanPackagesFor(In.Packages, In.Source, Files, In.Store, Progress.get(),
                                StoredCalculator(In.Store).value_or(mdTi89));
            In.Calculator = Scanned.Calculator;
            In.Families = Scanned.Families;
        }
    }
    OfferAgainWhatVanished(In.Packages, In.Store, Files);
    ApplyChoices(Parsed, In.Packages);
    return In;
}

TVariableLists BuildLists(const TCatalogueInputs& In, platform::TFileSystem& Files) {
    TVariableListsBuilt Lists = BuildVariableLists(In.Source, In.Packages, Files);
    return {Sorted(std::move(Lists.Delete)), Sorted(std::move(Lists.NoArchive.Lines)),
            std::move(Lists.NoArchive.Unarchived)};
}

void PrintListsText(std::ostream& Out, const TVariableLists& Lists) {
    PrintListText(Out, PageDesign::Label9Caption, Lists.Delete);
    PrintListText(Out, PageDesign::Label10Caption, Lists.NoArchive);
}

}  // namespace marrowgate
