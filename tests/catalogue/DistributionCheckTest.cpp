#include "catalogue/DistributionCheck.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <tuple>

#include "catalogue/CalculatorFile.h"
#include "catalogue/VariableLists.h"
#include "platform/Errors.h"
#include "support/BrokenFileSystems.h"
#include "support/CalculatorFiles.h"
#include "support/CataloguePrinters.h"
#include "support/TempFolder.h"

namespace marrowgate {
namespace {

using test::CalculatorFileBytes;
using TSeen = std::tuple<TSeverity, std::string, std::string>;  // severity, kind, path

// Expected paths are written with '/', while findings carry the platform's own delimiter. Where
// that is '/' too, this changes nothing.
std::string Native(std::string Path) {
    for (char& C : Path) {
        if (C == '/') C = platform::PathDelimiter;
    }
    return Path;
}

/// A small distribution with nothing wrong in it, for each case to break in its own way.
class FixtureDistribution {
  public:
    FixtureDistribution() {
        Folder.WriteFile("dist/Readme.txt", "");
        // Names count from the third line on, and the line ends must be CR LF. The one name, keep,
        // belongs to keep.89p below, so a case that removes that file must deal with this list as
        // well.
        Folder.WriteFile("dist/NoArchive.txt", "Keep these\r\n\r\nkeep\r\n");
        Write("Required Packages/Base/base.89p", CalculatorFileBytes("base"));
        Write("Additional Packages/Tools/tool.89p", CalculatorFileBytes("tool"));
        Write("Additional Packages/Tools/keep.89p", CalculatorFileBytes("keep", "0", 0x0C));
    }

    // Also replaces a file the constructor wrote, which is how the cases damage one.
    void Write(const std::string& Relative, const std::string& Bytes) {
        Folder.WriteFile("dist/" + Relative, Bytes);
    }
    void Remove(const std::string& Relative) {
        // remove_all reports no error for a path that does not exist, so a misspelt name here
        // would leave the distribution unchanged.
        std::filesystem::remove_all(Folder / ("dist/" + Relative));
    }

    // Replaces the report of an earlier call. The order of the findings is kept, so the tests fix
    // that order too.
    std::vector<TSeen> Check(platform::TFileSystem& Files) {
        Report = CheckDistribution(Folder / "dist", Files);
        std::vector<TSeen> Seen;
        for (const TFinding& F : Report.Findings) {
            // Checked here so that it holds for the findings of all tests; the wording itself is
            // looked at in a few of them.
            EXPECT_FALSE(F.Message.empty()) << F.Kind;
            Seen.emplace_back(F.Severity, F.Kind, F.Path);
        }
        return Seen;
    }

    test::TempFolder Folder;
    TCheckReport Report;
};

/// A distribution changed one way, and what the check finds in it then.
struct TCheckCase {
    const char* Name;
    std::function<void(FixtureDistribution&)> Change;
    std::vector<TSeen> Expected;
};

/// Checks a fresh fixture for each case, readied by `Ready` and changed as the case says; what
/// it finds must be what the case expects, and an error among them fails the check. `Report`
/// looks further at each report.
void ExpectFindings(const std::vector<TCheckCase>& Cases,
                    const std::function<void(FixtureDistribution&)>& Ready = {},
                    const std::function<void(const TCheckReport&)>& Report = {}) {
    const auto Files = platform::CreateFileSystem();
    for (const auto& C : Cases) {
        FixtureDistribution Fresh;
        if (Ready) Ready(Fresh);
        C.Change(Fresh);
        std::vector<TSeen> Expected = C.Expected;
        for (auto& Seen : Expected)
            std::get<2>(Seen) = Native(std::get<2>(Seen));
        EXPECT_EQ(Fresh.Check(*Files), Expected) << C.Name;
        const bool AnError = std::any_of(Expected.begin(), Expected.end(), [](const TSeen& Seen) {
            return std::get<0>(Seen) == TSeverity::Error;
        });
        EXPECT_EQ(Fresh.Report.HasErrors(), AnError) << C.Name;
        if (Report) Report(Fresh.Report);
    }
}

TEST(DistributionCheckTest, ACleanDistributionHasNoFinding) {
    FixtureDistribution Clean;
    const auto Files = platform::CreateFileSystem();
    EXPECT_EQ(Clean.Check(*Files), std::vector<TSeen>{});
    // Base and Tools, with one file and two files.
    EXPECT_EQ(Clean.Report.Packages, 2u);
    EXPECT_EQ(Clean.Report.Files, 3u);
    EXPECT_FALSE(Clean.Report.HasErrors());
}

TEST(DistributionCheckTest, FindsEachKindOfMistake) {
    using S = TSeverity;
    ExpectFindings({
        {"no readme", [](auto& T) { T.Remove("Readme.txt"); }, {{S::Error, "no-readme", "."}}},
        {"no packages",
         [](auto& T) {
             T.Remove("Required Packages");
             T.Remove("Additional Packages/Tools");
             T.Remove("NoArchive.txt");
         },
         {{S::Error, "no-packages", "."}}},
        {"empty package",
         [](auto& T) { T.Folder.MakeFolder("dist/Additional Packages/Empty"); },
         {{S::Warning, "empty-package", "Additional Packages/Empty"}}},
        {"files in group folders",
         [](auto& T) {
             T.Write("Additional Packages/Games/Sub/sub.89p", CalculatorFileBytes("sub"));
             T.Write("Additional Packages/Games/stray.89p", CalculatorFileBytes("stray"));
             T.Write("Required Packages/loose.89p", CalculatorFileBytes("loose"));
         },
         {{S::Warning, "files-in-group", "Additional Packages/Games/stray.89p"},
          {S::Warning, "files-in-group", "Required Packages/loose.89p"}}},
        {"hidden folders",
         [](auto& T) {
             T.Write("Additional Packages/.old/Pkg/old.89p", CalculatorFileBytes("old"));
             T.Write("Additional Packages/Tools/.svn/entries", "");
         },
         {{S::Note, "hidden-folder", "Additional Packages/.old"},
          {S::Note, "hidden-folder", "Additional Packages/Tools/.svn"}}},
        {"names equal apart from case",
         [](auto& T) {
             T.Write("Additional Packages/BASE/other.89p", CalculatorFileBytes("other"));
         },
         {{S::Warning, "shared-stamp", "Additional Packages/BASE"}}},
        {"one variable in two packages",
         [](auto& T) {
             T.Write("Additional Packages/More/TOOL.89s", CalculatorFileBytes("tool", "x", 0x0C));
         },
         {{S::Warning, "variable-clash", "Additional Packages/Tools/tool.89p"}}},  // the later
        {"an operating system and an application",
         [](auto& T) {
             T.Write("Additional Packages/Tools/ams.89u",
                     test::FlashFileBytes("basecode", test::fkOperatingSystem, "\x80\x0F"));
             T.Write("Additional Packages/Tools/app.89k",
                     test::FlashFileBytes("app", test::fkApplication, "\x81\x0F"));
         },
         {{S::Error, "operating-system", "Additional Packages/Tools/ams.89u"},
          {S::Note, "application", "Additional Packages/Tools/app.89k"}}},
        {"more than a calculator holds",
         [](auto& T) {
             T.Write("Additional Packages/Tools/huge.89p",
                     std::string(CalculatorMemoryBytes + 1, 'x'));
         },
         {{S::Warning, "too-large", "Additional Packages/Tools/huge.89p"}}},
        {"a text stand-in",
         [](auto& T) { T.Write("Additional Packages/Tools/tool.89p", "tool stand-in\r\n"); },
         {{S::Error, "not-calculator-file", "Additional Packages/Tools/tool.89p"}}},
        {"a damaged checksum",
         [](auto& T) {
             std::string Bytes = CalculatorFileBytes("tool");
             Bytes[test::ChecksumAt(Bytes) + 1] ^= 0x40;
             T.Write("Additional Packages/Tools/tool.89p", Bytes);
         },
         {{S::Error, "checksum", "Additional Packages/Tools/tool.89p"}}},
        {"files named otherwise than their variables",
         [](auto& T) {
             T.Write("Additional Packages/Tools/keep.89p", CalculatorFileBytes("kept"));
             // The lists name the variable inside: a long file name is no variable's.
             T.Write("Additional Packages/Tools/longprogram.89p", CalculatorFileBytes("longprog"));
         },
         // keep.89p's name names no variable now, as NoArchive.txt's line "keep" does.
         {{S::Warning, "name-mismatch", "Additional Packages/Tools/keep.89p"},
          {S::Warning, "name-mismatch", "Additional Packages/Tools/longprogram.89p"},
          {S::Warning, "noarchive-unknown", "NoArchive.txt"}}},
        {"names the calculator refuses, inside the files",
         [](auto& T) {
             T.Write("Additional Packages/Tools/1ab.89p", CalculatorFileBytes("1ab"));
             T.Write("Additional Packages/Tools/group.89g",
                     test::VariableFileBytes({{"main", "fine"}, {"main", "no-go"}}));
         },
         {{S::Error, "bad-variable-name", "Additional Packages/Tools/1ab.89p"},
          {S::Error, "bad-variable-name", "Additional Packages/Tools/group.89g"}}},
        {"the shapes of the field's own files, sound",
         [](auto& T) {
             // As the link program names what it receives, a TI-92 Plus signature, a group.
             T.Write("Additional Packages/Tools/main.isprm.89p", CalculatorFileBytes("isprm"));
             T.Write("Additional Packages/Tools/export.89p",
                     test::VariableFileBytes({{"main", "export"}}, test::Ti92PlusSignature));
             T.Write("Additional Packages/Games/Dungeon/dungeon.89g",
                     test::VariableFileBytes(
                         {{"main", "fatlib"}, {"main", "fatdtx"}, {"games", "fatddung"}}));
             T.Write("NoArchive.txt",
                     "Keep these\r\n\r\nkeep\r\nfatlib\r\nmain.fatdtx\r\ngames\\fatddung.89p\r\n"
                     "main.isprm\r\n");
         },
         {{S::Note, "ti92plus-signature", "Additional Packages/Tools/export.89p"},
          {S::Note, "tilp-name", "Additional Packages/Tools/main.isprm.89p"}}},
        {"variables archived and locked in their files",
         [](auto& T) {
             // keep is named in NoArchive.txt: its staged copy is unmarked.
             T.Write("Additional Packages/Tools/keep.89p",
                     test::VariableFileBytes({{"main", "keep", "0", 0x0C, 3}}));
             T.Write("Additional Packages/Tools/tool.89p",
                     test::VariableFileBytes({{"main", "tool", "\x01\x02", 0x12, 3}}));
             T.Write("Required Packages/Base/base.89p",
                     test::VariableFileBytes({{"main", "base", "\x01\x02", 0x12, 1}}));
         },
         {{S::Note, "archived", "Additional Packages/Tools/keep.89p"},
          {S::Warning, "archived", "Additional Packages/Tools/tool.89p"},
          {S::Note, "locked", "Required Packages/Base/base.89p"}}},
        {"one variable in two groups, and in a group and a file of one package",
         [](auto& T) {
             T.Write("Additional Packages/Games/A/a.89g",
                     test::VariableFileBytes({{"main", "fatlib"}, {"main", "fatload"}}));
             T.Write("Additional Packages/Games/B/b.89g",
                     test::VariableFileBytes({{"main", "fatlib"}, {"main", "other"}}));
             T.Write("Additional Packages/Tools/both.89g",
                     test::VariableFileBytes({{"main", "tool"}, {"main", "extra"}}));
         },
         {{S::Warning, "variable-clash", "Additional Packages/Games/B/b.89g"},
          {S::Warning, "variable-clash", "Additional Packages/Tools/tool.89p"}}},
        {"NoArchive.txt with LF line ends",
         [](auto& T) { T.Write("NoArchive.txt", "Keep these\n\nkeep\n"); },
         {{S::Error, "noarchive-lf", "NoArchive.txt"}}},
        {"NoArchive.txt naming a missing variable",
         [](auto& T) { T.Write("NoArchive.txt", "Keep these\r\n\r\nkeep\r\n\r\ngone.89p\r\n"); },
         {{S::Warning, "noarchive-unknown", "NoArchive.txt"}}},
        {"NoArchive.txt with only a heading",
         [](auto& T) { T.Write("NoArchive.txt", "Keep these\r\n"); },
         {{S::Note, "noarchive-short", "NoArchive.txt"}}},
        {"NoArchive.txt with LF line ends, and CR only after its end",
         [](auto& T) { T.Write("NoArchive.txt", "Keep these\n\nkeep\n\x1a\r\n"); },
         {{S::Error, "noarchive-lf", "NoArchive.txt"}}},
        {"NoArchive.txt with a line too long to name a variable",
         [](auto& T) {
             T.Write("NoArchive.txt",
                     "Keep these\r\n\r\n" + std::string(LongestNoArchiveLine, ' ') + "keep\r\n");
         },
         {{S::Warning, "noarchive-long", "NoArchive.txt"}}},
        {"a folder named NoArchive.txt",
         [](auto& T) {
             T.Remove("NoArchive.txt");
             T.Folder.MakeFolder("dist/NoArchive.txt");
         },
         {{S::Warning, "noarchive-not-file", "NoArchive.txt"}}},
        {"names Windows keeps for devices",
         [](auto& T) {
             T.Write("Additional Packages/Tools/aux.89p", CalculatorFileBytes("aux"));
             T.Write("Additional Packages/Lpt1/printer.89p", CalculatorFileBytes("printer"));
         },
         {{S::Warning, "windows-name", "Additional Packages/Lpt1"},
          {S::Warning, "windows-name", "Additional Packages/Tools/aux.89p"}}},
    });
}

/// The fixture built for three models, as authors ship one program: every variable as ".89?",
/// ".9x?" and ".v2?" side by side.
void AddTheOtherModels(FixtureDistribution& T) {
    for (const char* Path : {"Required Packages/Base/base", "Additional Packages/Tools/tool"}) {
        const std::string Name = std::string(Path).substr(std::string(Path).rfind('/') + 1);
        for (const char* Extension : {".9xp", ".v2p"})
            T.Write(Path + std::string(Extension), test::FileBytesFor(Name + Extension));
    }
    for (const char* Extension : {".9xs", ".v2s"})
        T.Write(std::string("Additional Packages/Tools/keep") + Extension,
                CalculatorFileBytes("keep", "0", 0x0C, "main", test::Ti92PlusSignature));
}

TEST(DistributionCheckTest, EveryModelsFilesAreCheckedAndAMissingModelIsWarnedOf) {
    using S = TSeverity;
    const auto Said = [](const TCheckReport& Report) {
        for (const TFinding& F : Report.Findings) {
            if (F.Kind == "missing-model" && F.Path == Native("Additional Packages/Tools")) {
                EXPECT_NE(F.Message.find(" of tool"), std::string::npos) << F.Message;
            }
            if (F.Kind == "empty-package") {
                EXPECT_NE(F.Message.find("*.89?, *.9x?, *.v2?"), std::string::npos) << F.Message;
            }
        }
    };
    ExpectFindings(
        {
            {"three models, nothing wrong", [](auto&) {}, {}},
            // A Voyage 200 takes the TI-92 Plus's file where there is no Voyage 200 file.
            {"no Voyage 200 file, a TI-92 Plus one",
             [](auto& T) { T.Remove("Additional Packages/Tools/tool.v2p"); },
             {}},
            {"a variable only for the TI-89",
             [](auto& T) {
                 T.Remove("Additional Packages/Tools/tool.v2p");
                 T.Remove("Additional Packages/Tools/tool.9xp");
             },
             {{S::Warning, "missing-model", "Additional Packages/Tools"},
              {S::Warning, "missing-model", "Additional Packages/Tools"}}},
            {"a package only for the TI-89",
             [](auto& T) {
                 T.Write("Additional Packages/Old/old.89p", CalculatorFileBytes("old"));
             },
             {{S::Warning, "missing-model", "Additional Packages/Old"},
              {S::Warning, "missing-model", "Additional Packages/Old"}}},
            {"a TI-92 Plus file with the TI-89 signature",
             [](auto& T) {
                 T.Write("Additional Packages/Tools/tool.9xp", CalculatorFileBytes("tool"));
             },
             {{S::Note, "ti89-signature", "Additional Packages/Tools/tool.9xp"}}},
            {"a broken Voyage 200 file",
             [](auto& T) { T.Write("Required Packages/Base/base.v2p", "not a file\r\n"); },
             {{S::Error, "not-calculator-file", "Required Packages/Base/base.v2p"}}},
            // One model's file of a variable and another's are no clash; two files of one
            // model's are, told once though two models (TI-92 Plus, Voyage 200) take them.
            {"one variable in two packages for the TI-92 Plus",
             [](auto& T) {
                 T.Remove("Additional Packages/Tools/tool.v2p");
                 T.Write("Additional Packages/More/TOOL.9xs",
                         CalculatorFileBytes("tool", "x", 0x0C, "main", test::Ti92PlusSignature));
                 T.Write("Additional Packages/More/TOOL.89s",
                         CalculatorFileBytes("tool", "x", 0x0C));
             },
             {{S::Warning, "variable-clash", "Additional Packages/Tools/tool.89p"},
              {S::Warning, "variable-clash", "Additional Packages/Tools/tool.9xp"}}},
            {"a package without any model's file",
             [](auto& T) { T.Folder.MakeFolder("dist/Additional Packages/Empty"); },
             {{S::Warning, "empty-package", "Additional Packages/Empty"}}},
        },
        AddTheOtherModels, Said);
    const auto Files = platform::CreateFileSystem();
    FixtureDistribution Clean;
    AddTheOtherModels(Clean);
    Clean.Check(*Files);
    EXPECT_EQ(Clean.Report.Files, 9u) << "every model's files are checked";
}

/// Fails to read the files whose path ends with `Suffix`, as a file the user may not read.
class UnreadableFiles : public test::ForwardingFileSystem {
  public:
    explicit UnreadableFiles(std::string Suffix) : Suffix_(std::move(Suffix)) {}
    void ReadFileInPieces(const std::string& Path,
                          const std::function<bool(std::string_view)>& Piece) override {
        // Thrown before any piece is handed over, so the checker never sees part of the file.
        // Other files are passed on and checked as usual.
        if (Path.ends_with(Suffix_)) throw platform::EInOutError("Permission denied");
        ForwardingFileSystem::ReadFileInPieces(Path, Piece);
    }

  private:
    std::string Suffix_;
};

TEST(DistributionCheckTest, ManyFindingsOfAKindAreCountedNotListed) {
    FixtureDistribution Fixture;
    std::string Lines = "Keep these\r\n\r\n";
    for (int I = 0; I < 25; ++I)
        Lines += "gone" + std::to_string(I) + "\r\n";
    Fixture.Write("NoArchive.txt", Lines);
    const auto Files = platform::CreateFileSystem();
    // Of the 25 unknown names 10 are listed one by one. The eleventh finding has the same
    // severity, kind and path, but stands for the remaining 15.
    EXPECT_EQ(Fixture.Check(*Files),
              std::vector<TSeen>(11, {TSeverity::Warning, "noarchive-unknown", "NoArchive.txt"}));
    const TFinding& Rest = Fixture.Report.Findings.back();
    EXPECT_EQ(Rest.Omitted, 15u);
    EXPECT_NE(Rest.Message.find("15 more"), std::string::npos) << Rest.Message;
    EXPECT_NE(Fixture.Report.Findings.front().Message.find("line 3, \"gone0\""), std::string::npos);
}

TEST(DistributionCheckTest, AFolderThatCannotBeListedIsUnreadableNotEmpty) {
    FixtureDistribution Fixture;
    test::UnlistableFolders Files("Tools");
    // The second finding follows from the first: the files in Tools were not seen, so the name
    // keep in NoArchive.txt matches nothing. An empty-package warning here would hide the real
    // cause.
    EXPECT_EQ(
        Fixture.Check(Files),
        (std::vector<TSeen>{{TSeverity::Error, "unreadable", Native("Additional Packages/Tools")},
                            {TSeverity::Warning, "noarchive-unknown", "NoArchive.txt"}}));
}

TEST(DistributionCheckTest, ATreeDeeperThanPathsReachIsAnError) {
    FixtureDistribution Fixture;
    Fixture.Folder.MakeFolder("dist/Additional Packages/Deep");
    test::EndlessFolders Files;
    EXPECT_EQ(Fixture.Check(Files), (std::vector<TSeen>{{TSeverity::Error, "too-deep", "."}}));
    EXPECT_EQ(Fixture.Report.Packages, 2u) << "what lies above the limit is checked";
}

#ifndef _WIN32
TEST(DistributionCheckTest, LinksLeadingOutOfTheDistributionAreWarnedOf) {
    FixtureDistribution Fixture;
    test::TempFolder Outside;
    Outside.WriteFile("list.txt", "a\r\nb\r\nkeep\r\n");
    Outside.WriteFile("tree/Pkg/p.89p", CalculatorFileBytes("p"));
    const auto Link = [&](const std::string& Target, const std::string& Name) {
        ASSERT_EQ(::symlink(Target.c_str(), (Fixture.Folder / ("dist/" + Name)).c_str()), 0);
    };
    Link(Outside / "list.txt", "NoArchive.txt.link");
    Link(Outside / "tree", "Additional Packages/Elsewhere");
    Link(Outside / "tree/Pkg/p.89p", "Additional Packages/Tools/p.89p");
    const auto Files = platform::CreateFileSystem();
    const std::vector<TSeen> Seen = Fixture.Check(*Files);
    EXPECT_EQ(Seen, (std::vector<TSeen>{
                        {TSeverity::Warning, "link-out", "Additional Packages/Elsewhere"},
                        {TSeverity::Warning, "link-out", "Additional Packages/Tools/p.89p"},
                        {TSeverity::Warning, "link-out", "NoArchive.txt.link"}}));
}

TEST(DistributionCheckTest, FolderLinksInsideThePackageTreesAreWarnedOfNotFollowed) {
    FixtureDistribution Fixture;
    const auto Link = [&](const std::string& Target, const std::string& Name) {
        ASSERT_EQ(::symlink(Target.c_str(), (Fixture.Folder / ("dist/" + Name)).c_str()), 0);
    };
    Link(".", "Additional Packages/Tools/self");
    Link("../../Additional Packages/Tools", "Required Packages/Base/tools");
    const auto Files = platform::CreateFileSystem();
    EXPECT_EQ(
        Fixture.Check(*Files),
        (std::vector<TSeen>{{TSeverity::Warning, "folder-link", "Additional Packages/Tools/self"},
                            {TSeverity::Warning, "folder-link", "Required Packages/Base/tools"}}));
    EXPECT_EQ(Fixture.Report.Packages, 2u) << "both packages, with their files";
    EXPECT_EQ(Fixture.Report.Files, 3u);
    EXPECT_NE(Fixture.Report.Findings.front().Message.find("a loop"), std::string::npos);
}

TEST(DistributionCheckTest, PipesAndDevicesNamedLikeCalculatorFilesAreWarnedOf) {
    FixtureDistribution Fixture;
    ASSERT_EQ(::mkfifo((Fixture.Folder / "dist/Additional Packages/Tools/pipe.89p").c_str(), 0666),
              0);
    ASSERT_EQ(::symlink("/dev/zero",
                        (Fixture.Folder / "dist/Additional Packages/Tools/zero.89p").c_str()),
              0);
    ASSERT_EQ(
        ::symlink("nowhere", (Fixture.Folder / "dist/Required Packages/Base/gone.89p").c_str()), 0);
    const auto Files = platform::CreateFileSystem();
    EXPECT_EQ(
        Fixture.Check(*Files),
        (std::vector<TSeen>{{TSeverity::Warning, "not-file", "Additional Packages/Tools/pipe.89p"},
                            {TSeverity::Warning, "not-file", "Additional Packages/Tools/zero.89p"},
                            {TSeverity::Warning, "not-file", "Required Packages/Base/gone.89p"}}));
}
#endif

TEST(DistributionCheckTest, AFileThatCannotBeReadIsAnError) {
    FixtureDistribution Fixture;
    // Just one file of the fixture ends this way, so the others must pass without a finding.
    UnreadableFiles Files("tool.89p");
    EXPECT_EQ(Fixture.Check(Files),
              (std::vector<TSeen>{
                  {TSeverity::Error, "unreadable", Native("Additional Packages/Tools/tool.89p")}}));
    // The reason given by the file system has to reach the message, since the kind alone does not
    // tell why the file could not be read.
    EXPECT_NE(Fixture.Report.Findings.front().Message.find("Permission denied"), std::string::npos);
}

}  // namespace
}  // namespace marrowgate
