// A zip's distribution extracted into the cache, all of it or nothing.
#include "catalogue/ZipDistribution.h"

#include <algorithm>

#include "platform/AsciiText.h"
#include "platform/CaseFold.h"
#include "platform/Errors.h"
#include "utils/UtilsDos.h"

namespace marrowgate {

namespace {

constexpr std::string_view PartialSuffix = ".partial";

/// Removes `Folder` and everything in it; a link inside is removed, never followed.
void RemoveTree(const std::string& Folder, platform::TFileSystem& Files) {
    const std::string Pattern = AddBackslash(Folder) + "*";
    const auto Entries = Files.ListEntries(Pattern, platform::faAnyEntry);
    std::vector<std::string> Others = Files.OtherEntries(Pattern);  // pipes, dangling links
    for (const platform::TSearchRec& Entry :
         Entries.value_or(std::vector<platform::TSearchRec>{})) {
        if (Entry.Name == "." || Entry.Name == "..") continue;
        if ((Entry.Attr & platform::faDirectory) != 0 && !Entry.IsLink) {
            RemoveTree(AddBackslash(Folder) + Entry.Name, Files);
        } else {
            Others.push_back(Entry.Name);
        }
    }
    for (const std::string& Name : Others) {
        if (!Files.DeleteFile(AddBackslash(Folder) + Name))
            throw platform::EInOutError("Cannot delete " + AddBackslash(Folder) + Name);
    }
    Files.RemoveDirectory(Folder);
}

/// Makes `Folder` and every folder above it that is missing.
void MakeFolderChain(const std::string& Folder, platform::TFileSystem& Files) {
    if (Files.DirectoryExists(Folder)) return;
    const std::size_t Cut = Folder.find_last_of(platform::PathDelimiter);
    if (Cut != std::string::npos && Cut > 0) MakeFolderChain(Folder.substr(0, Cut), Files);
    Files.CreateDirectory(Folder);
}

/// The archive's bytes, no more than an archive within the limits can be.
std::string ArchiveBytes(const std::string& ZipPath, platform::TFileSystem& Files,
                         const TZipLimits& Limits) {
    std::string Bytes;
    bool TooLarge = false;
    Files.ReadFileInPieces(ZipPath, [&](std::string_view Piece) {
        TooLarge = Bytes.size() + Piece.size() > Limits.MaxTotalSize + (64u << 20);
        if (!TooLarge) Bytes += Piece;
        return !TooLarge;
    });
    if (TooLarge) throw EZipError("the archive is larger than a distribution is");
    return Bytes;
}

/// The name of the distribution's folder, and how much of each entry's path is that folder.
std::pair<std::string, std::size_t> DistributionName(const std::vector<TZipEntry>& Entries,
                                                     const std::string& ZipPath) {
    const auto TopOf = [](const std::string& Path) { return Path.substr(0, Path.find('/')); };
    const std::string Top = Entries.empty() ? std::string() : TopOf(Entries.front().Path);
    const bool OneTop =
        !Top.empty() && std::all_of(Entries.begin(), Entries.end(), [&](const TZipEntry& E) {
            return TopOf(E.Path) == Top && (E.Path != Top || E.Folder);
        });
    if (OneTop) return {Top, Top.size() + 1};
    std::string Name = NameOfPath(ZipPath);
    Name.resize(Name.size() - 4);  // ".zip"
    if (Name.empty()) throw EZipError("the archive has no name to extract it under");
    return {Name, 0};
}

/// An entry of a source folder that is not the distribution's: hidden, the desktop's own, a
/// backup.
bool NotTheDistributions(const std::string& Name) {
    const std::string Lower = platform::AsciiLower(Name);
    return Name.starts_with('.') || Name.ends_with('~') || Lower == "thumbs.db" ||
           Lower == "desktop.ini";
}

struct TPackEntry {
    std::string Path;  // inside the archive, "/" joined
    std::string Disk;  // empty for a folder
    platform::FileTime Modified = 0;
};

/// Adds the entries below `Folder` (archive path `Inside`) to `Into`; returns the newest time.
platform::FileTime Collect(const std::string& Folder, const std::string& Inside,
                           const std::string& Output, platform::TFileSystem& Files,
                           std::vector<TPackEntry>& Into, std::vector<std::string>& LeftOut) {
    platform::FileTime Newest = 0;
    const auto Listing = Files.ListEntries(AddBackslash(Folder) + "*", platform::faAnyEntry);
    if (!Listing) throw platform::EInOutError("Cannot list " + Folder);
    for (const std::string& Other : Files.OtherEntries(AddBackslash(Folder) + "*"))
        LeftOut.push_back(Inside + "/" + Other);
    for (const platform::TSearchRec& Entry : *Listing) {
        if (Entry.Name == "." || Entry.Name == "..") continue;
        const std::string Path = AddBackslash(Folder) + Entry.Name;
        const std::string InArchive = Inside + "/" + Entry.Name;
        if (NotTheDistributions(Entry.Name) || Entry.IsLink) {
            LeftOut.push_back(InArchive);
            continue;
        }
        if ((Entry.Attr & platform::faDirectory) != 0) {
            const std::size_t At = Into.size();
            Into.push_back({InArchive, {}, 0});
            const platform::FileTime Below = Collect(Path, InArchive, Output, Files, Into, LeftOut);
            Into[At].Modified = Below != 0 ? Below : Entry.LastWriteTime;
            Newest = std::max(Newest, Into[At].Modified);
        } else if (platform::FoldCase(Path) != platform::FoldCase(Output)) {
            Into.push_back({InArchive, Path, Entry.LastWriteTime});
            Newest = std::max(Newest, Entry.LastWriteTime);
        }
    }
    return Newest;
}

}  // namespace

TPacked PackDistribution(const std::string& Source, const std::vector<std::string>& KitFiles,
                         const std::string& Output, platform::TFileSystem& Files) {
    const std::string Top = NameOfPath(Source);
    TPacked Packed;
    std::vector<TPackEntry> Entries;
    const platform::FileTime Newest = Collect(Source, Top, Output, Files, Entries, Packed.LeftOut);
    for (const std::string& Kit : KitFiles) {
        const auto Listed = Files.ListEntries(Kit, platform::faAnyEntry);
        if (!Listed || Listed->size() != 1 || (Listed->front().Attr & platform::faDirectory) != 0)
            throw platform::EInOutError("Cannot find " + Kit);
        Entries.push_back({Top + "/" + Listed->front().Name, Kit, Listed->front().LastWriteTime});
    }
    Entries.push_back({Top, {}, Newest});
    std::sort(Entries.begin(), Entries.end(),
              [](const TPackEntry& A, const TPackEntry& B) { return A.Path < B.Path; });
    TZipWriter Writer;
    for (const TPackEntry& Entry : Entries) {
        if (Entry.Disk.empty()) {
            Writer.AddFolder(Entry.Path, Entry.Modified);
        } else {
            Writer.AddFile(Entry.Path, Files.ReadFile(Entry.Disk), Entry.Modified);
            ++Packed.Files;
        }
    }
    std::sort(Packed.LeftOut.begin(), Packed.LeftOut.end());
    Packed.Archive = Writer.Finish();
    return Packed;
}

void WriteArchive(const std::string& Path, const std::string& Archive,
                  platform::TFileSystem& Files) {
    const std::string Partial = Path + std::string(PartialSuffix);
    if (Files.EntryExists(Partial) && !Files.DeleteFile(Partial))
        throw platform::EInOutError("Cannot replace " + Partial);
    Files.WriteNewFile(Partial, Archive, std::nullopt);
    try {
        Files.RenameOver(Partial, Path);
    } catch (const platform::EInOutError&) {
        Files.DeleteFile(Partial);
        throw;
    }
}

bool IsZipPath(std::string_view Path) {
    return Path.size() > 4 && platform::AsciiLower(Path.substr(Path.size() - 4)) == ".zip";
}

bool IsZipFile(platform::TFileSystem& Files, const std::string& Path) {
    return IsZipPath(Path) && Files.FileExists(Path);
}

std::string ExtractZipDistribution(const std::string& ZipPath, const std::string& CacheFolder,
                                   platform::TFileSystem& Files, const TZipLimits& Limits) {
    const TZipReader Reader(ArchiveBytes(ZipPath, Files, Limits), Limits);
    const auto [Name, Strip] = DistributionName(Reader.Entries(), ZipPath);
    if (Files.NameFault(Name))
        throw EZipError("the archive's folder cannot be a folder here: " + Name);

    MakeFolderChain(CacheFolder, Files);
    const std::string Final = AddBackslash(CacheFolder) + Name;
    const std::string Partial = Final + std::string(PartialSuffix);
    if (Files.EntryExists(Partial)) RemoveTree(Partial, Files);  // an extraction cut short
    Files.CreateDirectory(Partial);
    try {
        for (const TZipEntry& Entry : Reader.Entries()) {
            if (Entry.Path.size() <= Strip) continue;  // the top folder itself
            const std::string_view Relative = std::string_view(Entry.Path).substr(Strip);
            const std::string Path = PathBelow(Partial, Relative);
            if (Entry.Folder) {
                MakeFolderChain(Path, Files);
                continue;
            }
            MakeFolderChain(Path.substr(0, Path.find_last_of(platform::PathDelimiter)), Files);
            Files.WriteNewFile(Path, Reader.Contents(Entry), Entry.Modified);
        }
        if (Files.EntryExists(Final)) RemoveTree(Final, Files);
        Files.RenameEntry(Partial, Final);
    } catch (...) {
        try {
            RemoveTree(Partial, Files);
        } catch (const std::exception&) {
            // what cannot be removed now is removed by the next extraction
        }
        throw;
    }
    return Final;
}

bool LiesInZipCache(platform::TFileSystem& Files, const std::string& Folder,
                    const std::optional<std::string>& CacheFolder) {
    return CacheFolder && LiesWithin(Files, Folder, CanonicalFolder(Files, *CacheFolder));
}

std::string OpenZipDistribution(const std::string& ZipPath, const std::string& CacheFolder,
                                TStore& Store, platform::TFileSystem& Files) {
    const std::string Folder = ExtractZipDistribution(ZipPath, CacheFolder, Files);
    try {
        RemoveOtherCacheFolders(CacheFolder, {Folder, Store.StoredValue(SourceFolderValue)}, Files);
    } catch (const platform::EMarrowgateError&) {
        // An older extraction that cannot be removed now is removed another time.
    }
    return Folder;
}

void RemoveOtherCacheFolders(const std::string& CacheFolder, const std::vector<std::string>& Keep,
                             platform::TFileSystem& Files) {
    const auto Entries = Files.ListEntries(AddBackslash(CacheFolder) + "*", platform::faAnyEntry);
    for (const platform::TSearchRec& Entry :
         Entries.value_or(std::vector<platform::TSearchRec>{})) {
        if (Entry.Name == "." || Entry.Name == ".." || (Entry.Attr & platform::faDirectory) == 0)
            continue;
        const std::string Path = AddBackslash(CacheFolder) + Entry.Name;
        const bool Kept = std::any_of(Keep.begin(), Keep.end(), [&](const std::string& K) {
            return platform::FoldCase(K) == platform::FoldCase(Path);
        });
        if (!Kept) RemoveTree(Path, Files);
    }
}

}  // namespace marrowgate
