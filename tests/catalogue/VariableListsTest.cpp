#include "catalogue/VariableLists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "catalogue/Catalogue.h"
#include "platform/AsciiText.h"
#include "support/CalculatorFiles.h"
#include "support/InMemoryPackages.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"

namespace marrowgate {
namespace {

using test::MakePackage;
using Strings = std::vector<std::string>;

/// `Count` empty lines, then `Last`.
Strings EmptyLinesThen(std::size_t Count, const std::string& Last) {
    Strings Lines(Count);
    Lines.push_back(Last);
    return Lines;
}

TEST(ReadTextLines, EndsLinesAtCarriageReturnsAndTextAtCtrlZ) {
    static const struct {
        std::string Text;
        Strings Expected;
    } Cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\rc", {"a", "b", "c"}},
        {"a\nb\nc\n", {"a\nb\nc\n"}},
        {"a\r\n\nb\r\n", {"a", "\nb"}},
        {"\r\r\n", {"", ""}},
        {"a\r\nb\x1a\r\nc\r\n", {"a", "b"}},
        {"a\r\n\x1a"
         "b",
         {"a"}},
        {" padded \r\n", {" padded "}},
        // Runs of empty lines, eight bytes and more at a time.
        {std::string(19, '\r') + "\na\n", EmptyLinesThen(19, "a\n")},
        {std::string(16, '\r') + "\r\n\r\n\r\n\r\n\r\n\n", EmptyLinesThen(21, "\n")},
        {"\r\n\r\n\r\n\r\n\r\r\r\r\r\r\r\r\nb", EmptyLinesThen(12, "b")},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(ReadTextLines(Case.Text), Case.Expected) << testing::PrintToString(Case.Text);
    }
}

TEST(TextLineSplitter, KeepsOnlyTheStartOfALineTooLongToNameAVariable) {
    const std::string Long(LongestNoArchiveLine * 3, 'x');
    // A short line, one more than three times the limit, one exactly at the limit, and one without
    // a line end, which Finish has to report. Small pieces make the limit hold across calls of
    // Feed.
    const std::string Text =
        "h\r\n" + Long + "\\prog.89p\r\n" + std::string(LongestNoArchiveLine, 'y') + "\r\nprog.89p";
    for (const std::size_t Size : {std::size_t{7}, std::size_t{1000}, Text.size()}) {
        std::vector<std::tuple<std::size_t, std::size_t, bool>> Seen;  // length, times, too long
        TTextLineSplitter Splitter([&](const std::string& Line, std::size_t Times, bool TooLong) {
            Seen.emplace_back(Line.size(), Times, TooLong);
        });
        for (std::size_t Start = 0; Start < Text.size(); Start += Size)
            Splitter.Feed(std::string_view(Text).substr(Start, Size));
        Splitter.Finish();
        const std::vector<std::tuple<std::size_t, std::size_t, bool>> Expected = {
            {1, 1, false},
            {LongestNoArchiveLine, 1, true},
            {LongestNoArchiveLine, 1, false},  // as long as a line may be
            {8, 1, false}};
        EXPECT_EQ(Seen, Expected) << "in pieces of " << Size;
    }
}

TEST(TextLineSplitter, SplitsTheSameHoweverTheTextArrivesInPieces) {
    for (const std::string Text : {"a\r\nb\r\n", "a\r\n\nb\r\n", "\r\r\n\r", "\r\n\r\r\nx\r\r",
                                   "\r\r\r\r\r\r\r\r\r\n\r\n\r\n\r\n\r\n\r\n\r\nx",
                                   "ab\rcd\x1a"
                                   "ef\r",
                                   "x\r\n\x1a", "tail"}) {
        for (std::size_t Size = 1; Size <= Text.size(); ++Size) {
            Strings Lines;
            TTextLineSplitter Splitter([&Lines](const std::string& Line, std::size_t Times, bool) {
                Lines.insert(Lines.end(), Times, Line);
            });
            for (std::size_t Start = 0; Start < Text.size(); Start += Size) {
                if (!Splitter.Feed(std::string_view(Text).substr(Start, Size))) break;
            }
            Splitter.Finish();
            EXPECT_EQ(Lines, ReadTextLines(Text)) << testing::PrintToString(Text) << " by " << Size;
        }
    }
}

class VariableListsTest : public ::testing::Test {
  protected:
    Strings NoArchive(const std::string& Lines) {
        Folder.WriteFile("NoArchive.txt", "Heading\r\n\r\n" + Lines);
        return BuildNoArchiveList(Folder.Path(), Packages, *Files, NothingRead).Lines;
    }

    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
    test::TempFolder Folder;
    TPackages Packages;
    /// The in-memory packages' files hold nothing that could be read: the lists name them by
    /// their files' names.
    TFileContents NothingRead{*Files};
};

TEST_F(VariableListsTest, DeleteListHoldsTheVariablesOfUntickedInstalledPackages) {
    Packages.push_back(MakePackage(*Files, "Kept", true, true, {"kept.89p"}));
    Packages.push_back(MakePackage(*Files, "Dropped", true, false, {"Prog.89Z", "DATA.89s"}));
    Packages.push_back(MakePackage(*Files, "Never", false, false, {"never.89p"}));
    Packages.push_back(MakePackage(*Files, "New", false, true, {"new.89p"}));
    Packages.push_back(MakePackage(*Files, "Also", true, false, {"prog.89p"}));
    EXPECT_EQ(BuildDeleteList(Packages, NothingRead), (Strings{"prog", "data", "prog"}));
}

// A line with an extension is matched by name alone: "prog.89p" is listed although the package
// holds prog.89z. A space after the extension does no harm, while in "prog " it belongs to the
// name and nothing matches. A folder is accepted before a name with an extension, not before a
// bare one.
TEST_F(VariableListsTest, NoArchiveListKeepsLinesNamingVariablesOfSelectedPackages) {
    Packages.push_back(MakePackage(*Files, "Ticked", true, true, {"prog.89z", "Tool.89f"}));
    Packages.push_back(MakePackage(*Files, "Unticked", false, false, {"other.89p"}));
    static const struct {
        const char* Line;
        const char* Shown;  // null: not listed
    } Cases[] = {
        {"Prog.89Z", "prog.89z"},
        {"main\\prog.89z", "main\\prog.89z"},
        {"main\\prog", nullptr},
        {"prog.89p", "prog.89p"},
        {"prog", "prog"},
        {"TOOL", "tool"},
        {"prog.89z ", "prog.89z "},
        {"prog ", nullptr},
        {"other.89p", nullptr},
        {"missing.89z", nullptr},
        {"", nullptr},
        // Longer than a folder, a name and an extension can make a line: it names nothing.
        {"x", nullptr},
    };
    const std::string TooLong = std::string(LongestNoArchiveLine, 'x') + "\\prog.89z";
    for (const auto& Case : Cases) {
        // "x" is a placeholder for the long line, which ends in a variable that is selected, so
        // its length alone keeps it off the list.
        const std::string Line = std::string_view(Case.Line) == "x" ? TooLong : Case.Line;
        const Strings Expected = Case.Shown ? Strings{Case.Shown} : Strings{};
        EXPECT_EQ(NoArchive(Line + "\r\n"), Expected) << Line.substr(0, 20);
    }
}

TEST_F(VariableListsTest, RunsOfEmptyLinesCountLineByLine) {
    // A file named ".89p" is the variable with the empty name, which an empty line names.
    Packages.push_back(MakePackage(*Files, "Odd", false, true, {".89p", "a.89p"}));
    Folder.WriteFile("NoArchive.txt", "\r\r\n\r\r\na\r\n\r\r");
    EXPECT_EQ(BuildNoArchiveList(Folder.Path(), Packages, *Files, NothingRead).Lines,
              (Strings{"", "a"}))
        << "the first two empty lines are the heading; each variable once";
}

#ifndef _WIN32
TEST_F(VariableListsTest, APipeNamedNoArchiveIsNotWaitedOn) {
    Packages.push_back(MakePackage(*Files, "Ticked", false, true, {"prog.89z"}));
    ASSERT_EQ(::mkfifo((Folder / "NoArchive.txt").c_str(), 0666), 0);
    EXPECT_TRUE(BuildNoArchiveList(Folder.Path(), Packages, *Files, NothingRead).Lines.empty());
}
#endif

TEST_F(VariableListsTest, NoArchiveListReadsTheFileAsItStands) {
    Packages.push_back(MakePackage(*Files, "Ticked", true, true, {"a.89p", "b.89p"}));
    EXPECT_EQ(NoArchive("a\r\nb\r\nA\r\nmain\\b.89p\r\n"), (Strings{"a", "b"}))
        << "a variable named again is listed once, as first named";
    EXPECT_EQ(NoArchive("a\nb\n"), Strings{}) << "lines ending in LF only are one line";
    EXPECT_EQ(NoArchive("a\rb"), (Strings{"a", "b"}));
    EXPECT_EQ(NoArchive("a\x1a\r\nb\r\n"), (Strings{"a"}));

    Folder.WriteFile("NoArchive.txt", "a\r\nb\r\n");
    EXPECT_EQ(BuildNoArchiveList(Folder.Path(), Packages, *Files, NothingRead).Lines, Strings{})
        << "the first two lines are never variables";
    std::filesystem::remove(Folder / "NoArchive.txt");
    Folder.WriteFile("NOARCHIVE.TXT", "x\r\ny\r\nA.89P\r\n");
    EXPECT_EQ(BuildNoArchiveList(Folder.Path(), Packages, *Files, NothingRead).Lines,
              (Strings{"a.89p"}));
    EXPECT_EQ(BuildNoArchiveList(Folder / "missing", Packages, *Files, NothingRead).Lines,
              Strings{});
}

/// A distribution of files in the shapes the field makes them, scanned as the wizard scans it.
class FieldFilesTest : public ::testing::Test {
  protected:
    FieldFilesTest() {
        using test::VariableFileBytes;
        Write("Games/blocks.89p", VariableFileBytes({{"games", "blocks"}}));
        Write("Games/main.isprm.89p", VariableFileBytes({{"main", "isprm"}}));
        Write("Games/dungeon.89g", VariableFileBytes({{"main", "fatlib", "lib", 0x12, 3},
                                                      {"main", "fatdtx"},
                                                      {"games", "fatddung", "x", 0x0C, 1}}));
        Write("Games/asteroids.89z", VariableFileBytes({{"main", "asteroid"}}));
        Write("Games/main.srchnrep.89f", VariableFileBytes({{"modsim", "srchnrep"}}));
        Write("Games/phi.89p", VariableFileBytes({{"main", "p\x91"}}, test::Ti92PlusSignature));
        Write("Games/p\xCF\x86.89s", VariableFileBytes({{"main", "p\x91", "x", 0x0C, 3}}));
        Write("Games/notes.89t", "notes, not a calculator file");
        Write("Games/app.89k", test::FlashFileBytes("app", test::fkApplication, "\x81\x0F"));
        Folder.WriteFile("Readme.txt", "");
        const auto Registry = test::MakeTestRegistry(Folder);
        TStore Store(*Registry, '.');
        ScanPackages(Packages, Folder.Path(), *Files, Store);
    }

    void Write(const std::string& Relative, const std::string& Bytes) {
        Folder.WriteFile("Additional Packages/" + Relative, Bytes);
    }

    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
    test::TempFolder Folder;
    TPackages Packages;
};

TEST_F(FieldFilesTest, TheListsNameWhatTheCalculatorWillHold) {
    Packages.front()->Installed = true;
    Packages.front()->Selected = false;
    Strings Deleted = BuildVariableLists(Folder.Path(), Packages, *Files).Delete;
    std::sort(Deleted.begin(), Deleted.end());
    EXPECT_EQ(Deleted, (Strings{"app", "blocks", "games\\fatddung", "main\\asteroid",
                                "main\\fatdtx", "main\\fatlib", "main\\isprm", "main\\p\xCF\x86",
                                "modsim\\srchnrep", "notes", "p\xCF\x86"}))
        << "a group's, a renamed file's variables; a file named after its variable by name";
}

TEST_F(FieldFilesTest, NoArchiveLinesNameVariablesInsideAndTheirMarksAreCleared) {
    static const struct {
        const char* Line;
        bool Shown;
    } Cases[] = {
        {"fatlib", true},
        {"main\\fatdtx", true},
        {"MAIN.ISPRM", true},
        {"main.isprm.89p", true},
        {"games\\fatddung.89g", true},
        {"dungeon", false},
        {"asteroid", true},
        {"asteroids.89z", false},
        {"modsim\\srchnrep", true},
        {"modsim.srchnrep", true},
        {"main\\nothing", false},
        {"games\\fatlib", false},
        {"fat", false},
        {"main.", false},
        {"notes", true},
    };
    // A group's or a renamed file's name names no variable the calculator will hold.
    for (const auto& C : Cases) {
        Folder.WriteFile("NoArchive.txt", std::string("Heading\r\n\r\n") + C.Line + "\r\n");
        const TNoArchiveList List = BuildVariableLists(Folder.Path(), Packages, *Files).NoArchive;
        EXPECT_EQ(List.Lines, C.Shown ? Strings{platform::AsciiLower(C.Line)} : Strings{})
            << C.Line;
    }

    // What the lines name that the files mark archived: the marks the copies clear (a locked
    // variable stays locked).
    Folder.WriteFile("NoArchive.txt",
                     "Heading\r\n\r\nfatlib\r\nmain\\fatlib\r\nfatddung\r\n"
                     "fatdtx\r\np\xCF\x86.89s\r\n");
    const TNoArchiveList List = BuildVariableLists(Folder.Path(), Packages, *Files).NoArchive;
    EXPECT_EQ(List.Lines, (Strings{"fatlib", "fatddung", "fatdtx", "p\xCF\x86.89s"}))
        << "each variable once";
    std::vector<std::pair<std::string, std::uint32_t>> Marks;
    for (const TUnarchived& Mark : List.Unarchived)
        Marks.emplace_back(Mark.File->FileName(), Mark.AttributeAt);
    std::sort(Marks.begin(), Marks.end());
    EXPECT_EQ(Marks,
              (std::vector<std::pair<std::string, std::uint32_t>>{
                  {"dungeon.89g", 60 + 16 + 13}, {"p\xCF\x86.89s", test::SingleAttributeAt}}));
}

}  // namespace
}  // namespace marrowgate
