#include "catalogue/Transfer.h"

#include <unordered_set>

#include "catalogue/Catalogue.h"

namespace marrowgate {

namespace {

/// The package folders of the catalogue, as canonical paths.
std::unordered_set<std::string> PackageFolders(const TPackages& Packages,
                                               platform::FileSystem& Files) {
    std::unordered_set<std::string> Folders;
    for (const auto& P : Packages) {
        std::string Folder = Files.CanonicalPath(P->Directory());
        if (!Folder.empty()) Folders.insert(std::move(Folder));
    }
    return Folders;
}

/// Whether the canonical path `Folder` is a package folder or lies inside one.
bool InsidePackageFolder(std::string Folder, const std::unordered_set<std::string>& Packages) {
    while (!Folder.empty()) {
        if (Packages.count(Folder) != 0) return true;
        const std::size_t Cut = Folder.find_last_of(platform::PathDelimiter);
        if (Cut == std::string::npos) return false;
        Folder.resize(Cut);
    }
    return false;
}

void DeleteFound(const std::string& Pattern, platform::FileSystem& Files) {
    TFileReferences Found(Files);
    Found.FindFiles(Pattern, ArchiveAttributes);
    for (int I = 0; I < Found.Count(); ++I)
        Files.DeleteFile(Found.Items(I).FullName());
}

}  // namespace

TTransferReport TransferFiles(const TPackages& Packages, const std::string& Source,
                              const std::string& Destination, bool Reinstall,
                              platform::FileSystem& Files, TStore& Store, TProgress* Progress) {
    const std::string Target = AddBackslash(Destination);
    const std::string Folder = Files.CanonicalPath(Destination);
    const bool Protected =
        !Folder.empty() && InsidePackageFolder(Folder, PackageFolders(Packages, Files));
    if (!Protected) {
        DeleteFound(Target + CalculatorFilePattern, Files);
        DeleteFound(Target + CalculatorFilePattern + platform::PartialCopySuffix, Files);
    }

    auto Copies = [&](const TFilePackage& P) { return Reinstall || NeedsInstall(P); };
    int Total = 0, Done = 0;
    for (const auto& P : Packages)
        Total += Copies(*P) ? P->Count() : 0;
    TTransferReport Report;
    std::unordered_set<const TFilePackage*> Incomplete;
    for (const auto& P : Packages) {
        if (!Copies(*P)) continue;
        for (int I = 0; I < P->Count(); ++I) {
            const TFileReference& File = P->Items(I);
            const std::string From = File.FullName(), To = Target + File.FileName();
            const platform::CopyOutcome Outcome =
                Protected ? platform::CopyOutcome{false, "the destination is a package folder"}
                          : Files.CopyFile(From, To);
            if (Outcome) {
                Report.Copied.push_back(To);
            } else {
                Report.Failed.push_back({From, To, Outcome.Reason});
                Incomplete.insert(P.get());
            }
            if (Progress != nullptr) Progress->Advance(++Done, Total);
        }
    }

    try {
        Store.WriteAll(Source, Destination, Packages, Incomplete);
    } catch (const std::exception& Error) {
        throw ETransferStopped(Error.what(), std::move(Report));
    }
    return Report;
}

}  // namespace marrowgate
