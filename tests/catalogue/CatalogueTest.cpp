#include "catalogue/Catalogue.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <limits>

#include "catalogue/NumberText.h"
#include "catalogue/VariableLists.h"
#include "platform/RegistryDocument.h"
#include "support/BrokenFileSystems.h"
#ifndef _WIN32
#include "support/ChildProcess.h"
#endif
#include "support/InMemoryPackages.h"
#include "support/RootedFileSystem.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"

namespace marrowgate {
namespace {

using test::MakeDateTime;
using test::TempFolder;

class CatalogueTest : public ::testing::Test {
  protected:
    // Takes the file system as a parameter so that a test can scan through a substitute, while the
    // store and the list stay those of the fixture.
    void Scan(platform::TFileSystem& With) { ScanPackages(Packages, Folder.Path(), With, Store); }
    void Scan() { Scan(*Files); }
    std::vector<std::string> Names() const {
        std::vector<std::string> Found;
        for (const auto& P : Packages)
            Found.emplace_back(P->Name);
        return Found;
    }
    // The name must match in case as well. The reference points to a package held by the list, so
    // use it only until the next scan. A missing name throws, which fails the test instead of
    // handing back a reference to nothing.
    const TFilePackage& Find(const std::string& Name) const {
        for (const auto& P : Packages) {
            if (std::string_view(P->Name) == Name) return *P;
        }
        throw std::runtime_error("no package " + Name);
    }

    // Keep this order of declaration: the registry is made from Folder and the store from the
    // registry, and members are built from the top down and destroyed from the bottom up.
    TempFolder Folder;
    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
    std::unique_ptr<platform::TRegistry> Registry = test::MakeTestRegistry(Folder);
    TStore Store{*Registry, '.'};
    TPackages Packages;
};

TEST_F(CatalogueTest, ListsRequiredThenAdditionalEachTreeBreadthFirst) {
    for (const char* Path : {"A/A1", "A/A2/X", "B", "C/C1"}) {
        Folder.MakeFolder(std::string("Additional Packages/") + Path);
    }
    Folder.MakeFolder("Required Packages/Zeta");
    Scan();
    // The required tree comes first, whatever its names. In the additional tree depth goes before
    // name: B at the first level, A\A1 and C\C1 at the second, A\A2\X at the third. A, C and A\A2
    // hold folders, so they are groups and are not listed themselves.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Zeta", "B", "A\\A1", "C\\C1", "A\\A2\\X"}));
    EXPECT_TRUE(Find("Zeta").Required);
    EXPECT_FALSE(Find("B").Required);
    EXPECT_EQ(Find("A\\A2\\X").Directory(), AddBackslash(Folder / "Additional Packages/A/A2/X"));
}

TEST_F(CatalogueTest, SumsTheCalculatorFilesOfEachPackage) {
    Folder.WriteFile("Additional Packages/Group/loose.89z", "ignored: a group holds no files");
    const std::string Old = Folder.WriteFile("Additional Packages/Group/Pkg/old.89p", "1234");
    const std::string New = Folder.WriteFile("Additional Packages/Group/Pkg/NEW.89Z", "123456");
    test::MakeReadOnly(New);
    Folder.WriteFile("Additional Packages/Group/Pkg/Index.txt", "not a calculator file");
    Folder.WriteFile("Additional Packages/Group/Pkg/.hidden.89z", "dot files are never seen");
    // A dot folder must not count as a subfolder: Pkg would then be a group and its files would
    // not be summed.
    Folder.MakeFolder("Additional Packages/Group/Pkg/.svn");
    Folder.MakeFolder("Additional Packages/Empty");
    test::SetModificationTime(Old, MakeDateTime(2024, 1, 1, 10, 0, 0));
    test::SetModificationTime(New, MakeDateTime(2024, 1, 2, 9, 0, 0));
    Scan();

    ASSERT_EQ(Names(), (std::vector<std::string>{"Empty", "Group\\Pkg"}));
    const TFilePackage& Pkg = Find("Group\\Pkg");
    EXPECT_EQ(Pkg.Count(), 2);
    // 4 bytes of old.89p and 6 of NEW.89Z. The upper-case extension and the read-only mark do not
    // keep the second file out.
    EXPECT_EQ(Pkg.Size, 10);
    EXPECT_EQ(Pkg.NewestTime, MakeDateTime(2024, 1, 2, 9, 0, 0));
    EXPECT_EQ(Find("Empty").Size, 0);
    EXPECT_EQ(Find("Empty").NewestTime, 0);
}

TEST_F(CatalogueTest, InitialStateComesFromTheStoredStamp) {
    for (const char* Name : {"Missing", "Text", "Word", "Zero", "Stamped", "Group\\Pkg"}) {
        Folder.MakeFolder(std::string("Additional Packages/") + Name);
    }
    const struct {
        const char* Name;
        std::uint32_t Type;
        std::string Data;
    } Stamps[] = {
        {"Text", platform::rtString, "not a number"},
        {"Word", platform::rtDword, std::string("\5\0\0\0", 4)},
        {"Zero", platform::rtString, "0"},
        {"Stamped", platform::rtString, "45000.5"},
        {"GROUP\\PKG", platform::rtString, "45001"},
    };
    for (const auto& Stamp : Stamps) {
        // Seeded before the scan, which sets the state of the packages from the stamps. The last
        // one is stored as GROUP\PKG and must be found for the folder Group\Pkg.
        test::SeedValue(Folder, PackagesKey, Stamp.Name, Stamp.Type, Stamp.Data);
    }
    Scan();
    // No stamp, text that is no number and a value that is not a string all count as a new
    // package: not installed, but selected. A stamp of 0 is what leaves a package unselected. The
    // other numbers are the time installed, where 45000.5 is noon of day 45000.
    static const struct {
        const char* Name;
        bool Installed, Selected;
        TDateTime InstalledTime;
    } Cases[] = {
        {"Missing", false, true, 0},      {"Text", false, true, 0},
        {"Word", false, true, 0},         {"Zero", false, false, 0},
        {"Stamped", true, true, 45000.5}, {"Group\\Pkg", true, true, 45001},
    };
    for (const auto& Case : Cases) {
        const TFilePackage& P = Find(Case.Name);
        EXPECT_EQ(P.Installed, Case.Installed) << Case.Name;
        EXPECT_EQ(P.Selected, Case.Selected) << Case.Name;
        EXPECT_EQ(P.InstalledTime, Case.InstalledTime) << Case.Name;
    }
}

#ifndef _WIN32
TEST_F(CatalogueTest, StampNamesEqualApartFromCaseBeyondAToZShareOneStamp) {
    // As the registry compares value names: every letter's case, not only A to Z.
    static const struct {
        // The names are UTF-8 bytes. The literals are split because a hex escape takes in all hex
        // digits that follow: in "\x9Cber" the letters b and e would become part of the number.
        const char* Stored;
        const char* Package;
        bool Shares;
    } Cases[] = {
        {"\xC3\x9C"
         "ber",
         "\xC3\xBC"
         "ber",
         true},  // \u00DCber, \u00FCber
        {"\xCE\xA3\xCE\x99\xCE\xA3", "\xCF\x83\xCE\xB9\xCF\x82",
         true},  // \u03A3\u0399\u03A3, final sigma
        {"\xE2\x84\xAA"
         "elvin",
         "kelvin", true},  // the Kelvin sign
        {"\xC3\x84"
         "rger",
         "Arger", false},                // \u00C4 is no A
        {"Byte\xFF", "BYTE\xFF", true},  // not UTF-8: as it is
        {"Other\xFF", "Other\xFE", false},
    };
    for (const auto& Case : Cases) {
        Folder.MakeFolder(std::string("Additional Packages/") + Case.Package);
        test::SeedValue(Folder, PackagesKey, Case.Stored, platform::rtString, "45000");
    }
    Scan();
    // The stamps all hold 45000, so a package is installed exactly when its name finds one. Arger
    // has none of its own and must not find the one whose first letter is an A with an umlaut.
    for (const auto& Case : Cases)
        EXPECT_EQ(Find(Case.Package).Installed, Case.Shares) << Case.Package;
}

TEST_F(CatalogueTest, AFolderThatCannotBeListedIsAnEmptyPackageOnTheRealFileSystem) {
    Folder.WriteFile("Additional Packages/Locked/Inner/a.89z", "x");
    Folder.WriteFile("Additional Packages/Open/b.89z", "x");
    // Open to anyone, whatever the umask, but for the one folder.
    ::chmod(Folder.Path().c_str(), 0755);
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Folder.Path()))
        ::chmod(Entry.path().c_str(), Entry.is_directory() ? 0755 : 0644);
    ::chmod((Folder / "Additional Packages/Locked").c_str(), 0);
    // Root lists any folder: scan as nobody then.
    const std::string Seen = test::AsNobody([this] {
        Scan();
        std::string Seen;
        for (const auto& P : Packages)
            Seen += std::string(P->Name) + ":" + std::to_string(P->Size) + " ";
        return Seen;
    });
    ::chmod((Folder / "Additional Packages/Locked").c_str(), 0755);
    EXPECT_EQ(Seen, "Locked:0 Open:1 ");
}
#endif

TEST_F(CatalogueTest, FilesOver2GiBCountTheLow32BitsOfTheirSizeAsASignedNumber) {
    const std::string Two = Folder.WriteFile("Additional Packages/Big/two.89p", "");
    const std::string Four = Folder.WriteFile("Additional Packages/Big/four.89p", "");
    std::filesystem::resize_file(Two, std::uintmax_t{1} << 31);  // sparse: no disk taken
    std::filesystem::resize_file(Four, (std::uintmax_t{1} << 32) + 5);
    Scan();
    const TFilePackage& Big = Find("Big");
    ASSERT_EQ(Big.Count(), 2);
    // four.89p sorts before two.89p. Its size of 2^32 + 5 has 5 in the low 32 bits. The 2^31 of
    // two.89p sets just the top bit, which reads as -2147483648 when signed, so the package sums
    // to -2147483643.
    EXPECT_EQ(Big.Items(0).FileSize(), 5) << Big.Items(0).FileName();
    EXPECT_EQ(Big.Items(1).FileSize(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Big.Size, std::numeric_limits<std::int32_t>::min() + 5);
}

TEST_F(CatalogueTest, TreeNamesAreFoundWithoutRegardToCase) {
    // On a file system that tells case apart, opening the trees by their usual spelling would find
    // neither of these.
    Folder.MakeFolder("REQUIRED PACKAGES/One");
    Folder.MakeFolder("additional packages/Two");
    Scan();
    EXPECT_EQ(Names(), (std::vector<std::string>{"One", "Two"}));
}

TEST_F(CatalogueTest, ASourceWithoutTreesGivesAnEmptyCatalogue) {
    Folder.MakeFolder("Additional Packages/Old");
    Scan();
    // The first scan puts a package in the list, so that the second shows the list is emptied and
    // not merely left without additions.
    ASSERT_EQ(Packages.size(), 1u);
    ScanPackages(Packages, Folder / "nothing here", *Files, Store);
    EXPECT_TRUE(Packages.empty());
    EXPECT_EQ(SelectedBytes(Packages), 0);
    EXPECT_EQ(AdditionalBytes(Packages), 0);
}

TEST_F(CatalogueTest, AnUnlistableFolderIsAnEmptyPackage) {
    Folder.WriteFile("Additional Packages/Locked/Inner/a.89z", "x");
    // The failure comes from the file system object and not from permissions, so this runs on
    // Windows and as root without a second process.
    test::UnlistableFolders Broken("Locked");
    Scan(Broken);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Locked"}));
    EXPECT_EQ(Find("Locked").Size, 0);
}

#ifndef _WIN32
TEST_F(CatalogueTest, ADistributionAtTheRootScansLikeOneInAFolder) {
    Folder.WriteFile("Readme.txt", "");
    Folder.WriteFile("Required Packages/Core/core.89p", "core");
    Folder.WriteFile("Additional Packages/Games/Snake/snake.89p", "snake!");
    Folder.WriteFile("Additional Packages/Games/Snake/Index.txt", "");
    Folder.WriteFile("Additional Packages/Tools/tool.89f", "t");
    // Leaves out Directory(), which must differ between the two scans; the rest of the line has to
    // be the same.
    const auto Summary = [](const TPackages& Found) {
        std::vector<std::string> Lines;
        for (const auto& P : Found) {
            Lines.push_back(std::string(P->Name) + " " + std::to_string(P->Size) + " " +
                            std::to_string(P->Count()) + " " + StateWord(*P));
        }
        return Lines;
    };
    Scan();
    const std::vector<std::string> InAFolder = Summary(Packages);
    // Core, Games\Snake and Tools. Without this check two empty lists would compare equal and
    // prove nothing.
    ASSERT_EQ(InAFolder.size(), 3u);

    test::RootedFileSystem Chroot(Folder.Path());
    TPackages AtTheRoot;
    ScanPackages(AtTheRoot, "/", Chroot, Store);
    EXPECT_EQ(Summary(AtTheRoot), InAFolder);
    // The root path already ends in its delimiter, so joining must not add a second one, as in
    // "//Required Packages".
    EXPECT_EQ(AtTheRoot.front()->Directory(), "/Required Packages/Core/");
    EXPECT_TRUE(IsDistributionFolder(Chroot, "/"));
}

TEST_F(CatalogueTest, LinkedLoopsAreEnteredOnce) {
    Folder.WriteFile("Additional Packages/A/Pkg/a.89z", "x");
    Folder.MakeFolder("Additional Packages/B");
    ::symlink("..", (Folder / "Additional Packages/A/Up").c_str());
    ::symlink("../A", (Folder / "Additional Packages/B/ToA").c_str());
    ::symlink("../..", (Folder / "Additional Packages/B/ToTree").c_str());
    Scan();
    // B\ToA and the two links upwards lead to folders the scan already knows, so Pkg is not listed
    // again under another name. B holds nothing but links to folders, which makes it a group and
    // not an empty package.
    EXPECT_EQ(Names(), (std::vector<std::string>{"A\\Pkg"}));
}

TEST_F(CatalogueTest, LinksLeadingOutOfTheSourceAreNotFollowed) {
    TempFolder Outside;
    const std::string Secret = Outside.WriteFile("secret.89p", "not for the calculator");
    Outside.WriteFile("tree/Stolen/stolen.89p", "x");
    Outside.WriteFile("list.txt", "a\r\nb\r\nown\r\n");
    Folder.WriteFile("Additional Packages/Pkg/own.89p", "own");
    auto Link = [&](const std::string& Target, const std::string& Name) {
        ASSERT_EQ(::symlink(Target.c_str(), (Folder / Name).c_str()), 0) << Name;
    };
    Link(Secret, "Additional Packages/Pkg/leak.89p");
    Link("own.89p", "Additional Packages/Pkg/alias.89p");  // inside: followed
    Link(Outside / "tree", "Additional Packages/Escape");
    Link(Outside / "tree", "Required Packages");
    Link(Outside / "list.txt", "NoArchive.txt");
    Scan();

    EXPECT_EQ(Names(), (std::vector<std::string>{"Pkg"}));
    std::vector<std::string> FileNames;
    for (int I = 0; I < Find("Pkg").Count(); ++I)
        FileNames.push_back(Find("Pkg").Items(I).FileName());
    EXPECT_EQ(FileNames, (std::vector<std::string>{"alias.89p", "own.89p"}));
    EXPECT_EQ(Find("Pkg").Size, 6);
    EXPECT_TRUE(BuildVariableLists(Folder.Path(), Packages, *Files).NoArchive.Lines.empty());
}
#endif

TEST(NeedsInstall, ComparesThousandthsOfADayRoundedHalfToEven) {
    const TDateTime Day = MakeDateTime(2024, 6, 1);
    const TDateTime Noon = Day + 0.5;
    static const struct {
        const char* What;
        bool Selected, Installed;
        double InstalledTime;  // seconds after noon
        double NewestTime;
        bool Expected;
    } Cases[] = {
        {"unchanged within the step", true, true, 0, 42, false},
        {"changed across a step border", true, true, 0, 44, true},
        {"84 seconds apart in one step", true, true, -42, 42, false},
        {"not installed", true, false, 0, 0, true},
        {"not selected", false, true, 0, 3600, false},
    };
    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
    for (const auto& Case : Cases) {
        TFilePackage P(*Files);
        P.Selected = Case.Selected;
        P.Installed = Case.Installed;
        P.InstalledTime = Noon + Case.InstalledTime / 86400;
        P.NewestTime = Noon + Case.NewestTime / 86400;
        EXPECT_EQ(NeedsInstall(P), Case.Expected) << Case.What;
    }
    // Exact ties between two steps go to the even step, as the run time's Round does.
    static const struct {
        TDateTime InstalledTime, NewestTime;
        bool Expected;
    } Ties[] = {{0.0025, 0.002, false},
                {0.0035, 0.004, false},
                {0.0025, 0.003, true},
                // Stamps no 64-bit step holds, as a hand-edited store may give: changed.
                {1e308, 1e300, true},
                {-1e300, -1e308, true},
                {1e300, 45000, true},
                {std::numeric_limits<double>::quiet_NaN(), 45000, true}};
    for (const auto& Tie : Ties) {
        TFilePackage P(*Files);
        P.Selected = P.Installed = true;
        P.InstalledTime = Tie.InstalledTime;
        P.NewestTime = Tie.NewestTime;
        EXPECT_EQ(NeedsInstall(P), Tie.Expected) << Tie.InstalledTime << " vs " << Tie.NewestTime;
    }
    // The same steps through the stamp's text, as a transfer writes it and the next scan reads it.
    for (const auto& Case : Cases) {
        TFilePackage P(*Files);
        P.Selected = Case.Selected;
        P.Installed = Case.Installed;
        P.InstalledTime = *TryStrToFloat(FloatToStr(Noon + Case.InstalledTime / 86400, ','), ',');
        P.NewestTime = Noon + Case.NewestTime / 86400;
        EXPECT_EQ(NeedsInstall(P), Case.Expected) << Case.What << " through the text";
    }
    TFilePackage Empty(*Files);
    Empty.Selected = Empty.Installed = true;
    Empty.InstalledTime = Noon;
    EXPECT_TRUE(NeedsInstall(Empty)) << "no files: newest time 0 differs from the stamp";
}

TEST(Totals, CountSelectedAndAdditionalBytesWithWrapAround) {
    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
    // Installed comes before Selected here, the other way round from the tables above, and the
    // compiler would not notice two swapped bools. Size is set directly, so the packages need no
    // files.
    auto Make = [&](std::int32_t Size, bool Installed, bool Selected) {
        auto P = test::MakePackage(*Files, "P", Installed, Selected);
        P->Size = Size;
        return P;
    };
    TPackages Packages;
    Packages.push_back(Make(100, false, true));    // new: selected and additional
    Packages.push_back(Make(20, true, true));      // installed and kept: selected only
    Packages.push_back(Make(7, true, false));      // removed: subtracted
    Packages.push_back(Make(1000, false, false));  // declined: nothing
    EXPECT_EQ(SelectedBytes(Packages), 120);
    // 100 for the new package less 7 for the removed one. The 20 bytes already installed change
    // nothing.
    EXPECT_EQ(AdditionalBytes(Packages), 93);
    EXPECT_TRUE(NeedsRemoval(*Packages[2]));
    EXPECT_FALSE(NeedsRemoval(*Packages[3]));

    Packages.push_back(Make(std::numeric_limits<std::int32_t>::max(), false, true));
    // 120 is added to the largest value: the first byte wraps to the smallest, and the other 119
    // count up from there.
    EXPECT_EQ(SelectedBytes(Packages), std::numeric_limits<std::int32_t>::min() + 119);
    Packages.clear();
    Packages.push_back(Make(5, true, false));
    // With nothing but a removal the result is negative, so callers must not take it for a size.
    EXPECT_EQ(AdditionalBytes(Packages), -5);
}

}  // namespace
}  // namespace marrowgate
