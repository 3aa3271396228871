// Directory searches as objects, and the path, attribute and time helpers.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace marrowgate {

/// Days since 1899-12-30 00:00; the fraction is the time of day. Always local time here.
using TDateTime = double;

enum TFileAttribute : std::uint8_t { atDirectory, atArchive, atReadOnly, atHidden, atSystem };

/// A set of TFileAttribute, stored in one byte (element n is bit n).
class TFileAttributes {
  public:
    constexpr TFileAttributes() = default;
    constexpr TFileAttributes(std::initializer_list<TFileAttribute> Elements) {
        for (TFileAttribute A : Elements)
            Bits_ |= Bit(A);
    }
    static constexpr TFileAttributes FromBits(std::uint8_t Bits) {
        TFileAttributes Set;
        Set.Bits_ = Bits;
        return Set;
    }

    constexpr std::uint8_t Bits() const { return Bits_; }
    constexpr bool Contains(TFileAttribute A) const { return (Bits_ & Bit(A)) != 0; }
    constexpr bool IsSubsetOf(TFileAttributes Other) const { return (Bits_ & ~Other.Bits_) == 0; }
    constexpr TFileAttributes operator+(TFileAttributes Other) const {
        return FromBits(static_cast<std::uint8_t>(Bits_ | Other.Bits_));
    }
    constexpr bool operator==(const TFileAttributes&) const = default;

  private:
    static constexpr std::uint8_t Bit(TFileAttribute A) {
        return static_cast<std::uint8_t>(1u << A);
    }
    std::uint8_t Bits_ = 0;
};

/// Every plain file, whatever its flags.
inline constexpr TFileAttributes AllFileAttributes{atArchive, atReadOnly, atHidden, atSystem};
/// Only files that are neither read-only, hidden nor system.
inline constexpr TFileAttributes ArchiveAttributes{atArchive};

/// 1-based position of the last occurrence of `SubStr` in `S`, compared case-sensitively; 0 when
/// there is none.
int LastPos(const std::string& SubStr, const std::string& S);

/// `Path` with the path separator appended, unless it is empty or already ends in one.
std::string AddBackslash(const std::string& Path);

/// `Relative` ("a/b", as archives and the command line write it) below `Folder`, with the
/// system's separator.
std::string PathBelow(const std::string& Folder, std::string_view Relative);

/// The last name of `Path`: what follows its last separator (on Windows "\" or ":"), all of it
/// where it has none.
std::string NameOfPath(const std::string& Path);

/// A calculator variable's name: the part after the last "\" or ":" with its extension cut off;
/// `S` unchanged when it holds no "." at all.
std::string FileNameWithoutExt(const std::string& S);

/// A UTC file time as a local TDateTime, converted with the offset from UTC in force now and
/// reduced to two-second steps, as a DOS date and time holds it.
TDateTime FileTimeToDateTime(platform::FileTime FileTime);

TFileAttributes AttrToFileAttributes(std::uint32_t Attr);
std::uint32_t FileAttributesToAttr(TFileAttributes Attributes);

/// `AddBackslash(Folder) + Name`, with `Name` spelled as the folder holds it: a fixed name
/// ("Readme.txt", "Required Packages") is found without regard to case on every system, since a
/// distribution packed on Windows may spell it otherwise.
std::string PathOfFixedName(platform::TFileSystem& Files, const std::string& Folder,
                            const std::string& Name);

/// `Path` as a folder list shows a folder: absolute, without a trailing separator except at the
/// root.
std::string NormalFolderPath(platform::TFileSystem& Files, const std::string& Path);

/// `Folder` with every link resolved, ending in the separator: what LiesWithin compares with.
/// Nothing when the folder cannot be reached.
std::optional<std::string> CanonicalFolder(platform::TFileSystem& Files, const std::string& Folder);

/// Whether `Path`, every link on its way followed, is the folder whose CanonicalFolder is
/// `Inside` or lies inside it; the root holds everything. Folders are compared as the file
/// system sees them: where the paths differ (a bind mount, a link, another case of a name where
/// the file system ignores case), by the identity of the folders above `Path`. False when
/// either cannot be reached. A distribution is outside input: a link in it may lead anywhere,
/// and only what lies inside it is read.
bool LiesWithin(platform::TFileSystem& Files, const std::string& Path,
                const std::optional<std::string>& Inside);

/// The identities (TFileSystem::FolderIdentity) of `Path`, every link on its way followed, and
/// of each folder above it up to the root, in that order; empty when it cannot be reached.
std::vector<std::string> FolderChain(platform::TFileSystem& Files, const std::string& Path);

/// Whether `A` and `B` name one folder: the same folder where both can be reached, else the same
/// path as a folder list shows it.
bool SameFolder(platform::TFileSystem& Files, const std::string& A, const std::string& B);

/// The local date and time now.
TDateTime Now();

class TFileReferences;

/// One entry found by a directory search. Names and times are computed on each read.
class TFileReference {
  public:
    TFileReference(const TFileReferences& Owner, platform::TSearchRec RecData)
        : Owner_(Owner), RecData_(std::move(RecData)) {}

    const TFileReferences& Owner() const { return Owner_; }
    const platform::TSearchRec& RecData() const { return RecData_; }
    /// The owner's Directory followed by FileName.
    std::string FullName() const;
    std::string FileName() const { return RecData_.Name; }
    /// The whole path with every component in its short form where it has one.
    std::string FullShortName() const;
    std::string ShortFileName() const;
    TDateTime CreationTime() const;
    TDateTime ModificationTime() const;
    TDateTime LastAccessTime() const;
    std::int32_t FileSize() const { return RecData_.Size; }
    TFileAttributes FileAttr() const;

  private:
    const TFileReferences& Owner_;
    platform::TSearchRec RecData_;
};

/// The result of one directory search: owned entries in the order found, and the directory,
/// wild card, attribute filter and time of that search.
class TFileReferences {
  public:
    explicit TFileReferences(platform::TFileSystem& Files) : Files_(Files) {}
    TFileReferences(const TFileReferences&) = delete;
    TFileReferences& operator=(const TFileReferences&) = delete;
    virtual ~TFileReferences();

    /// Appends an entry holding a copy of `SearchRec`, unchecked, and returns its index.
    virtual int AddReference(const platform::TSearchRec& SearchRec);
    /// Frees and removes the entry at `Index`. Throws EListError for an index out of range.
    virtual void Delete(int Index);
    /// Deletes every entry, from the last to the first.
    void Clear();

    int Count() const { return static_cast<int>(Entries_.size()); }
    /// Throws EListError for an index out of range.
    TFileReference& Items(int Index) const;

    /// Replaces the contents with the entries that `Pattern` matches and whose attributes lie in
    /// `Attributes`; with atDirectory in the set only folders pass. Names beginning with "."
    /// never pass. A folder that is missing or unreadable leaves the list empty; Directory,
    /// WildCard, SearchAttr and SearchTime are set in every case.
    void FindFiles(const std::string& Pattern, TFileAttributes Attributes);
    /// As FindFiles, but searches `Listing` instead of asking the OS again: the entries of the
    /// pattern's folder as FindEntries gave them for the wild card "*" with the hidden, system
    /// and directory bits, so that one listing can serve several searches of a folder.
    void FindFilesIn(const std::vector<platform::TSearchRec>& Listing, const std::string& Pattern,
                     TFileAttributes Attributes);
    /// The subfolders of `Folder` whose attributes lie in `Attributes`.
    void FindSubFolders(const std::string& Folder, TFileAttributes Attributes);

    const std::string& Directory() const { return Directory_; }
    const std::string& WildCard() const { return WildCard_; }
    TFileAttributes SearchAttr() const { return SearchAttr_; }
    TDateTime SearchTime() const { return SearchTime_; }
    platform::TFileSystem& Files() const { return Files_; }

  private:
    void CheckIndex(int Index) const;
    /// Clears the list and records the search; returns the full pattern.
    std::string BeginSearch(const std::string& Pattern, TFileAttributes Attributes);
    /// Whether a search for `Attributes` keeps an entry the OS offered.
    bool Keeps(const platform::TSearchRec& Entry, TFileAttributes Attributes) const;

    platform::TFileSystem& Files_;
    std::vector<std::unique_ptr<TFileReference>> Entries_;
    std::string Directory_;
    std::string WildCard_;
    TFileAttributes SearchAttr_;
    TDateTime SearchTime_ = 0;
};

}  // namespace marrowgate
