// What a folder list shows, without a window: the chain down to the directory, its subfolders.
#include "wizard/FolderList.h"

#include <algorithm>

#include "platform/AsciiText.h"
#include "platform/Errors.h"
#include "utils/UtilsDos.h"
#include "wizard/Texts.h"

namespace marrowgate {

namespace {

/// The root of an absolute path: "/" elsewhere, "C:\" on Windows.
std::string RootOf(const std::string& Path) {
    return Path.substr(0, Path.find(platform::PathDelimiter) + 1);
}

}  // namespace

TFolderList::TFolderList(platform::TFileSystem& Files)
    : Files_(Files), Directory_(NormalFolderPath(Files, ".")) {}

bool TFolderList::SetDirectory(const std::string& Path) {
    const std::string Folder = NormalFolderPath(Files_, Path);
    if (!Files_.DirectoryExists(Folder)) throw platform::EInOutError(InvalidPathText(Path));
    if (Folder == Directory_) return false;
    Directory_ = Folder;
    Files_.SetCurrentDirectory(Folder);
    return true;
}

std::vector<TFolderEntry> TFolderList::Entries() const {
    std::vector<TFolderEntry> Entries;
    const std::string Root = RootOf(Directory_);
    Entries.push_back({Root, Root, 0, true});
    std::string Path = Root;
    int Level = 1;
    // For "/home/ann" Start begins at 1 and the loop adds "home" at level 1 and "ann" at level 2.
    // Level ends as 3, the depth of the subfolders. At the root the loop does not run and they get
    // level 1.
    for (std::size_t Start = Root.size(); Start < Directory_.size(); ++Level) {
        const std::size_t End =
            std::min(Directory_.find(platform::PathDelimiter, Start), Directory_.size());
        const std::string Name = Directory_.substr(Start, End - Start);
        Path = AddBackslash(Path) + Name;
        Entries.push_back({Name, Path, Level, true});
        Start = End + 1;
    }
    for (const platform::TSearchRec& Entry :
         Files_.FindEntries(AddBackslash(Directory_) + "*", platform::faDirectory)) {
        if ((Entry.Attr & platform::faDirectory) == 0 || Entry.Name[0] == '.') continue;
        Entries.push_back({Entry.Name, AddBackslash(Directory_) + Entry.Name, Level, false});
    }
    return Entries;
}

// An empty list gives 0 too, which is then no valid index.
std::size_t CurrentEntry(const std::vector<TFolderEntry>& Entries) {
    std::size_t Current = 0;
    while (Current + 1 < Entries.size() && Entries[Current + 1].Opened)
        ++Current;
    return Current;
}

std::size_t DriveIndexOf(const std::vector<std::string>& Roots, const std::string& Path) {
    const std::string Folder = platform::AsciiLower(Path);
    std::size_t Best = Roots.size();
    for (std::size_t I = 0; I < Roots.size(); ++I) {
        const std::string Root = platform::AsciiLower(Roots[I]);
        // A common prefix is not enough: "/mnt/data" must not hold "/mnt/database". A root that
        // ends in a separator, such as "/", needs no further check.
        const bool Holds =
            Folder.starts_with(Root) &&
            (Root.ends_with(platform::PathDelimiter) || Folder.size() == Root.size() ||
             Folder[Root.size()] == platform::PathDelimiter);
        if (Holds && (Best == Roots.size() || Root.size() > Roots[Best].size())) Best = I;
    }
    return Best;
}

}  // namespace marrowgate
