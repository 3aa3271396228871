#include "catalogue/Transfer.h"

#include <unordered_set>

#include "catalogue/Catalogue.h"

namespace marrowgate {

namespace {

/// The package folders of the catalogue, as canonical paths.
std::unordered_set<std::string> PackageFolders(const TPackages& Packages,
                                               platform::TFileSystem& Files) {
    std::unordered_set<std::string> Folders;
    for (const auto& P : Packages) {
        if (std::optional<std::string> Folder = Files.CanonicalPath(P->Directory()))
            Folders.insert(std::move(*Folder));
    }
    return Folders;
}

/// Whether the folder `Destination` is a package folder of the catalogue or lies inside one,
/// compared as canonical paths. Package folders lie inside the source (the scan follows no link
/// out of it), so only a destination inside the source needs the packages' paths resolved.
bool InsidePackageFolder(const TPackages& Packages, const std::string& Source,
                         const std::string& Destination, platform::TFileSystem& Files) {
    const std::optional<std::string> Canonical = Files.CanonicalPath(Destination);
    if (!Canonical || !LiesWithin(Files, *Canonical, CanonicalFolder(Files, Source))) return false;
    std::string Folder = *Canonical;
    const std::unordered_set<std::string> Packaged = PackageFolders(Packages, Files);
    while (!Folder.empty()) {
        if (Packaged.count(Folder) != 0) return true;
        const std::size_t Cut = Folder.find_last_of(platform::PathDelimiter);
        if (Cut == std::string::npos) return false;
        Folder.resize(Cut);
    }
    return false;
}

/// Adds the full names of the destination's entries that `Pattern` matches among `Listing`.
void AddFound(const std::vector<platform::TSearchRec>& Listing, const std::string& Pattern,
              platform::TFileSystem& Files, std::vector<std::string>& Paths) {
    TFileReferences Found(Files);
    Found.FindFilesIn(Listing, Pattern, ArchiveAttributes);
    for (int I = 0; I < Found.Count(); ++I)
        Paths.push_back(Found.Items(I).FullName());
}

}  // namespace

TTransferPlan PlanTransfer(const TPackages& Packages, const std::string& Source,
                           const std::string& Destination, bool Reinstall,
                           platform::TFileSystem& Files) {
    TTransferPlan Plan;
    const std::string Target = AddBackslash(Destination);
    Plan.IntoPackageFolder = InsidePackageFolder(Packages, Source, Destination, Files);
    if (!Plan.IntoPackageFolder) {
        // One listing of the destination serves both searches.
        const auto Listing =
            Files.FindEntries(Target + "*", FileAttributesToAttr(ArchiveAttributes));
        AddFound(Listing, Target + CalculatorFilePattern, Files, Plan.Delete);
        AddFound(Listing, Target + CalculatorFilePattern + platform::PartialCopySuffix, Files,
                 Plan.Delete);
    }
    for (const auto& P : Packages) {
        if (!Reinstall && !NeedsInstall(*P)) continue;
        for (int I = 0; I < P->Count(); ++I) {
            const TFileReference& File = P->Items(I);
            Plan.Copies.push_back({File.FullName(), Target + File.FileName(), P.get()});
        }
    }
    return Plan;
}

TTransferReport TransferFiles(const TPackages& Packages, const std::string& Source,
                              const std::string& Destination, bool Reinstall,
                              platform::TFileSystem& Files, TStore& Store, TProgress* Progress) {
    const TTransferPlan Plan = PlanTransfer(Packages, Source, Destination, Reinstall, Files);
    for (const std::string& Path : Plan.Delete)
        Files.DeleteFile(Path);

    TTransferReport Report;
    std::unordered_set<const TFilePackage*> Incomplete;
    const int Total = static_cast<int>(Plan.Copies.size());
    int Done = 0;
    for (const TPlannedCopy& Copy : Plan.Copies) {
        const platform::TCopyOutcome Outcome =
            Plan.IntoPackageFolder
                ? platform::TCopyOutcome{false, "the destination is a package folder"}
                : Files.CopyFile(Copy.From, Copy.To);
        if (Outcome) {
            Report.Copied.push_back(Copy.To);
        } else {
            Report.Failed.push_back({Copy.From, Copy.To, Outcome.Reason});
            Incomplete.insert(Copy.Package);
        }
        if (Progress != nullptr) Progress->Advance(++Done, Total);
    }

    try {
        Store.WriteAll(Source, Destination, Packages, Incomplete);
    } catch (const std::exception& Error) {
        throw ETransferStopped(Error.what(), std::move(Report));
    }
    return Report;
}

}  // namespace marrowgate
