// A distribution published as a zip: extracted into a folder of its own in the user's cache, so
// that it is installed from as an extracted one is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Store.h"
#include "catalogue/ZipArchive.h"
#include "platform/FileSystem.h"

namespace marrowgate {

/// Whether `Path` names a zip by its extension (".zip", in any case).
bool IsZipPath(std::string_view Path);
/// Whether `Path` is a zip to open where a distribution's folder is asked for: a file, so named.
bool IsZipFile(platform::TFileSystem& Files, const std::string& Path);

/// Extracts the distribution the zip at `ZipPath` holds into a folder of its own in
/// `CacheFolder` (made as needed), named after the archive's one top folder, or after the zip
/// where files lie at its top: a newer zip of the same distribution is the same folder next
/// time, so that the stored source folder and the install stamps mean what they mean for an
/// extracted folder. Each file keeps its time from the archive. The folder is replaced whole:
/// the archive is extracted beside it and takes its place only once every file is there; on any
/// error nothing of the new extraction is left and the old folder stays. Returns the folder.
/// Throws EZipError for an archive refused (see TZipReader), EInOutError when it cannot be read
/// or its files cannot be written.
std::string ExtractZipDistribution(const std::string& ZipPath, const std::string& CacheFolder,
                                   platform::TFileSystem& Files, const TZipLimits& Limits = {});

/// Whether `Folder` lies inside `CacheFolder`, where zips are extracted and replaced at the next
/// extraction: no place to stage files in.
bool LiesInZipCache(platform::TFileSystem& Files, const std::string& Folder,
                    const std::optional<std::string>& CacheFolder);

/// ExtractZipDistribution, then the cache's other folders removed but the source folder `Store`
/// names (what cannot be removed now is removed another time). Returns the folder.
std::string OpenZipDistribution(const std::string& ZipPath, const std::string& CacheFolder,
                                TStore& Store, platform::TFileSystem& Files);

/// What PackDistribution made: the archive, and the entries of the source it left out.
struct TPacked {
    std::string Archive;
    std::size_t Files = 0;
    /// Hidden entries ("." first: .git, .DS_Store), the desktop's own (Thumbs.db, desktop.ini),
    /// backups ("~" last) and links, by their paths: none is the distribution's.
    std::vector<std::string> LeftOut;
};

/// The distribution folder `Source` as a zip: one top folder of the source's name holding its
/// files and folders, and `KitFiles` (paths) beside them at its top; entries in byte order of
/// their paths, each file with its own time (a folder with the newest time below it), so that
/// the same tree makes the same bytes. The file at `Output`, where it lies inside, is left out.
/// Throws EInOutError when a file cannot be read.
TPacked PackDistribution(const std::string& Source, const std::vector<std::string>& KitFiles,
                         const std::string& Output, platform::TFileSystem& Files);

/// Writes `Archive` at `Path` in place of what is there, whole or not at all.
void WriteArchive(const std::string& Path, const std::string& Archive,
                  platform::TFileSystem& Files);

/// Removes every folder of `CacheFolder` but those named in `Keep` (full paths): distributions
/// extracted once and no longer the source of an install.
void RemoveOtherCacheFolders(const std::string& CacheFolder, const std::vector<std::string>& Keep,
                             platform::TFileSystem& Files);

}  // namespace marrowgate
