#include "utils/UtilsDos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "platform/Clock.h"
#include "platform/Errors.h"
#include "support/TempFolder.h"

namespace marrowgate {
namespace {

using test::MakeDateTime;
using test::TempFolder;

// Positions count from 1, and 0 means not found: the last "ab" in "abab" starts at 3. Case
// matters, so "AB" is not found there.
TEST(UtilsDosHelpers, LastPos) {
    static const struct {
        const char* SubStr;
        const char* S;
        int Expected;
    } Cases[] = {
        {".", "abc", 0},   {"\\", "a\\b\\c", 4}, {"abcd", "abc", 0},
        {"ab", "abab", 3}, {"AB", "abab", 0},    {"abc", "abc", 1},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(LastPos(Case.SubStr, Case.S), Case.Expected) << Case.SubStr << " in " << Case.S;
    }
}

// An empty string stays empty instead of turning into the root folder, and a separator already at
// the end is not doubled.
TEST(UtilsDosHelpers, AddBackslashUsesTheNativeSeparator) {
    const std::string Sep(1, platform::PathDelimiter);
    EXPECT_EQ(AddBackslash(""), "");
    EXPECT_EQ(AddBackslash(Sep), Sep);
    EXPECT_EQ(AddBackslash("dir"), "dir" + Sep);
    EXPECT_EQ(AddBackslash("dir" + Sep), "dir" + Sep);
}

// In these rows a string without a dot comes back whole, folder included. With a dot, the folder
// or drive goes and the name is cut at its last dot, so "x.tar.gz" gives "x.tar". A dot in the
// folder is enough for that: "a.b\c" gives "c".
TEST(UtilsDosHelpers, FileNameWithoutExt) {
    static const struct {
        const char* S;
        const char* Expected;
    } Cases[] = {
        {"prog.89z", "prog"},   {"x.tar.gz", "x.tar"}, {"main\\prog", "main\\prog"},
        {"a.b\\c", "c"},        {".89z", ""},          {"main\\prog.89z", "prog"},
        {"c:prog.89z", "prog"}, {"prog.89z ", "prog"}, {"prog ", "prog "},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(FileNameWithoutExt(Case.S), Case.Expected) << Case.S;
}

TEST(UtilsDosHelpers, AttributeConversionsFollowTheBitTable) {
    // Seven attribute bits go in and five flags come out, as 0x1f has five bits set; the
    // conversion drops what has no flag.
    EXPECT_EQ(AttrToFileAttributes(0x10 | 0x20 | 0x01 | 0x02 | 0x04 | 0x08 | 0x80).Bits(), 0x1f);
    EXPECT_EQ(AttrToFileAttributes(0x01), (TFileAttributes{atReadOnly}));
    // 0x27 is 0x20 + 0x04 + 0x02 + 0x01. The folder bit 0x10 is not in it, so a search for folders
    // has to add atDirectory itself.
    EXPECT_EQ(FileAttributesToAttr(AllFileAttributes), 0x27u);
    EXPECT_EQ(FileAttributesToAttr(TFileAttributes{atDirectory}), 0x10u);
    EXPECT_EQ(FileAttributesToAttr(ArchiveAttributes), 0x20u);
}

platform::FileTime FileTimeOf(int Year, int Month, int Day, int Hour, int Minute, int Second,
                              int Hundreds = 0) {
    // Without a time of day the day count is whole, so the cast below loses nothing; the time is
    // then added in integers, free of rounding.
    const double Days = MakeDateTime(Year, Month, Day) - 25569;
    const std::int64_t Seconds =
        static_cast<std::int64_t>(Days) * 86400 + Hour * 3600 + Minute * 60 + Second;
    return platform::FileTimeFromUnix(Seconds, std::int64_t{Hundreds} * 100);
}

/// The local offset in force now, in days.
double OffsetDays() {
    // The date of the probe does not matter, because the conversion applies today's offset to any
    // time. The signed cast keeps an offset west of UTC negative.
    const platform::FileTime Probe = FileTimeOf(2024, 1, 1, 0, 0, 0);
    return static_cast<double>(static_cast<std::int64_t>(platform::FileTimeToLocal(Probe) - Probe) /
                               platform::FileTimeTicksPerSecond) /
           86400;
}

// Seconds go down to an even number and fractions are dropped: 43.9999999 becomes 42, and 5
// becomes 4.
TEST(UtilsDosHelpers, FileTimeToDateTimeKeepsTwoSecondStepsInsideAndOutsideDosDates) {
    static const struct {
        platform::FileTime Time;
        TDateTime Expected;  // in UTC
    } Cases[] = {
        {FileTimeOf(2024, 3, 1, 12, 0, 43, 9999999), MakeDateTime(2024, 3, 1, 12, 0, 42)},
        {FileTimeOf(1980, 1, 1, 12, 0, 1), MakeDateTime(1980, 1, 1, 12, 0, 0)},
        // Before 1980 no DOS date holds it: the same time, in the same steps.
        {FileTimeOf(1975, 6, 1, 8, 0, 5), MakeDateTime(1975, 6, 1, 8, 0, 4)},
    };
    for (const auto& Case : Cases) {
        // Adding the offset as a fraction of a day may differ in the last bits from the tested
        // function's own arithmetic, so the comparison allows for a few.
        EXPECT_DOUBLE_EQ(FileTimeToDateTime(Case.Time), Case.Expected + OffsetDays())
            << Case.Expected;
    }
}

#ifndef _WIN32
/// Sets TZ for one test and restores the suite's zone afterwards.
class ZoneGuard {
  public:
    explicit ZoneGuard(const char* Zone) {
        const char* Old = std::getenv("TZ");
        // Copied at once, since the setenv that follows may make the pointer from getenv invalid.
        // An unset TZ counts as UTC0.
        Old_ = Old != nullptr ? Old : "UTC0";
        ::setenv("TZ", Zone, 1);
        ::tzset();
    }
    ~ZoneGuard() {
        ::setenv("TZ", Old_.c_str(), 1);
        ::tzset();
    }

  private:
    std::string Old_;
};

TEST(UtilsDosHelpers, FileTimeToDateTimeUsesTheOffsetInForceNow) {
    // A fixed zone two hours east of UTC, without daylight saving: summer and winter alike.
    ZoneGuard Zone("XST-2");
    // Zone strings of this kind count westwards, so "XST-2" lies east: 23:30 UTC on 1 July is
    // 01:30 on 2 July.
    EXPECT_EQ(FileTimeToDateTime(FileTimeOf(2024, 7, 1, 23, 30, 0)),
              MakeDateTime(2024, 7, 2, 1, 30, 0));
    EXPECT_EQ(FileTimeToDateTime(FileTimeOf(2024, 1, 1, 23, 30, 0)),
              MakeDateTime(2024, 1, 2, 1, 30, 0));
    // Years after 2107 fit no DOS date either. (Wine's FileTimeToDosDateTime takes them
    // anyway, so this holds where the conversion refuses them, as Windows' does.)
    ZoneGuard Utc("UTC0");
    // The guards are undone in reverse order: this one puts back "XST-2", then the first one the
    // suite's zone.
    EXPECT_EQ(FileTimeToDateTime(FileTimeOf(2200, 1, 1, 0, 0, 3)),
              MakeDateTime(2200, 1, 1, 0, 0, 2));
}

TEST(UtilsDosHelpers, TimesFarOutsideWhatAFileTimeHoldsAreClamped) {
    // A file's time is outside input: whatever it says, it converts, in order, without wrapping.
    const platform::FileTime Latest = platform::FileTimeFromUnix(platform::LatestFileTimeSecond);
    EXPECT_EQ(platform::FileTimeFromUnix(std::numeric_limits<std::int64_t>::max()), Latest);
    EXPECT_GT(Latest, platform::FileTimeFromUnix(4102444800));  // 2100
    EXPECT_EQ(platform::FileTimeFromUnix(std::numeric_limits<std::int64_t>::min()), 0u);
    // One second before a file time's own epoch would be a negative count, which an unsigned
    // number would wrap to a huge one; 0 is expected instead.
    EXPECT_EQ(platform::FileTimeFromUnix(-platform::FileTimeUnixEpochSeconds - 1), 0u);
    // Fourteen hours east and twelve west, so that each zone strains one end: going west takes
    // time 0 below zero, and going east takes the largest value past the top.
    for (const char* Zone : {"XST-14", "XST+12"}) {
        ZoneGuard Guard(Zone);
        const TDateTime First = FileTimeToDateTime(0), Last = FileTimeToDateTime(UINT64_MAX);
        EXPECT_TRUE(std::isfinite(First) && std::isfinite(Last)) << Zone;
        // In the eastern zone time 0 is 14:00 on 1601-01-01, so the limit is the day after.
        EXPECT_LT(First, MakeDateTime(1601, 1, 2)) << Zone;
        EXPECT_GT(Last, MakeDateTime(60000, 1, 1)) << Zone;
    }
}
#endif

class FileReferencesTest : public ::testing::Test {
  protected:
    // Names come in list order, so comparing the result checks the order as well as the content.
    std::vector<std::string> Names() const {
        std::vector<std::string> Found;
        for (int I = 0; I < List.Count(); ++I)
            Found.push_back(List.Items(I).FileName());
        return Found;
    }

    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
    // Built from *Files, so Files must stay declared above it: members are constructed in the
    // order of their declaration.
    TFileReferences List{*Files};
    TempFolder Folder;
};

TEST_F(FileReferencesTest, FiltersByAttributes) {
    Folder.WriteFile("plain.89z", "");
    test::MakeReadOnly(Folder.WriteFile("locked.89z", ""));
    Folder.WriteFile(".dot.89z", "");
    Folder.MakeFolder("sub.89z");
    Folder.MakeFolder(".git");
    test::MakeReadOnly(Folder.MakeFolder("lockedsub"));

    // An entry is expected only when the request covers all its attributes. "lockedsub" is a
    // read-only folder, so asking for folders alone leaves it out, and adding the file attributes
    // brings it in. The names that begin with a dot are expected in no row.
    static const struct {
        TFileAttributes Attributes;
        std::vector<std::string> Expected;
        bool NeedsReadOnlyFolders;
    } Cases[] = {
        {ArchiveAttributes, {"plain.89z"}, false},
        {AllFileAttributes, {"locked.89z", "plain.89z"}, false},
        {TFileAttributes{atDirectory}, {"sub.89z"}, true},
        {AllFileAttributes + TFileAttributes{atDirectory}, {"lockedsub", "sub.89z"}, false},
    };
    for (const auto& Case : Cases) {
        // This row relies on a read-only folder reporting its read-only bit, as it does on
        // Windows and here; Wine keeps no such bit for folders.
        if (Case.NeedsReadOnlyFolders && test::RunningUnderWine()) continue;
        List.FindFiles(AddBackslash(Folder.Path()), Case.Attributes);
        EXPECT_EQ(Names(), Case.Expected) << int(Case.Attributes.Bits());
    }
}

TEST_F(FileReferencesTest, AnEmptyPatternListsTheCurrentFolder) {
    Folder.WriteFile("a.89z", "");
    ASSERT_TRUE(Files->SetCurrentDirectory(Folder.Path()));
    List.FindFiles("", AllFileAttributes);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.89z"}));
    // The list reports the pattern and folder that it filled in, not the empty string it was
    // given.
    EXPECT_EQ(List.WildCard(), "*.*");
    EXPECT_EQ(List.Directory(), AddBackslash(Files->CurrentDirectory()));
}

TEST_F(FileReferencesTest, RemembersTheSearchEvenWhenTheFolderIsMissing) {
    const TDateTime Before = Now();
    List.FindFiles(Folder / "missing/*.89?", ArchiveAttributes);
    EXPECT_EQ(List.Count(), 0);
    // The path is split after its last separator, which stays with the folder; the rest is the
    // pattern.
    EXPECT_EQ(List.Directory(), Folder / "missing/");
    EXPECT_EQ(List.WildCard(), "*.89?");
    EXPECT_EQ(List.SearchAttr(), ArchiveAttributes);
    EXPECT_GE(List.SearchTime(), Before);
}

TEST_F(FileReferencesTest, EntriesAnswerForNamesSizesAndTimes) {
    const std::string Path = Folder.WriteFile("prog.89z", "123456");
    // The 14 seconds are even on purpose: two-second steps leave them as they are, so the exact
    // comparison at the end can hold.
    test::SetModificationTime(Path, MakeDateTime(2020, 5, 17, 8, 30, 14));
    List.FindFiles(Folder / "*.89?", ArchiveAttributes);
    ASSERT_EQ(List.Count(), 1);
    const TFileReference& Entry = List.Items(0);
    EXPECT_EQ(&Entry.Owner(), &List);
    EXPECT_EQ(Entry.FullName(), Path);
#ifndef _WIN32
    EXPECT_EQ(Entry.FullShortName(), Path) << "no short names here: the path as it is";
#endif
    EXPECT_EQ(Entry.ShortFileName(), "prog.89z");
    EXPECT_EQ(Entry.FileSize(), 6);
    EXPECT_EQ(Entry.FileAttr(), ArchiveAttributes);
    EXPECT_EQ(Entry.ModificationTime(), MakeDateTime(2020, 5, 17, 8, 30, 14));
}

#ifndef _WIN32
TEST_F(FileReferencesTest, WithoutShortNamesTheFullShortNameIsThePathAsStored) {
    // Siblings that the case-blind wild-card search of each folder would also find.
    for (const char* Sibling : {"z!", "Case", "a"})
        Folder.MakeFolder(Sibling);
    // Taken as a pattern, "z*" also fits "z!", and without regard to case "case" fits "Case" and
    // "A" fits "a". Getting File back shows that no sibling's name was put in its place.
    for (const char* Path : {"z*/f.89z", "case/f.89z", "A/f.89z"}) {
        const std::string File = Folder.WriteFile(Path, "x");
        List.FindFiles(File, AllFileAttributes);
        ASSERT_EQ(List.Count(), 1) << Path;
        EXPECT_EQ(List.Items(0).FullShortName(), File) << Path;
    }
}
#endif

TEST_F(FileReferencesTest, DeleteAndClearFreeEntriesInOrder) {
    platform::TSearchRec Record;
    for (const char* Name : {"a", "b", "c"}) {
        Record.Name = Name;
        List.AddReference(Record);
    }
    List.Delete(0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"b", "c"}));
    // Two entries are left, so 0 and 1 are the valid indexes. The calls just past either end must
    // throw and leave the list unchanged.
    EXPECT_THROW(List.Delete(2), platform::EListError);
    EXPECT_THROW(List.Items(-1), platform::EListError);
    EXPECT_EQ(List.Count(), 2);
    List.Clear();
    EXPECT_EQ(List.Count(), 0);
    // Clearing a list that is already empty is allowed.
    List.Clear();
    EXPECT_EQ(List.Count(), 0);
}

TEST_F(FileReferencesTest, AddReferenceKeepsARelativePathAsItsName) {
    // Searching the empty folder sets the list's directory and leaves it without entries, so the
    // record added below gets index 0.
    List.FindSubFolders(Folder.Path(), AllFileAttributes);
    platform::TSearchRec Record;
    Record.Name = std::string("Group") + platform::PathDelimiter + "Pkg";
    ASSERT_EQ(List.AddReference(Record), 0);
    EXPECT_EQ(List.Items(0).FullName(), AddBackslash(Folder.Path()) + Record.Name);
}

TEST_F(FileReferencesTest, FixedNamesAreFoundWithoutRegardToCase) {
    Folder.MakeFolder("required packages");
    EXPECT_EQ(PathOfFixedName(*Files, Folder.Path(), "Required Packages"),
              Folder / "required packages");
    EXPECT_EQ(PathOfFixedName(*Files, Folder.Path(), "Readme.txt"), Folder / "Readme.txt");
}

#ifdef _WIN32
// What only Windows has: short names, and hidden and system bits set by the system's own calls.
class UtilsDosWindowsTest : public ::testing::Test {
  protected:
    std::vector<std::string> Names(TFileAttributes Attributes) {
        TFileReferences List(*Files);
        List.FindFiles(AddBackslash(Folder.Path()), Attributes);
        std::vector<std::string> Found;
        for (int I = 0; I < List.Count(); ++I)
            Found.push_back(List.Items(I).FileName());
        return Found;
    }

    TempFolder Folder;
    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
};

TEST_F(UtilsDosWindowsTest, HiddenAndSystemFilesPassOnlyWhenAskedFor) {
    Folder.WriteFile("plain.89z", "");
    test::SetHiddenAndSystem(Folder.WriteFile("hidden.89z", ""), true, false);
    test::SetHiddenAndSystem(Folder.WriteFile("system.89z", ""), false, true);
    test::SetHiddenAndSystem(Folder.MakeFolder("hiddensub"), true, false);

    EXPECT_EQ(Names(ArchiveAttributes), (std::vector<std::string>{"plain.89z"}));
    EXPECT_EQ(Names(AllFileAttributes),
              (std::vector<std::string>{"hidden.89z", "plain.89z", "system.89z"}));
    EXPECT_EQ(Names(AllFileAttributes + TFileAttributes{atDirectory}),
              (std::vector<std::string>{"hiddensub"}));
}

TEST_F(UtilsDosWindowsTest, FullShortNameSpellsEveryFolderShort) {
    const std::string Path = Folder.WriteFile("A long folder name/A long file name.89z", "");
    TFileReferences List(*Files);
    List.FindFiles(Folder / "A long folder name/*.89?", AllFileAttributes);
    ASSERT_EQ(List.Count(), 1);
    EXPECT_EQ(List.Items(0).FullShortName(), test::ShortPathOf(Path));
    EXPECT_NE(List.Items(0).ShortFileName(), List.Items(0).FileName());
}
#endif

}  // namespace
}  // namespace marrowgate
