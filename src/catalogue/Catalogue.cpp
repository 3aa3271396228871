// The package catalogue: a distribution's two trees scanned into packages, and their totals.
#include "catalogue/Catalogue.h"

#include "platform/CaseFold.h"
#include "platform/Errors.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <unordered_set>
#include <utility>

namespace marrowgate {

namespace {

/// What one scan carries from folder to folder.
struct TScanContext {
    TPackages& Packages;
    platform::TFileSystem& Files;
    TStore& Store;
    TProgress* Progress;
    /// The source folder's CanonicalFolder: links that lead out of it are not followed.
    std::optional<std::string> SourceInside;
    /// The package trees' CanonicalFolders: a link to a folder in them is not followed (that
    /// folder is scanned under its own name, and a link to a folder above it is a loop).
    std::vector<std::optional<std::string>> Trees;
    /// Folders already entered, by identity, so that links cannot make the scan loop.
    std::unordered_set<std::string> Visited;
    int FoldersEntered = 0;
    /// Whose calculator files the packages hold (every model's: nothing), and the families of
    /// calculator files seen.
    std::optional<TModel> Model = mdTi89;
    std::uint8_t Families = 0;

    bool FirstVisit(const std::string& Folder, const platform::TSearchRec* Record = nullptr) {
        const std::optional<std::string> Identity =
            Record != nullptr && Record->FileId != 0
                ? platform::IdentityText(Record->VolumeId, Record->FileId)
                : Files.FolderIdentity(Folder);
        if (Progress != nullptr) Progress->Advance(++FoldersEntered, 0);
        return !Identity || Visited.insert(*Identity).second;
    }

    /// Whether an entry may be read: anything but a link, and a link that stays in the source.
    bool Followed(const TFileReference& Entry) const {
        return !Entry.RecData().IsLink || LiesWithin(Files, Entry.FullName(), SourceInside);
    }

    /// Drops the entries of `List` that are links leading out of the source.
    void DropLinksOut(TFileReferences& List) const {
        for (int I = List.Count() - 1; I >= 0; --I) {
            if (!Followed(List.Items(I))) List.Delete(I);
        }
    }

    /// Drops the subfolders of `List` that are links leading out of the source or into the
    /// package trees.
    void DropFolderLinks(TFileReferences& List) const {
        for (int I = List.Count() - 1; I >= 0; --I) {
            if (!Followed(List.Items(I)) || IntoTrees(Files, List.Items(I), Trees)) List.Delete(I);
        }
    }
};

/// A package's name from its path below the tree: components joined by "\" on every system.
std::string PackageName(std::string RelativePath) {
    for (char& C : RelativePath) {
        if (C == platform::PathDelimiter) C = '\\';
    }
    return RelativePath;
}

void ReadInitialState(TFilePackage& P, TStampReader& Stamps) {
    std::optional<TDateTime> Stamp;
    try {
        Stamp = Stamps.ReadStamp(P.Name);
    } catch (const platform::ERegistryException&) {
        // a value that is not a string is no stamp either
    }
    if (Stamp) {
        P.InstalledTime = *Stamp;
        P.Installed = P.Selected = *Stamp != 0;
    } else {
        // No usable stamp: the package is new to this machine and offered for installation.
        P.Selected = true;
    }
}

/// The calculator files of the model (for a Voyage 200, a TI-92 Plus file where the package
/// holds no Voyage 200 file of that variable), or of every model.
void FindModelFiles(TFilePackage& P, const std::string& Folder,
                    const std::vector<platform::TSearchRec>& Listing, const TScanContext& Scan) {
    const std::vector<std::string> Patterns =
        Scan.Model ? CalculatorFilePatterns(*Scan.Model)
                   : std::vector<std::string>(std::begin(FamilyPatterns), std::end(FamilyPatterns));
    // Each pattern searched as the clean-up searches it (on Windows, by the system's own search).
    P.FindFilesIn(Listing, AddBackslash(Folder) + Patterns.front(), AllFileAttributes);
    if (Patterns.size() == 1) return;
    std::unordered_set<std::string> Own;  // the variables of a Voyage 200's own files
    if (Scan.Model == mdVoyage200) {
        for (int I = 0; I < P.Count(); ++I)
            Own.insert(platform::FoldCase(FileNameWithoutExt(P.Items(I).FileName())));
    }
    for (std::size_t Next = 1; Next < Patterns.size(); ++Next) {
        TFileReferences Others(Scan.Files);
        Others.FindFilesIn(Listing, AddBackslash(Folder) + Patterns[Next], AllFileAttributes);
        for (int I = 0; I < Others.Count(); ++I) {
            const TFileReference& Other = Others.Items(I);
            if (Own.count(platform::FoldCase(FileNameWithoutExt(Other.FileName()))) == 0)
                P.AddReference(Other.RecData());
        }
    }
}

void AddFiles(TFilePackage& P, const std::string& Folder,
              const std::vector<platform::TSearchRec>& Listing, TScanContext& Scan) {
    for (const platform::TSearchRec& Entry : Listing)
        Scan.Families |= FileFamilyOf(Entry.Name);
    FindModelFiles(P, Folder, Listing, Scan);
    Scan.DropLinksOut(P);
    std::uint32_t Size = 0;
    P.NewestTime = 0;
    for (int I = 0; I < P.Count(); ++I) {
        const TFileReference& File = P.Items(I);
        Size += static_cast<std::uint32_t>(File.FileSize());
        const TDateTime Modified = File.ModificationTime();
        if (P.NewestTime == 0 || Modified > P.NewestTime) P.NewestTime = Modified;
    }
    P.Size = static_cast<std::int32_t>(Size);
}

/// Works the pending folders as a queue: the subfolders of a group join it at the end, packages
/// are appended to the catalogue. A folder worked stays in the list (taking it out would move
/// every folder after it) until the list goes with its tree.
void ScanFolders(TFileReferences& Pending, bool RequiredFlag, TScanContext& Scan) {
    TStampReader Stamps(Scan.Store);
    for (int I = 0; I < Pending.Count(); ++I) {
        const std::string Folder = Pending.Items(I).FullName();
        const std::string RelativePath = Pending.Items(I).FileName();
        if (!Scan.FirstVisit(Folder, &Pending.Items(I).RecData())) continue;
        const std::string Pattern = AddBackslash(Folder) + "*";
        if (Pattern.size() > platform::LongestPath) {
            throw platform::EPathTooLong("The folder " + Folder +
                                         " lies deeper than the system's paths reach (" +
                                         std::to_string(platform::LongestPath) +
                                         " characters): the distribution cannot be read whole");
        }
        // One listing of the folder serves both the search for subfolders and the one for
        // calculator files.
        const auto Listing = Scan.Files.ListEntries(
            Pattern, platform::faDirectory | platform::faHidden | platform::faSysFile);
        const std::vector<platform::TSearchRec> Entries =
            Listing.value_or(std::vector<platform::TSearchRec>());
        auto P = std::make_unique<TFilePackage>(Scan.Files);
        P->FindFilesIn(Entries, AddBackslash(Folder),
                       AllFileAttributes + TFileAttributes{atDirectory});
        Scan.DropFolderLinks(*P);
        if (P->Count() > 0) {
            for (int S = 0; S < P->Count(); ++S) {
                platform::TSearchRec Record = P->Items(S).RecData();
                Record.Name = RelativePath + platform::PathDelimiter + Record.Name;
                Pending.AddReference(Record);
            }
            continue;
        }
        // A folder that cannot be listed shows as an empty package, but is not taken for one.
        P->Unreadable = !Listing.has_value();
        P->Name = PackageName(RelativePath);
        P->Required = RequiredFlag;
        ReadInitialState(*P, Stamps);
        AddFiles(*P, Folder, Entries, Scan);
        Scan.Packages.push_back(std::move(P));
    }
}

void ScanTree(const std::string& Tree, bool RequiredFlag, TScanContext& Scan) {
    if (!LiesWithin(Scan.Files, Tree, Scan.SourceInside)) return;  // missing, or linked elsewhere
    Scan.FirstVisit(Tree);
    TFileReferences Pending(Scan.Files);
    Pending.FindSubFolders(Tree, AllFileAttributes);
    Scan.DropFolderLinks(Pending);
    ScanFolders(Pending, RequiredFlag, Scan);
}

/// Time x 1000 rounded half to even, as the run time's Round does; nothing where the product
/// lies outside what a 64-bit integer holds (a stamp is outside input).
std::optional<std::int64_t> Thousandths(TDateTime Time) {
    const double Product = std::nearbyint(Time * 1000);
    if (!(Product >= -9.2e18 && Product <= 9.2e18)) return std::nullopt;
    return static_cast<std::int64_t>(Product);
}

template <typename Condition>
std::uint32_t SumSizes(const TPackages& Packages, Condition Counts) {
    std::uint32_t Sum = 0;
    for (const auto& P : Packages) {
        if (Counts(*P)) Sum += static_cast<std::uint32_t>(P->Size);
    }
    return Sum;
}

}  // namespace

bool IntoTrees(platform::TFileSystem& Files, const TFileReference& Entry,
               const std::vector<std::optional<std::string>>& Trees) {
    if (!Entry.RecData().IsLink || (Entry.RecData().Attr & platform::faDirectory) == 0)
        return false;
    return std::any_of(Trees.begin(), Trees.end(), [&](const std::optional<std::string>& Tree) {
        return LiesWithin(Files, Entry.FullName(), Tree);
    });
}

bool IsDistributionFolder(platform::TFileSystem& Files, const std::string& Folder) {
    return Files.FileExists(PathOfFixedName(Files, Folder, ReadmeFileName));
}

std::uint8_t ScanPackages(TPackages& Packages, const std::string& Source,
                          platform::TFileSystem& Files, TStore& Store, TProgress* Progress,
                          std::optional<TModel> Model) {
    while (!Packages.empty())
        Packages.pop_back();
    const std::string Required = PathOfFixedName(Files, Source, RequiredPackagesFolder);
    const std::string Additional = PathOfFixedName(Files, Source, AdditionalPackagesFolder);
    TScanContext Scan{Packages,
                      Files,
                      Store,
                      Progress,
                      CanonicalFolder(Files, Source),
                      {CanonicalFolder(Files, Required), CanonicalFolder(Files, Additional)},
                      {},
                      0,
                      Model,
                      0};
    ScanTree(Required, true, Scan);
    ScanTree(Additional, false, Scan);
    return Scan.Families;
}

TScanned ScanPackagesFor(TPackages& Packages, const std::string& Source,
                         platform::TFileSystem& Files, TStore& Store, TProgress* Progress,
                         TModel Wanted) {
    const std::uint8_t Families = ScanPackages(Packages, Source, Files, Store, Progress, Wanted);
    const TModel Served = ServedCalculator(Wanted, Families);
    if (FilesModel(Served) != FilesModel(Wanted))
        ScanPackages(Packages, Source, Files, Store, Progress, Served);
    return {Served, Families};
}

bool NeedsInstall(const TFilePackage& P) {
    if (!P.Selected || !P.Installed) return P.Selected;
    const auto Installed = Thousandths(P.InstalledTime), Newest = Thousandths(P.NewestTime);
    // A stamp no 64-bit step holds was never written by an install: count it as changed.
    return !Installed || !Newest || *Installed != *Newest;
}

std::string StateWord(const TFilePackage& P) {
    if (P.Installed && !P.Selected) return "remove";
    if (!P.Selected) return "declined";
    if (!P.Installed) return "new";
    return NeedsInstall(P) ? "changed" : "installed";
}

bool NeedsRemoval(const TFilePackage& P) {
    return P.Installed && !P.Selected;
}

bool NeedsSending(const TFilePackage& P) {
    if (!P.Selected || P.Count() == 0) return false;
    if (!P.SentTime) return true;
    const auto Sent = Thousandths(*P.SentTime), Now = Thousandths(InstallStamp(P));
    return !Sent || !Now || *Sent != *Now;
}

void OfferAgainWhatVanished(TPackages& Packages, TStore& Store, platform::TFileSystem& Files) {
    try {
        const std::string Staging = Store.StoredValue(DestinationFolderValue);
        if (Staging.empty() || Files.DirectoryExists(Staging)) return;
        ReadSentStamps(Store, Packages);
    } catch (const std::exception&) {
        return;  // a store that cannot be read keeps the scan's states
    }
    for (const auto& P : Packages) {
        if (P->Installed && NeedsSending(*P)) P->Installed = false;
    }
}

bool Staged(const TFilePackage& P, bool Reinstall, bool Sending) {
    return Reinstall || NeedsInstall(P) || (Sending && NeedsSending(P));
}

bool AllTickedUnchanged(const TPackages& Packages) {
    bool AnyTicked = false;
    for (const auto& P : Packages) {
        if (NeedsInstall(*P)) return false;
        AnyTicked = AnyTicked || P->Selected;
    }
    return AnyTicked;
}

std::int32_t SelectedBytes(const TPackages& Packages) {
    return static_cast<std::int32_t>(
        SumSizes(Packages, [](const TFilePackage& P) { return P.Selected; }));
}

std::int32_t AdditionalBytes(const TPackages& Packages) {
    const std::uint32_t Added =
        SumSizes(Packages, [](const TFilePackage& P) { return P.Selected && !P.Installed; });
    const std::uint32_t Removed = SumSizes(Packages, NeedsRemoval);
    return static_cast<std::int32_t>(Added - Removed);
}

}  // namespace marrowgate
