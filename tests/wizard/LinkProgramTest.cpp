#include "wizard/LinkProgram.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/Errors.h"
#include "support/Printing.h"
#include "support/ScopedEnvironment.h"
#include "support/StandInLink.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"

namespace marrowgate {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// TLinkChoice and not in the unnamed one below.
void PrintTo(const TLinkChoice& C, std::ostream* Out) {
    *Out << C.Cable << " port " << C.Port << " " << C.Calculator;
}

namespace {

using Strings = std::vector<std::string>;
using test::ScopedEnvironment;
using test::TempFolder;

#ifdef _WIN32
constexpr const char* ProgramName = "tilp.exe";
#else
constexpr const char* ProgramName = "tilp";
#endif

TEST(LinkSettingsTest, ReadsTheLinkProgramsOwnChoice) {
    struct Case {
        const char* Text;
        std::optional<TLinkChoice> Expected;
    };
    // A choice needs both a usable cable and a usable port from the [DEVICE] section; a cable of
    // null, port 9, a missing port or another section gives none at all. Spaces around "=", CRLF
    // ends and a "#" before the port are accepted, and "directlink" comes back in its usual
    // spelling, DirectLink.
    const Case Cases[] = {
        {"# Config file for TiLP\n[DEVICE]\n# Calculator model\ncalc_model=TI89\n"
         "# Cable model\ncable_model=SilverLink\n# Port\ncable_port=2\n",
         TLinkChoice{"SilverLink", 2, "ti89"}},
        {"[DEVICE]\r\ncalc_model=TI89t\r\ncable_model = directlink\r\ncable_port=#1\r\n",
         TLinkChoice{"DirectLink", 1, "ti89t"}},
        // Another calculator leaves the TI-89; the cable and port still count.
        {"[DEVICE]\ncalc_model=TI92+\ncable_model=TiEmu\ncable_port=4\n",
         TLinkChoice{"TiEmu", 4, "ti89"}},
        {"[DEVICE]\ncable_model=null\ncable_port=1\n", std::nullopt},
        {"[DEVICE]\ncable_model=GrayLink\ncable_port=9\n", std::nullopt},
        {"[DEVICE]\ncable_model=GrayLink\n", std::nullopt},
        {"[GUI]\ncable_model=GrayLink\ncable_port=1\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ParseLinkSettings(C.Text), C.Expected) << C.Text;
}

class FindLinkProgramTest : public ::testing::Test {
  protected:
    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
    TempFolder Folder;
};

TEST_F(FindLinkProgramTest, LooksOnThePathThenInTheInstallFolders) {
    Folder.MakeFolder("empty");
    Folder.MakeFolder(std::string("lookalike/") + ProgramName);  // a folder is no program
    const std::string Installed = Folder.WriteFile(std::string("installed/") + ProgramName, "");
    const std::string OnPath = Folder.WriteFile(std::string("path/") + ProgramName, "");
    const std::string Settings = Folder.WriteFile(
        "settings", "[DEVICE]\ncalc_model=TI89t\ncable_model=BlackLink\ncable_port=3\n");

    // The order matters: the first two search folders must be passed over, one for being empty and
    // one for holding only a folder of the right name, before the third gives a match.
    TLinkPlaces Places{{Folder / "empty", Folder / "lookalike", Folder / "path"},
                       {Folder / "installed"},
                       Settings};
    std::optional<TLinkProgram> Found = FindLinkProgram(*Files, Places);
    ASSERT_TRUE(Found);
    EXPECT_EQ(Found->Path, OnPath);
    EXPECT_EQ(Found->Settings, (TLinkChoice{"BlackLink", 3, "ti89t"}));

    // With the real match gone from the search folders, only the install folder is left to find
    // it. The missing settings file costs the settings, not the program.
    Places.SearchFolders.pop_back();
    Places.SettingsFile = Folder / "no-settings";
    Found = FindLinkProgram(*Files, Places);
    ASSERT_TRUE(Found);
    EXPECT_EQ(Found->Path, Installed);
    EXPECT_EQ(Found->Settings, std::nullopt);

    Places.InstallFolders.clear();
    EXPECT_FALSE(FindLinkProgram(*Files, Places));
}

TEST_F(FindLinkProgramTest, ThisMachinesPlacesComeFromItsPathAndHome) {
    const std::string Separator =
#ifdef _WIN32
        ";";
    ScopedEnvironment Home("USERPROFILE", Folder.Path());
#else
        ":";
    ScopedEnvironment Home("HOME", Folder.Path());
#endif
    // An empty entry is the current folder to a shell; it finds no link program here.
    ScopedEnvironment Path("PATH", Folder / "a" + Separator + Separator + Folder / "b");
    const TLinkPlaces Places = LinkPlacesOfThisMachine();
    EXPECT_EQ(Places.SearchFolders, (Strings{Folder / "a", Folder / "b"}));
    // Only the beginning is compared, because the rest of the path is not the same on each
    // platform.
    EXPECT_EQ(Places.SettingsFile.rfind(Folder.Path(), 0), 0u);
}

TEST(LinkChoiceTest, TheUsersOwnChoiceBeforeTheLinkProgramsBeforeTheFirst) {
    TempFolder Folder;
    const auto Registry = test::MakeTestRegistry(Folder);
    TStore Store(*Registry, '.');
    const TLinkChoice Theirs{"DirectLink", 1, "ti89t"};
    // With nothing stored and nothing read from the link program, the default-constructed choice
    // is the last resort. Each later step adds a source that outranks the one before.
    EXPECT_EQ(StartingLinkChoice(Store, std::nullopt), TLinkChoice());
    EXPECT_EQ(StartingLinkChoice(Store, Theirs), Theirs);
    EXPECT_FALSE(SendRemembered(Store));

    const TLinkChoice Mine{"TiEmu", 2, "ti89"};
    StoreLinkChoice(Store, Mine);
    RememberSend(Store, true);
    EXPECT_EQ(StartingLinkChoice(Store, Theirs), Mine);
    EXPECT_TRUE(SendRemembered(Store));
    RememberSend(Store, false);
    EXPECT_FALSE(SendRemembered(Store));
}

TEST(LastLinesTest, KeepsTheLastLinesThatSaySomething) {
    // The two bytes of the accented letter are bytes 200 and 201, so a plain cut at 200 would keep
    // half of it. The cut therefore moves back to 199, and the tail is lost as well.
    const std::string Long = std::string(199, 'x') + "\xC3\xA9" + "tail";
    struct Case {
        std::string Output;
        std::size_t Count;
        Strings Expected;
    };
    const Case Cases[] = {
        {"one\r\ntwo\r\n\r\n   \nthree\n", 2, {"two", "three"}},
        {"only", 8, {"only"}},
        {"", 8, {}},
        // Cut to 200 bytes, never inside a character.
        {Long, 1, {std::string(199, 'x')}},
        // Bytes that are not UTF-8 come out as text all the same.
        {"caf\xE9\n", 1, {"caf\xC3\xA9"}},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(LastLines(C.Output, C.Count), C.Expected);
}

class SendTest : public ::testing::Test {
  protected:
    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
    TempFolder Folder;
    // Declared after Folder and before Recording, because members are initialized in that order
    // and each uses the one before.
    std::string Record = Folder / "record.txt";
    ScopedEnvironment Recording{"STAND_IN_RECORD", Record};
    TLinkProgram StandIn{test::StandInLinkPath(), std::nullopt};
    const TLinkChoice Choice{"TiEmu", 2, "ti89t"};

    /// The arguments of each run of the stand-in, its options left out.
    std::vector<Strings> Runs() {
        std::vector<Strings> Result;
        if (!Files->FileExists(Record)) return Result;
        std::istringstream In(test::ReadText(Record));
        for (std::string Line; std::getline(In, Line);) {
            if (Line.rfind("stdin: ", 0) == 0)
                Result.emplace_back();
            else if (Line.rfind("--", 0) != 0)
                Result.back().push_back(Line);
        }
        return Result;
    }
};

TEST_F(SendTest, HandsTheLinkProgramEveryCalculatorFileOfTheFolder) {
    const std::string Stage = Folder.MakeFolder("stage");
    // The names hold what a command line could mangle: an apostrophe, spaces and a leading dash.
    // notes.txt has no calculator extension and must be left behind.
    for (const char* Name : {"b.89p", "it's a name.89z", "-dash.89f", "notes.txt"})
        Folder.WriteFile(std::string("stage/") + Name, "data");
    const TSendReport Report = SendToCalculator(*Files, StandIn, Choice, Stage);
    EXPECT_TRUE(Report.Sent);
    EXPECT_EQ(Report.Files, (Strings{"-dash.89f", "b.89p", "it's a name.89z"}));
    const std::string Target = AddBackslash(Stage);
    EXPECT_EQ(Runs(), (std::vector<Strings>{
                          {Target + "-dash.89f", Target + "b.89p", Target + "it's a name.89z"}}));
    const std::string Said = test::ReadText(Record);
    EXPECT_NE(Said.find("stdin: end\n--no-gui\n--silent\n--calc=ti89t\n--cable=TiEmu\n--port=2\n"),
              std::string::npos)
        << Said;
}

TEST_F(SendTest, AFolderWithoutCalculatorFilesSendsNothing) {
    const TSendReport Report = SendToCalculator(*Files, StandIn, Choice, Folder.MakeFolder("s"));
    // Having nothing to send counts as success, so callers have to look at Files to tell the two
    // apart.
    EXPECT_TRUE(Report.Sent);
    EXPECT_TRUE(Report.Files.empty());
    EXPECT_TRUE(Runs().empty());
    EXPECT_EQ(SendReportText(Report, "S"),
              "The staging folder holds no calculator files: nothing was sent.");
}

TEST_F(SendTest, ManyLongNamesTakeSeveralRunsEachFileOnce) {
    const std::string Stage = Folder.MakeFolder("stage");
    Strings Expected;
    for (int I = 0; I < 400; ++I) {
        // Each name has 90 + 4 + 4 = 98 characters, so 400 of them come to 39,200 before the
        // folder is added, too much for a single run. The letters repeat after 26 names, but the
        // number keeps every name unique and four digits wide.
        const std::string Name = std::string(90, 'a' + I % 26) + std::to_string(1000 + I) + ".89p";
        Folder.WriteFile("stage/" + Name, "");
        Expected.push_back(AddBackslash(Stage) + Name);
    }
    std::sort(Expected.begin(), Expected.end());
    EXPECT_TRUE(SendToCalculator(*Files, StandIn, Choice, Stage).Sent);
    const std::vector<Strings> Made = Runs();
    EXPECT_GT(Made.size(), 1u);
    Strings All;
    for (const Strings& Run : Made)
        All.insert(All.end(), Run.begin(), Run.end());
    // Sorting both sides takes the split into runs out of the comparison, while a file that was
    // dropped or sent twice would still show.
    std::sort(All.begin(), All.end());
    EXPECT_EQ(All, Expected);
}

TEST_F(SendTest, AFailedRunSaysWhatTheLinkProgramSaid) {
    const std::string Stage = Folder.MakeFolder("stage");
    Folder.WriteFile("stage/a.89p", "data");
    Folder.WriteFile("stage/b.89p", "data");
    ScopedEnvironment Exit("STAND_IN_EXIT", std::string("255"));
    ScopedEnvironment Said("STAND_IN_OUTPUT",
                           std::string("tilp-INFO: sending\nMsg: Variable is locked.\n"));
    // The output arrives in pieces of no fixed size, so they are joined before the comparison. The
    // callback gets the text unchanged, whereas LastLines holds it split and without line ends.
    std::string Passed;
    const TSendReport Report = SendToCalculator(
        *Files, StandIn, Choice, Stage, {[&](std::string_view Piece) { Passed += Piece; }, {}});
    EXPECT_FALSE(Report.Sent);
    EXPECT_FALSE(Report.TimedOut);
    EXPECT_EQ(Report.ExitStatus, 255);
    EXPECT_EQ(Passed, "tilp-INFO: sending\nMsg: Variable is locked.\n");
    EXPECT_EQ(Report.LastLines, (Strings{"tilp-INFO: sending", "Msg: Variable is locked."}));
    const std::string Text = SendReportText(Report, Stage);
    EXPECT_NE(Text.find("could not be sent"), std::string::npos);
    EXPECT_NE(Text.find("status 255"), std::string::npos);
    EXPECT_NE(Text.find("Msg: Variable is locked."), std::string::npos);
    EXPECT_NE(Text.find(Stage), std::string::npos);
}

TEST_F(SendTest, ALinkProgramThatCannotStartIsAFailedSendThatSaysWhy) {
    const std::string Stage = Folder.MakeFolder("stage");
    Folder.WriteFile("stage/a.89p", "data");
    // Found where it was looked for, but no program: it cannot be started.
    const TLinkProgram Broken{Folder.WriteFile("tilp-not-a-program", "text"), std::nullopt};
    const TSendReport Report = SendToCalculator(*Files, Broken, Choice, Stage);
    EXPECT_FALSE(Report.Sent);
    // A program that never ran has no output to quote, so the reason travels in StartError and the
    // message must repeat it.
    EXPECT_FALSE(Report.StartError.empty());
    EXPECT_EQ(Report.Files, (Strings{"a.89p"}));
    const std::string Text = SendReportText(Report, Stage);
    EXPECT_NE(Text.find("could not be sent"), std::string::npos) << Text;
    EXPECT_NE(Text.find(Report.StartError), std::string::npos) << Text;
}

TEST(SendReportTextTest, CountsTheFilesSentAndSaysWhenTheProgramWasStopped) {
    TSendReport Sent{{"a.89p", "b.89p"}, true, false, 0, {}};
    EXPECT_EQ(SendReportText(Sent, "S"), "2 files were sent to the calculator.");
    Sent.Files.pop_back();
    EXPECT_EQ(SendReportText(Sent, "S"), "The file was sent to the calculator.");
    // The timeout decides the wording here, although an exit status is set too.
    const TSendReport Stopped{{"a.89p"}, false, true, 137, {}};
    EXPECT_NE(SendReportText(Stopped, "S").find("did not finish in time"), std::string::npos);
}

}  // namespace
}  // namespace marrowgate
