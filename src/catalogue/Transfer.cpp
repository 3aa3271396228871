#include "catalogue/Transfer.h"

#include <unordered_map>
#include <unordered_set>

#include "catalogue/Catalogue.h"
#include "platform/CaseFold.h"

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

std::string NameOf(const std::string& Path) {
    return Path.substr(Path.find_last_of(platform::PathNameDelimiters) + 1);
}

/// The names in the staging folder, by their case-folded form: one spelling each, and whether
/// that file is read-only.
struct TStagedName {
    std::string Spelling;
    bool ReadOnly = false;
};
using TStagedNames = std::unordered_map<std::string, TStagedName>;

/// What is left in the destination of its listing once the deleted files are gone.
TStagedNames Remaining(const std::vector<platform::TSearchRec>& Listing,
                       const std::vector<std::string>& Deleted) {
    std::unordered_set<std::string> Gone;
    for (const std::string& Path : Deleted)
        Gone.insert(NameOf(Path));
    TStagedNames Names;
    for (const platform::TSearchRec& Entry : Listing) {
        if (Gone.count(Entry.Name) != 0) continue;
        Names[platform::FoldCase(Entry.Name)] = {Entry.Name,
                                                 (Entry.Attr & platform::faReadOnly) != 0};
    }
    return Names;
}

/// The copies of the plan as requests to the file system, each knowing whether its name is free
/// in the destination, and for each copy why it is refused without trying, if it is: into a
/// package folder nothing is copied, and a copy whose name another spelling holds read-only
/// fails, as it would on Windows, where both spellings are one file.
void MakeRequests(const TTransferPlan& Plan, const TStagedNames& Present,
                  std::vector<platform::TCopyRequest>& Requests,
                  std::vector<std::optional<std::string>>& Refused) {
    std::unordered_set<std::string> Planned;
    for (const TPlannedCopy& Copy : Plan.Copies) {
        if (Plan.IntoPackageFolder) {
            Refused.emplace_back("the destination is a package folder");
            continue;
        }
        const std::string Name = NameOf(Copy.To);
        const std::string Folded = platform::FoldCase(Name);
        const auto There = Present.find(Folded);
        if (There != Present.end() && There->second.ReadOnly && There->second.Spelling != Name) {
            Refused.emplace_back("a read-only file of the same name is there: " +
                                 There->second.Spelling);
            continue;
        }
        Refused.emplace_back();
        const bool Free = There == Present.end() && Planned.count(Folded) == 0;
        Requests.push_back({Copy.From, &Copy.File->RecData(), Name, Free});
        Planned.insert(Folded);
    }
}

/// Leaves one file for each name that copies and what was there spell in more than one case:
/// the last one copied. Where the file system does not tell those spellings apart they are one
/// file already, and nothing is deleted.
void RemoveOtherSpellings(const std::string& Destination, const TStagedNames& Present,
                          const std::vector<std::string>& Copied, platform::TFileSystem& Files) {
    std::unordered_map<std::string, std::vector<std::string>> Spellings;
    for (const auto& [Folded, Name] : Present)
        Spellings[Folded].push_back(Name.Spelling);
    for (const std::string& Path : Copied)
        Spellings[platform::FoldCase(NameOf(Path))].push_back(NameOf(Path));
    const std::string Folder = AddBackslash(Destination);
    for (auto& [Folded, Names] : Spellings) {
        if (Names.size() < 2) continue;
        const std::string& Winner = Names.back();  // the last one copied
        const auto Identity = Files.FolderIdentity(Folder + Winner);
        for (const std::string& Other : Names) {
            if (Other != Winner && Identity && Identity != Files.FolderIdentity(Folder + Other))
                Files.DeleteFile(Folder + Other);
        }
    }
}

}  // namespace

bool StagingInsideDistribution(platform::TFileSystem& Files, const std::string& Source,
                               const std::string& Destination) {
    return LiesWithin(Files, Destination, CanonicalFolder(Files, Source));
}

std::vector<std::string> CalculatorFilesDeleted(const TTransferPlan& Plan) {
    std::vector<std::string> Files;
    for (const std::string& Path : Plan.Delete) {
        if (!Path.ends_with(platform::PartialCopySuffix)) Files.push_back(Path);
    }
    return Files;
}

bool RecordsStamp(const TFilePackage& P) {
    return !P.Unreadable;
}

TTransferPlan PlanTransfer(const TPackages& Packages, const std::string& Source,
                           const std::string& Destination, bool Reinstall,
                           platform::TFileSystem& Files) {
    TTransferPlan Plan;
    const std::string Target = AddBackslash(Destination);
    Plan.IntoPackageFolder = InsidePackageFolder(Packages, Source, Destination, Files);
    if (!Plan.IntoPackageFolder) {
        // One listing of the destination serves every search of it.
        Plan.Listing = Files.FindEntries(
            Target + "*", platform::faHidden | platform::faSysFile | platform::faDirectory);
        AddFound(Plan.Listing, Target + CalculatorFilePattern, Files, Plan.Delete);
        AddFound(Plan.Listing, Target + platform::TemporaryCopyPattern, Files, Plan.Delete);
        AddFound(Plan.Listing, Target + CalculatorFilePattern + platform::PartialCopySuffix, Files,
                 Plan.Delete);
    }
    for (const auto& P : Packages) {
        if (!Reinstall && !NeedsInstall(*P)) continue;
        for (int I = 0; I < P->Count(); ++I) {
            const TFileReference& File = P->Items(I);
            Plan.Copies.push_back({File.FullName(), Target + File.FileName(), P.get(), &File});
        }
    }
    return Plan;
}

TTransferReport TransferFiles(const TPackages& Packages, const std::string& Source,
                              const std::string& Destination, bool Reinstall,
                              platform::TFileSystem& Files, TStore& Store, TProgress* Progress) {
    const TTransferPlan Plan = PlanTransfer(Packages, Source, Destination, Reinstall, Files);
    // Nothing is deleted or copied when what was done could not be recorded afterwards.
    Store.CheckWritable();

    TTransferReport Report;
    const int Total = static_cast<int>(Plan.Delete.size() + Plan.Copies.size());
    int Done = 0;
    const auto Advance = [&](int Steps = 1) {
        Done += Steps;
        if (Progress != nullptr) Progress->Advance(Done, Total);
    };
    for (const std::string& Path : Plan.Delete) {
        if (Files.DeleteFile(Path)) Report.Deleted.push_back(Path);
        Advance();
    }

    std::unordered_set<const TFilePackage*> Unrecorded;
    for (const auto& P : Packages) {
        if (!RecordsStamp(*P)) Unrecorded.insert(P.get());
    }
    const TStagedNames Present = Remaining(Plan.Listing, Report.Deleted);
    std::vector<platform::TCopyRequest> Requests;
    std::vector<std::optional<std::string>> Refused;
    MakeRequests(Plan, Present, Requests, Refused);
    std::size_t CopiedSoFar = 0;
    const std::vector<platform::TCopyOutcome> Outcomes =
        Requests.empty() ? std::vector<platform::TCopyOutcome>()
                         : Files.CopyFiles(Destination, Requests, [&](std::size_t Now) {
                               Advance(static_cast<int>(Now - CopiedSoFar));
                               CopiedSoFar = Now;
                           });
    for (std::size_t I = 0, Request = 0; I < Plan.Copies.size(); ++I) {
        const TPlannedCopy& Copy = Plan.Copies[I];
        if (Refused[I]) Advance();
        const platform::TCopyOutcome Outcome =
            Refused[I] ? platform::TCopyOutcome{false, *Refused[I]} : Outcomes[Request++];
        if (Outcome) {
            Report.Copied.push_back(Copy.To);
        } else {
            Report.Failed.push_back({Copy.From, Copy.To, Outcome.Reason});
            Unrecorded.insert(Copy.Package);
        }
    }
    RemoveOtherSpellings(Destination, Present, Report.Copied, Files);

    try {
        Store.WriteAll(Source, Destination, Packages, Unrecorded);
    } catch (const std::exception& Error) {
        throw ETransferStopped(Error.what(), std::move(Report));
    }
    Report.StoreNotice = Store.Registry().TakeNotice();
    return Report;
}

}  // namespace marrowgate
