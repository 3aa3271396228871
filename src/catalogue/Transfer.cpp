// The transfer: the staging folder emptied of calculator files, the packages' files copied in.
#include "catalogue/Transfer.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "catalogue/Catalogue.h"
#include "catalogue/ZipDistribution.h"
#include "platform/CaseFold.h"
#include "utils/UtilsDos.h"

namespace marrowgate {

namespace {

/// Whether the folder `Destination` is a package folder of the catalogue or lies inside one,
/// the folders compared as the file system sees them (by identity: a bind mount, a link or
/// another case of a name reach the same folder, and a bind mount of a package tree lies
/// nowhere in the source's own path).
bool InsidePackageFolder(const TPackages& Packages, const std::string& Destination,
                         platform::TFileSystem& Files) {
    std::unordered_set<std::string> Packaged;
    for (const auto& P : Packages) {
        if (std::optional<std::string> Identity = Files.FolderIdentity(P->Directory()))
            Packaged.insert(std::move(*Identity));
    }
    const std::vector<std::string> Chain = FolderChain(Files, Destination);
    return std::any_of(Chain.begin(), Chain.end(),
                       [&](const std::string& Folder) { return Packaged.count(Folder) != 0; });
}

/// Adds the full names of the destination's entries that `Pattern` matches among `Listing`.
void AddFound(const std::vector<platform::TSearchRec>& Listing, const std::string& Pattern,
              platform::TFileSystem& Files, std::vector<std::string>& Paths) {
    TFileReferences Found(Files);
    Found.FindFilesIn(Listing, Pattern, ArchiveAttributes);
    for (int I = 0; I < Found.Count(); ++I)
        Paths.push_back(Found.Items(I).FullName());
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
        Gone.insert(NameOfPath(Path));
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
        const std::string Name = NameOfPath(Copy.To);
        const std::string Folded = platform::FoldCase(Name);
        const auto There = Present.find(Folded);
        if (There != Present.end() && There->second.ReadOnly && There->second.Spelling != Name) {
            Refused.emplace_back("a read-only file of the same name is there: " +
                                 There->second.Spelling);
            continue;
        }
        Refused.emplace_back();
        const bool Free = There == Present.end() && Planned.count(Folded) == 0;
        Requests.push_back({Copy.From, &Copy.File->RecData(), Name, Free, Copy.Patches});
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
        Spellings[platform::FoldCase(NameOfPath(Path))].push_back(NameOfPath(Path));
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

bool StagingInPackageTrees(platform::TFileSystem& Files, const std::string& Source,
                           const std::string& Destination) {
    for (const char* Tree : {RequiredPackagesFolder, AdditionalPackagesFolder}) {
        // Every spelling the scan might take for the tree's name.
        for (const platform::TSearchRec& Entry :
             Files.FindEntries(AddBackslash(Source) + Tree,
                               platform::faDirectory | platform::faHidden | platform::faSysFile)) {
            if ((Entry.Attr & platform::faDirectory) != 0 &&
                LiesWithin(Files, Destination,
                           CanonicalFolder(Files, AddBackslash(Source) + Entry.Name)))
                return true;
        }
    }
    return false;
}

TStagingFault StagingFolderFault(platform::TFileSystem& Files, const std::string& Source,
                                 const std::string& Destination,
                                 const std::optional<std::string>& CacheFolder) {
    if (StagingInPackageTrees(Files, Source, Destination)) return sfInPackageTrees;
    if (LiesInZipCache(Files, Destination, CacheFolder)) return sfInZipCache;
    return sfNone;
}

std::vector<std::string> TTransferReport::CopiedPaths() const {
    std::vector<std::string> Paths;
    Paths.reserve(Copied.size());
    for (const TCopiedFile& File : Copied)
        Paths.push_back(File.To);
    return Paths;
}

bool RecordsStamp(const TFilePackage& P) {
    return !P.Unreadable;
}

TTransferPlan PlanTransfer(const TPackages& Packages, const std::string& Destination,
                           bool Reinstall, platform::TFileSystem& Files,
                           const std::vector<TUnarchived>& Unarchived, bool Sending, TModel Model) {
    TTransferPlan Plan;
    const std::string Target = AddBackslash(Destination);
    Plan.IntoPackageFolder = InsidePackageFolder(Packages, Destination, Files);
    if (!Plan.IntoPackageFolder) {
        // One listing of the destination serves every search of it.
        Plan.Listing = Files.FindEntries(
            Target + "*", platform::faHidden | platform::faSysFile | platform::faDirectory);
        const std::vector<std::string> Patterns = CalculatorFilePatterns(Model);
        for (const std::string& Pattern : Patterns)
            AddFound(Plan.Listing, Target + Pattern, Files, Plan.Delete);
        const std::size_t CalculatorFiles = Plan.Delete.size();
        AddFound(Plan.Listing, Target + platform::TemporaryCopyPattern, Files, Plan.Delete);
        for (const std::string& Pattern : Patterns)
            AddFound(Plan.Listing, Target + Pattern + platform::PartialCopySuffix, Files,
                     Plan.Delete);
        // Ours are the names of the distribution's files, as the file system compares names.
        std::unordered_set<std::string> Ours;
        for (const auto& P : Packages) {
            for (int I = 0; I < P->Count(); ++I)
                Ours.insert(platform::FoldCase(P->Items(I).FileName()));
        }
        for (std::size_t I = 0; I < CalculatorFiles; ++I) {
            if (Ours.count(platform::FoldCase(NameOfPath(Plan.Delete[I]))) == 0)
                Plan.Foreign.push_back(Plan.Delete[I]);
        }
    }
    std::unordered_map<const TFileReference*, std::vector<platform::TBytePatch>> Patches;
    for (const TUnarchived& Mark : Unarchived)
        Patches[Mark.File].push_back({Mark.AttributeAt, static_cast<char>(vaNone)});
    for (const auto& P : Packages) {
        if (!Staged(*P, Reinstall, Sending)) continue;
        for (int I = 0; I < P->Count(); ++I) {
            const TFileReference& File = P->Items(I);
            const auto Marks = Patches.find(&File);
            Plan.Copies.push_back(
                {File.FullName(), Target + File.FileName(), P.get(), &File,
                 Marks == Patches.end() ? std::vector<platform::TBytePatch>() : Marks->second});
        }
    }
    return Plan;
}

TStagingLock::TStagingLock(platform::TFileSystem& Files, const std::string& Destination)
    : Lock_(Files.LockFolder(Destination, std::chrono::seconds(3))) {
    if (!Lock_)
        throw EStagingFolderBusy("Another installation into the staging folder " + Destination +
                                 " is under way. Wait until it has ended, then try again.");
}

TTransferReport StageFiles(const TTransferPlan& Plan, const TPackages& Packages,
                           const std::string& Destination, platform::TFileSystem& Files,
                           TProgress* Progress) {
    TTransferReport Report;
    for (const auto& P : Packages) {
        if (!RecordsStamp(*P)) Report.Unrecorded.insert(P.get());
    }
    try {
        const int Total = static_cast<int>(Plan.Delete.size() + Plan.Copies.size());
        int Done = 0;
        const auto Advance = [&](int Steps = 1) {
            Done += Steps;
            if (Progress != nullptr) Progress->Advance(Done, Total);
        };
        const std::vector<bool> Deleted = Files.DeleteFiles(
            Plan.Delete, [&](std::size_t Now) { Advance(static_cast<int>(Now) - Done); });
        for (std::size_t I = 0; I < Plan.Delete.size(); ++I) {
            if (Deleted[I]) Report.Deleted.push_back(Plan.Delete[I]);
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
                Report.Copied.push_back({Copy.To, Copy.Package});
            } else {
                Report.Failed.push_back({Copy.From, Copy.To, Outcome.Reason});
                Report.Unrecorded.insert(Copy.Package);
            }
        }
        RemoveOtherSpellings(Destination, Present, Report.CopiedPaths(), Files);
    } catch (const std::exception& Error) {
        // What was deleted and copied before is told all the same.
        throw ETransferStopped(Error.what(), std::move(Report));
    }
    return Report;
}

std::string RecordTransfer(TStore& Store, const std::string& Source, const std::string& Destination,
                           const TPackages& Packages,
                           const std::unordered_set<const TFilePackage*>& Unrecorded) {
    Store.WriteAll(Source, Destination, Packages, Unrecorded);
    return Store.Registry().TakeNotice();
}

TTransferReport TransferFiles(const TTransferPlan& Plan, const TPackages& Packages,
                              const std::string& Source, const std::string& Destination,
                              platform::TFileSystem& Files, TStore& Store, TProgress* Progress) {
    // Nothing is deleted or copied when what was done could not be recorded afterwards.
    Store.CheckWritable();
    TTransferReport Report = StageFiles(Plan, Packages, Destination, Files, Progress);
    try {
        Report.StoreNotice =
            RecordTransfer(Store, Source, Destination, Packages, Report.Unrecorded);
    } catch (const std::exception& Error) {
        throw ETransferStopped(Error.what(), std::move(Report));
    }
    return Report;
}

}  // namespace marrowgate
