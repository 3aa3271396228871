#include "catalogue/Transfer.h"

#include <unordered_set>

#include "catalogue/Catalogue.h"

namespace marrowgate {

namespace {

/// Every package file by identity, so that cleaning a destination that lies inside the source
/// never deletes a file the transfer is about to copy. The scan's search records mostly tell
/// the identity already, so this costs no look at the disk there.
std::unordered_set<std::string> PackageFiles(const TPackages& Packages) {
    std::unordered_set<std::string> Identities;
    for (const auto& P : Packages) {
        for (int I = 0; I < P->Count(); ++I) {
            std::string Identity = EntryIdentity(P->Items(I));
            if (!Identity.empty()) Identities.insert(std::move(Identity));
        }
    }
    return Identities;
}

void CleanDestination(const TPackages& Packages, const std::string& Destination,
                      platform::FileSystem& Files) {
    TFileReferences Old(Files);
    Old.FindFiles(AddBackslash(Destination) + CalculatorFilePattern, ArchiveAttributes);
    if (Old.Count() == 0) return;
    const std::unordered_set<std::string> Protected = PackageFiles(Packages);
    for (int I = 0; I < Old.Count(); ++I) {
        if (Protected.count(EntryIdentity(Old.Items(I))) == 0) {
            Files.DeleteFile(Old.Items(I).FullName());
        }
    }
}

}  // namespace

TTransferReport TransferFiles(const TPackages& Packages, const std::string& Source,
                              const std::string& Destination, bool Reinstall,
                              platform::FileSystem& Files, TStore& Store, TProgress* Progress) {
    CleanDestination(Packages, Destination, Files);

    auto Copies = [&](const TFilePackage& P) { return Reinstall || NeedsInstall(P); };
    int Total = 0, Done = 0;
    for (const auto& P : Packages)
        Total += Copies(*P) ? P->Count() : 0;
    TTransferReport Report;
    const std::string Target = AddBackslash(Destination);
    for (const auto& P : Packages) {
        if (!Copies(*P)) continue;
        for (int I = 0; I < P->Count(); ++I) {
            const TFileReference& File = P->Items(I);
            const std::string To = Target + File.FileName();
            if (Files.CopyFile(File.FullName(), To)) Report.Copied.push_back(To);
            if (Progress != nullptr) Progress->Advance(++Done, Total);
        }
    }

    Store.WriteAll(Source, Destination, Packages);
    return Report;
}

}  // namespace marrowgate
