// Directory searches as objects, and the path, attribute and time helpers.
#include "utils/UtilsDos.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/TimeText.h"
#include "platform/WildCard.h"

namespace marrowgate {

namespace {

constexpr std::int64_t SecondsPerDay = 86400;
// Days from 1899-12-30 (TDateTime zero) to 1970-01-01 (POSIX zero).
constexpr std::int64_t UnixDateDelta = 25569;

struct TAttributeBit {
    TFileAttribute Element;
    std::uint32_t Bit;
};
// Read in both directions, by AttrToFileAttributes and FileAttributesToAttr, so the two stay each
// other's inverse for these five flags.
constexpr TAttributeBit AttributeTable[] = {
    {atDirectory, platform::faDirectory}, {atArchive, platform::faArchive},
    {atReadOnly, platform::faReadOnly},   {atHidden, platform::faHidden},
    {atSystem, platform::faSysFile},
};

std::int64_t FloorDiv(std::int64_t A, std::int64_t B) {
    // C++ division rounds toward zero; this rounds down. One second before 1970, -1 / 86400, must
    // give day -1, not day 0.
    return A / B - ((A % B != 0) && ((A < 0) != (B < 0)));
}

/// The short name of a search record where it has one, else its name.
const std::string& ShortNameOf(const platform::TSearchRec& Record) {
    return Record.AlternateName.empty() ? Record.Name : Record.AlternateName;
}

bool IsRoot(const std::string& Path) {
    // Covers the empty path, "/" and "C:\". Taking the delimiter off "C:\" would turn it into the
    // current folder of that drive.
    return Path.size() <= 1 || (Path.size() == 3 && Path[1] == ':');
}

/// Local seconds since 1970-01-01 as a TDateTime.
TDateTime UnixSecondsToDateTime(std::int64_t Seconds, double Fraction) {
    const std::int64_t Days = FloorDiv(Seconds, SecondsPerDay);
    // Lies between 0 and 86399 also before 1970, thanks to FloorDiv. 43200 seconds give day 0 and
    // half a day: 25569.5.
    const std::int64_t TimeOfDay = Seconds - Days * SecondsPerDay;
    return static_cast<double>(Days + UnixDateDelta) +
           (static_cast<double>(TimeOfDay) + Fraction) / SecondsPerDay;
}

}  // namespace

// Positions count from 1, and 0 means not found: "ab" in "abcab" is at 4. An empty SubStr is found
// just past the end, at S.size() + 1.
int LastPos(const std::string& SubStr, const std::string& S) {
    if (S.size() < SubStr.size()) return 0;
    for (std::size_t Start = S.size() - SubStr.size() + 1; Start >= 1; --Start) {
        if (S.compare(Start - 1, SubStr.size(), SubStr) == 0) return static_cast<int>(Start);
    }
    return 0;
}

std::string AddBackslash(const std::string& Path) {
    // An empty path stays empty, as a lone delimiter would make it the root.
    if (Path.empty() || Path.back() == platform::PathDelimiter) return Path;
    return Path + platform::PathDelimiter;
}

std::string PathBelow(const std::string& Folder, std::string_view Relative) {
    std::string Path = AddBackslash(Folder);
    for (const char C : Relative)
        Path += C == '/' ? platform::PathDelimiter : C;
    return Path;
}

std::string NameOfPath(const std::string& Path) {
    return Path.substr(Path.find_last_of(platform::PathNameDelimiters) + 1);
}

std::string FileNameWithoutExt(const std::string& S) {
    if (S.find('.') == std::string::npos) return S;
    // The folder goes first, so that a dot in its name is not taken for an extension: "C:\a.b\c"
    // gives "c", and "C:\a.b\c.tar.gz" gives "c.tar".
    const std::size_t Cut = S.find_last_of("\\:");
    const std::string Name = Cut == std::string::npos ? S : S.substr(Cut + 1);
    const std::size_t Dot = Name.rfind('.');
    return Dot == std::string::npos ? Name : Name.substr(0, Dot);
}

TDateTime FileTimeToDateTime(platform::FileTime FileTime) {
    const platform::FileTime Local = platform::FileTimeToLocal(FileTime);
    std::uint16_t Date = 0, Time = 0;
    if (platform::FileTimeToDos(Local, Date, Time))
        return UnixSecondsToDateTime(platform::UnixSecondsOf(platform::DosToFileTime(Date, Time)),
                                     0.0);
    // No DOS date holds it: the same local time, in the same two-second steps.
    const std::int64_t Seconds = platform::UnixSecondsOf(Local);
    return UnixSecondsToDateTime(Seconds - (Seconds & 1), 0.0);
}

// Bits without a row in AttributeTable are dropped, so they cannot make an entry fail the subset
// test in Keeps.
TFileAttributes AttrToFileAttributes(std::uint32_t Attr) {
    TFileAttributes Set;
    for (const TAttributeBit& Entry : AttributeTable) {
        if ((Attr & Entry.Bit) != 0) Set = Set + TFileAttributes{Entry.Element};
    }
    return Set;
}

std::uint32_t FileAttributesToAttr(TFileAttributes Attributes) {
    std::uint32_t Attr = 0;
    for (const TAttributeBit& Entry : AttributeTable) {
        if (Attributes.Contains(Entry.Element)) Attr |= Entry.Bit;
    }
    return Attr;
}

std::string PathOfFixedName(platform::TFileSystem& Files, const std::string& Folder,
                            const std::string& Name) {
    const std::string Path = AddBackslash(Folder) + Name;
    // The attribute bits let folders, hidden and system entries be found as well, since the name
    // may belong to any of them.
    const auto Found =
        Files.FindEntries(Path, platform::faDirectory | platform::faHidden | platform::faSysFile);
    for (const platform::TSearchRec& Entry : Found) {
        // An exact match wins over a name that differs, say, in case. Failing that, the first
        // entry found gives the name, and with none found the path is returned as asked, ready for
        // a new file.
        if (Entry.Name == Name) return Path;
    }
    return Found.empty() ? Path : AddBackslash(Folder) + Found.front().Name;
}

std::optional<std::string> CanonicalFolder(platform::TFileSystem& Files,
                                           const std::string& Folder) {
    const std::optional<std::string> Canonical = Files.CanonicalPath(Folder);
    if (!Canonical) return std::nullopt;
    // The closing delimiter matters to LiesWithin: without it, "/a/bc" would count as lying within
    // "/a/b".
    return AddBackslash(*Canonical);
}

bool LiesWithin(platform::TFileSystem& Files, const std::string& Path,
                const std::optional<std::string>& Inside) {
    if (!Inside) return false;
    const std::optional<std::string> Canonical = Files.CanonicalPath(Path);
    if (!Canonical) return false;
    if (AddBackslash(*Canonical).starts_with(*Inside)) return true;
    // Reached by another path than the folder's own: compare the folders themselves.
    const std::optional<std::string> Folder = Files.FolderIdentity(*Inside);
    if (!Folder) return false;
    const std::vector<std::string> Chain = FolderChain(Files, Path);
    return std::find(Chain.begin(), Chain.end(), *Folder) != Chain.end();
}

std::vector<std::string> FolderChain(platform::TFileSystem& Files, const std::string& Path) {
    std::vector<std::string> Chain;
    const std::optional<std::string> Canonical = Files.CanonicalPath(Path);
    if (!Canonical) return Chain;
    for (std::string Above = *Canonical;;) {
        if (std::optional<std::string> Identity = Files.FolderIdentity(Above))
            Chain.push_back(std::move(*Identity));
        const std::size_t Cut = Above.find_last_of(platform::PathDelimiter);
        if (Cut == std::string::npos || IsRoot(Above)) return Chain;
        Above = Above.substr(0, IsRoot(Above.substr(0, Cut + 1)) ? Cut + 1 : Cut);
    }
}

bool SameFolder(platform::TFileSystem& Files, const std::string& A, const std::string& B) {
    const std::optional<std::string> IdentityA = Files.FolderIdentity(A);
    const std::optional<std::string> IdentityB = Files.FolderIdentity(B);
    // Identities recognise one folder reached by two paths. If either is unavailable, the expanded
    // names are compared instead, and those must agree exactly, case included.
    if (IdentityA && IdentityB) return *IdentityA == *IdentityB;
    return NormalFolderPath(Files, A) == NormalFolderPath(Files, B);
}

TDateTime Now() {
    const platform::FileTime Local = platform::LocalFileTimeNow();
    const auto Ticks = platform::FileTimeTicksPerSecond;
    // The remainder is the part of a second already passed, so half a second of ticks adds 0.5.
    return UnixSecondsToDateTime(platform::UnixSecondsOf(Local),
                                 static_cast<double>(Local % Ticks) / static_cast<double>(Ticks));
}

std::string NormalFolderPath(platform::TFileSystem& Files, const std::string& Path) {
    std::string Result = Files.ExpandFileName(Path);
    // IsRoot is tested first, which also keeps back() from being called on an empty string.
    while (!IsRoot(Result) && Result.back() == platform::PathDelimiter)
        Result.pop_back();
    return Result;
}

std::string TFileReference::FullName() const {
    // Directory() ends in a delimiter or is empty, as BeginSearch left it, so the parts join
    // directly.
    return Owner_.Directory() + FileName();
}

std::string TFileReference::ShortFileName() const {
    return ShortNameOf(RecData_);
}

std::string TFileReference::FullShortName() const {
    std::string Result = ShortFileName();
    std::string D = Owner_.Directory();
    if (!D.empty()) D.pop_back();
    while (D.size() > 2) {
        const std::size_t Cut = D.find_last_of(platform::PathDelimiter);
        std::string Component = Cut == std::string::npos ? D : D.substr(Cut + 1);
        // The search may also match other folders (a "*" in a name, a name in another case, where
        // names are not compared as Windows compares them): only D itself counts.
        const std::optional<std::string> Identity = Owner_.Files().FolderIdentity(D);
        for (const platform::TSearchRec& Entry :
             Owner_.Files().FindEntries(D, platform::faAnyEntry)) {
            if (Entry.Name == Component || Entry.FileId == 0 ||
                platform::IdentityText(Entry.VolumeId, Entry.FileId) == Identity) {
                Component = ShortNameOf(Entry);
                break;
            }
        }
        Result = Component + platform::PathDelimiter + Result;
        D.erase(Cut == std::string::npos ? 0 : Cut);
    }
    return D + platform::PathDelimiter + Result;
}

TDateTime TFileReference::CreationTime() const {
    return FileTimeToDateTime(RecData_.CreationTime);
}
TDateTime TFileReference::ModificationTime() const {
    return FileTimeToDateTime(RecData_.LastWriteTime);
}
TDateTime TFileReference::LastAccessTime() const {
    return FileTimeToDateTime(RecData_.LastAccessTime);
}
TFileAttributes TFileReference::FileAttr() const {
    return AttrToFileAttributes(RecData_.Attr);
}

TFileReferences::~TFileReferences() {
    Clear();
}

int TFileReferences::AddReference(const platform::TSearchRec& SearchRec) {
    // Each reference is allocated on its own, so it keeps its address when the list grows. It is
    // bound to this list and must not be used after Delete or Clear removes it.
    Entries_.push_back(std::make_unique<TFileReference>(*this, SearchRec));
    return Count() - 1;
}

void TFileReferences::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) {
        throw platform::EListError("List index out of bounds (" + std::to_string(Index) + ")");
    }
}

void TFileReferences::Delete(int Index) {
    CheckIndex(Index);
    Entries_.erase(Entries_.begin() + Index);
}

void TFileReferences::Clear() {
    // Going from the end means no remaining entry has to shift.
    for (int Index = Count() - 1; Index >= 0; --Index)
        Delete(Index);
}

TFileReference& TFileReferences::Items(int Index) const {
    CheckIndex(Index);
    return *Entries_[static_cast<std::size_t>(Index)];
}

std::string TFileReferences::BeginSearch(const std::string& Pattern, TFileAttributes Attributes) {
    // The old references go before Directory_ changes, as their full names would otherwise point
    // into the new folder.
    Clear();
    std::string Full = Pattern;
    // A bare folder means everything in it: "C:\Logs\" becomes "C:\Logs\*.*", later split into
    // "C:\Logs\" and "*.*".
    if (Full.empty() || Full.back() == platform::PathDelimiter) Full += "*.*";
    Full = Files_.ExpandFileName(Full);
    const std::size_t Cut = Full.find_last_of(platform::PathNameDelimiters);
    // Keeps the delimiter, which FullName and FullShortName rely on.
    Directory_ = Cut == std::string::npos ? std::string() : Full.substr(0, Cut + 1);
    WildCard_ = Cut == std::string::npos ? Full : Full.substr(Cut + 1);
    SearchAttr_ = Attributes;
    return Full;
}

bool TFileReferences::Keeps(const platform::TSearchRec& Entry, TFileAttributes Attributes) const {
    // Asking for atDirectory narrows the search to folders instead of adding them to the files.
    if (Attributes.Contains(atDirectory) && (Entry.Attr & platform::faDirectory) == 0) return false;
    // Drops "." and "..", and with them every other name that begins with a dot.
    if (!Entry.Name.empty() && Entry.Name[0] == '.') return false;
    // Each known flag of the entry must have been asked for: with atArchive alone, a plain or an
    // archive file passes, but a read-only or hidden one does not.
    return AttrToFileAttributes(Entry.Attr).IsSubsetOf(Attributes);
}

void TFileReferences::FindFiles(const std::string& Pattern, TFileAttributes Attributes) {
    const std::string Full = BeginSearch(Pattern, Attributes);
    for (const platform::TSearchRec& Entry :
         Files_.FindEntries(Full, FileAttributesToAttr(Attributes))) {
        if (Keeps(Entry, Attributes)) AddReference(Entry);
    }
    // Set after the entries are in; if the search throws, the earlier time stays while the list is
    // already empty.
    SearchTime_ = Now();
}

void TFileReferences::FindFilesIn(const std::vector<platform::TSearchRec>& Listing,
                                  const std::string& Pattern, TFileAttributes Attributes) {
    const std::string Full = BeginSearch(Pattern, Attributes);
    // Draws on a listing the caller already holds, then applies the same Keeps test as FindFiles.
    for (const platform::TSearchRec& Entry :
         Files_.FindEntriesIn(Listing, Full, FileAttributesToAttr(Attributes))) {
        if (Keeps(Entry, Attributes)) AddReference(Entry);
    }
    SearchTime_ = Now();
}

void TFileReferences::FindSubFolders(const std::string& Folder, TFileAttributes Attributes) {
    // The closing delimiter makes BeginSearch add "*.*", and atDirectory makes Keeps drop the
    // files. Hidden or system folders need their flags in Attributes.
    FindFiles(AddBackslash(Folder), Attributes + TFileAttributes{atDirectory});
}

}  // namespace marrowgate
