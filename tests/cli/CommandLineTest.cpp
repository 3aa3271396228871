#include "cli/CommandLine.h"
#include "cli/TextOutput.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "support/ChildProcess.h"
#endif

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "Version.h"
#include "catalogue/Store.h"
#include "catalogue/ZipArchive.h"
#include "link/LinkChoice.h"
#include "platform/Process.h"
#include "platform/ProgramPlaces.h"
#include "support/BrokenFileSystems.h"
#include "support/CalculatorFiles.h"
#include "support/FailingRegistry.h"
#include "support/RawZip.h"
#include "support/ScopedEnvironment.h"
#include "support/StandInLink.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "wizard/FormDesign.h"

namespace marrowgate {
namespace {

using Json = nlohmann::json;
using test::ReadText;
using Strings = std::vector<std::string>;

struct Outcome {
    int Status;
    std::string Out, Err;
};

class CommandLineTest : public ::testing::Test {
  protected:
    CommandLineTest() {
        Folder.WriteFile("src/Readme.txt", "");
        Folder.WriteFile("src/NoArchive.txt", "Variables\r\n\r\nkeep.89p\r\ntool\r\n");
        for (const char* File :
             {"Required Packages/Base/base.89p", "Additional Packages/Extras/Tools/tool.89p",
              "Additional Packages/Extras/Tools/keep.89p"}) {
            const std::string Path = File;
            Folder.WriteFile("src/" + Path, test::FileBytesFor(Path.substr(Path.rfind('/') + 1)));
        }
        Folder.MakeFolder("dst");
    }

    /// Runs the command in this process, against a store in the test's folder.
    Outcome Run(const Strings& Arguments) {
        std::ostringstream Out, Err;
        TCommandLineContext Context{*Files, *Registry,    '.',     Out,    Err,
                                    false,  std::nullopt, ReadUsb, Cache()};
        const int Status = RunCommandLine(Arguments, Context);
        return {Status, Out.str(), Err.str()};
    }

#ifndef _WIN32
    /// The real program with `Arguments`, with its own configuration folder.
    std::unique_ptr<test::TChildProcess> Start(const Strings& Arguments,
                                               const test::TChildOutput& Output) {
        Strings All = {MARROWGATE_EXECUTABLE};
        All.insert(All.end(), Arguments.begin(), Arguments.end());
        return std::make_unique<test::TChildProcess>(
            All,
            // A system of its own, where no USB devices are listed, unless a test gives one.
            test::EnvironmentWith({"XDG_CONFIG_HOME=" + (Folder / "config"),
                                   "XDG_CACHE_HOME=" + (Folder / "cache"), "TZ=UTC0", "LC_ALL=C",
                                   "MARROWGATE_SYSTEM_ROOT=" + SystemRoot}),
            Output);
    }

    /// Runs the real program to its end, with its own configuration folder.
    Outcome Spawn(const Strings& Arguments) {
        const std::string OutPath = Folder / "stdout", ErrPath = Folder / "stderr";
        const int Status = Start(Arguments, {OutPath, ErrPath, false})->Wait();
        return {Status, ReadText(OutPath), ReadText(ErrPath)};
    }

    Json SpawnJson(const Strings& Arguments) {
        const Outcome Result = Spawn(Arguments);
        EXPECT_EQ(Result.Status, 0) << Result.Err;
        return Json::parse(Result.Out);
    }

#endif

    // The result refers into Scan, so the caller must keep that document in a variable while using
    // it. A missing package throws, which fails the test with the name in the message.
    static const Json& Package(const Json& Scan, const std::string& Name) {
        for (const Json& P : Scan["packages"]) {
            if (P["name"] == Name) return P;
        }
        throw std::runtime_error("no package " + Name);
    }

    std::string Source() const {
        return Folder / "src";
    }
    std::string Destination() const {
        return Folder / "dst";
    }
    /// Where zips given as SOURCE are extracted.
    std::string Cache() const {
        return Folder / "cache/Marrowgate";
    }

    test::TempFolder Folder;
    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
    std::unique_ptr<platform::TRegistry> Registry = test::MakeTestRegistry(Folder);
    /// What the system says of its USB devices to a command run in this process: nothing
    /// detected, unless a test says so.
    TUsbReader ReadUsb;
    /// The system root of a program the test starts.
    std::string SystemRoot = Folder / "no-system";
};

TEST_F(CommandLineTest, UsageErrorsExitWithTwoAndOneLine) {
    const Strings Cases[] = {
        {},
        {"frobnicate"},
        {"scan"},
        {"install", Source()},
        {"scan", Source(), "--select", "Base"},
        {"scan", Source(), "--bogus"},
        {"lists", Source(), "--select"},
        {"lists", Source(), "--select", "Nope"},
        {"lists", Source(), "--reinstall"},
        {"scan", Source(), Destination()},
        {"scan", Destination()},
        {"install", Source(), Folder / "missing/deeper"},  // nowhere to make it
        {"scan", ""},  // an empty path is not the current folder
        {"install", Source(), ""},
        {"lists", Source(), "--select", "no\x1b]0;owned\x07such"},
        {"check"},
        {"check", Folder / "missing"},
        {"check", Source(), "--select", "Base"},
        // A package tree is no staging folder: its packages' files would be deleted.
        {"install", Source(), Folder / "src/Required Packages"},
        {"install", Source(), Folder / "src/Additional Packages/Extras/Tools", "--dry-run"},
        {"send"},
        {"send", Folder / "missing"},
        {"send", Destination(), "--cable", "Carrier Pigeon"},
        {"send", Destination(), "--port", "9"},
        {"send", Destination(), "--port"},
        {"send", Destination(), "--model", "ti83"},
        {"scan", Source(), "--model", "ti92"},  // a TI-92 (not Plus) takes none of these
        {"lists", Source(), "--model"},
        {"check", Source(), "--model", "v200"},  // the check reads every model's files
        {"send", Destination(), "--reinstall"},
        {"install", Source(), Destination(), "--cable", "TiEmu"},  // without --send
        {"install", Source(), Destination(), "--verbose"},
        {"scan", Source(), "--verbose"},
        {"lists", Source(), "--send"},
    };
    for (const Strings& Arguments : Cases) {
        const Outcome Result = Run(Arguments);
        const std::string Shown = testing::PrintToString(Arguments);
        EXPECT_EQ(Result.Status, ExitUsage) << Shown;
        EXPECT_EQ(Result.Out, "") << Shown;
        EXPECT_EQ(std::count(Result.Err.begin(), Result.Err.end(), '\n'), 1) << Result.Err;
        EXPECT_EQ(Result.Err.find('\x1b'), std::string::npos) << "shown escaped: " << Result.Err;
    }
    EXPECT_FALSE(Registry->OpenKeyReadOnly(MainKey)) << "a usage error writes nothing";
}

// The bytes 0x80 to 0x9F are control codes when they stand alone or follow C2 in UTF-8, but they
// also occur inside letters. So the text must be judged by whole UTF-8 sequences: C2 9B is escaped
// byte by byte, while C3 9B stays. C2 A0 lies just past the range and stays, as does a lone E9,
// which is a letter in Latin-1. Backslashes are not doubled.
TEST(Printable, EscapesWhatATerminalWouldActOn) {
    const struct {
        const char* Name;
        const char* Text;
        const char* Shown;
    } Cases[] = {
        {"plain", "Games\\Tetris", "Games\\Tetris"},
        {"escape", "a\x1b[31m", "a\\x1B[31m"},
        {"tab and delete", "\t\x7f", "\\x09\\x7F"},
        {"C1 in UTF-8",
         "\xC2\x9B"
         "2J",
         "\\xC2\\x9B"
         "2J"},
        {"next line in UTF-8", "\xC2\x85", "\\xC2\\x85"},
        {"raw C1",
         "\x9B"
         "2J",
         "\\x9B"
         "2J"},
        {"raw next line", "a\x85", "a\\x85"},
        {"letters whose UTF-8 holds C1 bytes", "\xC3\x9B\xE2\x82\xAC", "\xC3\x9B\xE2\x82\xAC"},
        {"Latin-1 letter", "caf\xE9", "caf\xE9"},
        {"no-break space", "\xC2\xA0", "\xC2\xA0"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(Printable(C.Text), C.Shown) << C.Name;
}

TEST_F(CommandLineTest, VersionIsTheProjects) {
    const Outcome Result = Run({"--version"});
    EXPECT_EQ(Result.Status, ExitSuccess);
    EXPECT_EQ(Result.Out, std::string("marrowgate ") + Version + "\n");
}

TEST_F(CommandLineTest, HelpDescribesEveryCommandAndOption) {
    const Outcome Result = Run({"--help"});
    EXPECT_EQ(Result.Status, ExitSuccess);
    for (const char* Word : {"scan", "lists", "install", "send", "check", "--select", "--deselect",
                             "--reinstall", "--dry-run", "--send", "--cable", "--port", "--model",
                             "--json", "--quiet", "--version", "Exit status"}) {
        EXPECT_NE(Result.Out.find(Word), std::string::npos) << Word;
    }
    EXPECT_EQ(Run({"help"}).Out, Result.Out);
    const Outcome One = Run({"help", "lists"});
    EXPECT_EQ(One.Status, ExitSuccess);
    // The leading spaces and the operand single out the entry of the command, since its bare name
    // could also turn up in the text of another.
    EXPECT_NE(One.Out.find("  lists SOURCE"), std::string::npos);
    EXPECT_EQ(One.Out.find("  install SOURCE"), std::string::npos) << "one command only";
    EXPECT_NE(One.Out.find("Exit status"), std::string::npos);
    EXPECT_EQ(Run({"help", "nope"}).Status, ExitUsage);
}

TEST_F(CommandLineTest, DeleteNamesVariablesInEveryAnswer) {
    Run({"install", Source(), Destination()});  // installs both packages
    // With base, keep and tool from the install before, this makes the four files that
    // delete_files must hold.
    Folder.WriteFile("dst/old.89p", "old");
    const Strings Untick = {"--deselect", "Extras/Tools", "--json"};
    const auto Answer = [&](Strings Command) {
        Command.insert(Command.end(), Untick.begin(), Untick.end());
        return Json::parse(Run(Command).Out);
    };
    const Json DryRun = Answer({"install", Source(), Destination(), "--dry-run"});
    const Json Lists = Answer({"lists", Source()});
    // The real install comes last because it changes the staging folder and the store, and the two
    // answers before it must start from what the first install left.
    const Json Installed = Answer({"install", Source(), Destination()});
    const Json Variables = Json::parse(R"(["keep", "tool"])");
    EXPECT_EQ(Lists["delete"], Variables);
    EXPECT_EQ(DryRun["delete"], Variables);
    EXPECT_EQ(Installed["delete"], Variables);
    const Json& Files = DryRun["delete_files"];
    EXPECT_EQ(Files.size(), 4u) << "the files a dry run would delete have a key of their own";
    EXPECT_NE(std::find(Files.begin(), Files.end(), AddBackslash(Destination()) + "old.89p"),
              Files.end());
    EXPECT_FALSE(DryRun.contains("delete_variables"));
}

TEST_F(CommandLineTest, ReportsProgressOnATerminalOnlyAndASummaryUnlessQuiet) {
    Folder.WriteFile("dst/old.89p", "old");
    std::ostringstream Out, Err;
    TCommandLineContext Terminal{*Files, *Registry, '.', Out, Err, true, std::nullopt};
    EXPECT_EQ(RunCommandLine({"install", Source(), Destination()}, Terminal), ExitSuccess);
    EXPECT_NE(Err.str().find("Copying files... 4 of 4"), std::string::npos) << Err.str();
    EXPECT_TRUE(Out.str().ends_with("\n3 files copied, 1 deleted, 0 failed\n")) << Out.str();

    Err.str("");
    Out.str("");
    EXPECT_EQ(
        RunCommandLine({"install", Source(), Destination(), "--reinstall", "--quiet"}, Terminal),
        ExitSuccess);
    EXPECT_EQ(Err.str(), "") << "quiet: no progress";
    EXPECT_EQ(Out.str(), "") << "and nothing went wrong";

    const Outcome Redirected = Run({"install", Source(), Destination(), "--reinstall"});
    EXPECT_EQ(Redirected.Err, "") << "no progress where stderr is no terminal";
}

TEST_F(CommandLineTest, ListsSortAsTheWizardAndTheTableAlignsByColumns) {
    // By bytes "tool2" would come before "tool_2", since 2 is 0x32 and the underscore 0x5F; the
    // expected output has them the other way round. "Tool" comes out in small letters.
    Folder.WriteFile("src/NoArchive.txt", "h\r\n\r\ntool2\r\nTool\r\ntool_2\r\n");
    Folder.WriteFile("src/Additional Packages/Extras/Tools/tool_2.89p", "2");
    Folder.WriteFile("src/Additional Packages/Extras/Tools/tool2.89p", "2");
    Folder.WriteFile("src/Additional Packages/Caf\xC3\xA9/cafe.89p", "c");
    // Punctuation before letters, case after letters, as the window sorts (not by bytes).
    EXPECT_EQ(Run({"lists", Source()}).Out,
              "Delete the following variables: none\n"
              "Do not archive these variables:\n  tool\n  tool_2\n  tool2\n");
    // The first column is 14 wide: the longest name, Extras\Tools, has 12 characters and two
    // spaces follow. The accented name has four characters in five bytes, so it needs ten spaces;
    // counting bytes would give nine and shift the row.
    const std::string Table = Run({"scan", Source()}).Out;
    EXPECT_NE(Table.find("\nCaf\xC3\xA9          no        new"), std::string::npos) << Table;
    EXPECT_NE(Table.find("\nExtras\\Tools  no        new"), std::string::npos) << Table;
}

TEST_F(CommandLineTest, CheckFindsTheMistakesOfTheBrokenExampleAndFailsOnThem) {
    const std::string Broken = MARROWGATE_SOURCE_DIR "/tests/data/broken-distribution";
    const Outcome Result = Run({"check", Broken, "--json"});
    EXPECT_EQ(Result.Status, ExitFailure) << Result.Err;
    const Json Answer = Json::parse(Result.Out);
    std::set<std::string> Kinds;
    for (const Json& Finding : Answer["findings"]) {
        Kinds.insert(Finding["kind"].get<std::string>());
        for (const char* Field : {"severity", "path", "message"})
            EXPECT_FALSE(Finding[Field].get<std::string>().empty()) << Field;
    }
    EXPECT_EQ(Kinds, (std::set<std::string>{"bad-variable-name", "checksum", "empty-package",
                                            "files-in-group", "hidden-folder", "name-mismatch",
                                            "noarchive-lf", "not-calculator-file", "shared-stamp",
                                            "variable-clash"}));
    EXPECT_EQ(Answer["packages"], 5);
    EXPECT_EQ(Answer["files"], 8);

    const Outcome Text = Run({"check", Broken});
    EXPECT_EQ(Text.Status, ExitFailure);
    EXPECT_NE(Text.Out.find("tetris.89p: error: the stored checksum"), std::string::npos);
    EXPECT_TRUE(Text.Out.ends_with("5 packages, 8 files: 4 errors, 6 warnings, 1 note\n"))
        << Text.Out;
}

TEST_F(CommandLineTest, CheckPassesTheDemoAndAFolderWithoutReadmeFails) {
    const Outcome Demo = Run({"check", MARROWGATE_SOURCE_DIR "/demo"});
    EXPECT_EQ(Demo.Status, ExitSuccess) << Demo.Out;
    EXPECT_TRUE(Demo.Out.ends_with(": 0 errors, 0 warnings, 0 notes\n")) << Demo.Out;

    // For check a folder without Readme.txt is a finding and not a wrong argument, so it is
    // reported on stdout with ExitFailure. scan refuses the same folder with ExitUsage, as check
    // does when the folder does not exist.
    const Outcome Bare = Run({"check", Destination()});
    EXPECT_EQ(Bare.Status, ExitFailure);
    EXPECT_NE(Bare.Out.find("[no-readme]"), std::string::npos) << Bare.Out;
    EXPECT_EQ(Bare.Err, "");
}

TEST_F(CommandLineTest, ScanPrintsAlignedColumnsInCatalogueOrder) {
    const Outcome Result = Run({"scan", Source()});
    EXPECT_EQ(Result.Status, ExitSuccess) << Result.Err;
    EXPECT_EQ(Result.Out,
              "PACKAGE       REQUIRED  STATE      SIZE\n"
              "Base          yes       new         106\n"
              "Extras\\Tools  no        new         212\n"
              "318 Bytes Selected\n"
              "318 Bytes Additional Space Needed\n");
}

TEST_F(CommandLineTest, ListsFollowTheSelectionOptions) {
    EXPECT_EQ(Run({"lists", Source()}).Out,
              "Delete the following variables: none\n"
              "Do not archive these variables:\n  keep.89p\n  tool\n");
    const Outcome Json = Run({"lists", Source(), "--deselect=Extras\\Tools", "--json"});
    EXPECT_EQ(Json::parse(Json.Out),
              Json::parse(R"({"delete": [], "no_archive": [], "model": "ti89"})"));
}

TEST_F(CommandLineTest, ControlCharactersInNamesAndLinesAreShownEscaped) {
#ifdef _WIN32
    // Windows allows no control character in a file name.
    Folder.WriteFile("src/Additional Packages/Evil/evil.89p", "x");
    const Outcome Scan = Run({"scan", Source()});
#else
    Folder.WriteFile("src/Additional Packages/Evil\x1b[2J/evil.89p", "x");
    const Outcome Scan = Run({"scan", Source()});
    EXPECT_NE(Scan.Out.find("Evil\\x1B[2J"), std::string::npos) << Scan.Out;
#endif
    // The control characters come after the extension, so the line still names the variable evil
    // and is listed whole, with them in it.
    Folder.WriteFile("src/NoArchive.txt", "a\r\nb\r\nevil.89p\x1b]0;title\x07\r\n");
    const Outcome Lists = Run({"lists", Source()});
    EXPECT_NE(Lists.Out.find("evil.89p\\x1B]0;title\\x07"), std::string::npos) << Lists.Out;
    for (const Outcome* Result : {&Scan, &Lists})
        EXPECT_EQ(Result->Out.find('\x1b'), std::string::npos);
    // The JSON writer has its own escape for control characters, and parsing gives the raw line
    // back. Using Printable here as well would hand the reader a changed name.
    const Json Answer = Json::parse(Run({"lists", Source(), "--json"}).Out);
    EXPECT_EQ(Answer["no_archive"][0], "evil.89p\x1b]0;title\x07") << "JSON escapes them itself";
}

TEST_F(CommandLineTest, FilesThatCouldNotBeCopiedAreListedAndExitWithThree) {
    test::MakeReadOnly(Folder.WriteFile("dst/tool.89p", "locked"));
    const Outcome Text = Run({"install", Source(), Destination()});
    EXPECT_EQ(Text.Status, ExitIncomplete) << Text.Err;
    EXPECT_NE(
        Text.Out.find("Not copied:\n  " + Destination() + platform::PathDelimiter + "tool.89p: "),
        std::string::npos)
        << Text.Out;

    // The first run did not record the package because tool.89p is read-only, so this one tries it
    // again and fails on the same file. Its answer shows the state the first run left.
    const Outcome Again = Run({"install", Source(), Destination(), "--json"});
    EXPECT_EQ(Again.Status, ExitIncomplete);
    const Json Answer = Json::parse(Again.Out);
    ASSERT_EQ(Answer["failed"].size(), 1u);
    EXPECT_EQ(Answer["failed"][0]["to"], Destination() + platform::PathDelimiter + "tool.89p");
    EXPECT_FALSE(Answer["failed"][0]["reason"].get<std::string>().empty());
    EXPECT_TRUE(Package(Answer, "Extras\\Tools")["needs_install"].get<bool>())
        << "not recorded as installed, so offered again";
}

TEST_F(CommandLineTest, ADryRunShowsWhatAnInstallWouldDoAndChangesNothing) {
    const std::string Old = Folder.WriteFile("dst/old.89p", "old");
    const std::string Separator(1, platform::PathDelimiter);
    const Outcome Text = Run({"install", Source(), Destination(), "--dry-run"});
    EXPECT_EQ(Text.Status, ExitSuccess) << Text.Err;
    // Fragments are compared and not the whole text, because the stamp shown after "Base = "
    // depends on the date of the file just written.
    for (const std::string& Expected :
         Strings{"Would delete:\n  " + Old + "\n",
                 "  " + Source() + Separator + "Required Packages" + Separator + "Base" +
                     Separator + "base.89p -> " + Destination() + Separator + "base.89p\n",
                 "Would record:\n  Source Folder = " + Source() + "\n", "  Base = "}) {
        EXPECT_NE(Text.Out.find(Expected), std::string::npos) << Expected << "\n" << Text.Out;
    }
    const Json Answer =
        Json::parse(Run({"install", Source(), Destination(), "--dry-run", "--json"}).Out);
    EXPECT_EQ(Answer["copy"].size(), 3u);
    EXPECT_EQ(Answer["record"]["destination_folder"], Destination());

    EXPECT_EQ(ReadText(Old), "old") << "nothing deleted";
    EXPECT_FALSE(std::filesystem::exists(Destination() + Separator + "base.89p")) << "or copied";
    EXPECT_FALSE(Registry->OpenKeyReadOnly(MainKey)) << "or recorded";
}

TEST_F(CommandLineTest, OutputThatCannotBeWrittenIsAFailure) {
    std::ostream Broken(nullptr);  // every write fails, as on a closed or full stdout
    std::ostringstream Err;
    TCommandLineContext Context{*Files, *Registry, '.', Broken, Err, false, std::nullopt};
    EXPECT_EQ(RunCommandLine({"scan", Source()}, Context), ExitFailure);
    EXPECT_NE(Err.str().find("could not be written"), std::string::npos) << Err.str();
}

// The real program, each run a process of its own, as scripts use it.
#ifndef _WIN32
TEST_F(CommandLineTest, AnInstallIsSeenByTheNextRun) {
    const Json Installed = SpawnJson({"install", Source() + "/", Destination(), "--json"});
    EXPECT_EQ(Installed["copied"],
              Json::parse("[\"" + Destination() + "/base.89p\", \"" + Destination() +
                          "/keep.89p\", \"" + Destination() + "/tool.89p\"]"));
    EXPECT_EQ(Installed["no_archive"], Json::parse(R"(["keep.89p", "tool"])"));
    EXPECT_EQ(Package(Installed, "Base")["installed"], false) << "the state before the transfer";
    const std::string Store = ReadText(Folder / "config/Brindlewick/Marrowgate.reg");
    EXPECT_NE(Store.find("\"Source Folder\"=\"" + Source() + "\""), std::string::npos) << Store;

    Json Scan = SpawnJson({"scan", Source(), "--json"});
    for (const Json& P : Scan["packages"]) {
        EXPECT_TRUE(P["installed"].get<bool>()) << P;
        EXPECT_FALSE(P["needs_install"].get<bool>()) << P;
    }
    EXPECT_EQ(Scan["additional_bytes"], 0);

    const std::string Changed = Folder / "src/Required Packages/Base/base.89p";
    test::SetModificationTime(Changed, test::MakeDateTime(2030, 1, 1));
    Scan = SpawnJson({"scan", Source(), "--json"});
    EXPECT_TRUE(Package(Scan, "Base")["needs_install"].get<bool>());
    EXPECT_FALSE(Package(Scan, "Extras\\Tools")["needs_install"].get<bool>());

    const Json Lists = SpawnJson({"lists", Source(), "--deselect", "Extras\\Tools", "--json"});
    EXPECT_EQ(Lists["delete"], Json::parse(R"(["keep", "tool"])"));
    EXPECT_EQ(Lists["no_archive"], Json::array());
}

TEST_F(CommandLineTest, AnInstallSaysWhatItDeletedAndWhenThereWasNothingToCopy) {
    Folder.WriteFile("dst/mine.89p", "someone's");
    const Outcome First = Run({"install", Source(), Destination()});
    EXPECT_EQ(First.Status, ExitSuccess);
    EXPECT_NE(First.Out.find("Deleted:\n  " + AddBackslash(Destination()) + "mine.89p\n"),
              std::string::npos)
        << First.Out;
    EXPECT_EQ(First.Out.find("nothing to copy"), std::string::npos);

    // Whether a package is installed goes by the store and not by the staging folder, so an
    // install into a new, empty folder copies nothing. The output has to say so and point to
    // --reinstall.
    const std::string Fresh = Folder.MakeFolder("fresh");
    const Outcome Second = Run({"install", Source(), Fresh});
    EXPECT_EQ(Second.Status, ExitSuccess);
    EXPECT_NE(Second.Out.find("Copied: none\nEvery ticked package is installed and unchanged"),
              std::string::npos)
        << Second.Out;
    EXPECT_NE(Second.Out.find("--reinstall"), std::string::npos);
    EXPECT_EQ(Run({"install", Source(), Fresh, "--reinstall"}).Out.find("nothing to copy"),
              std::string::npos);
}

TEST_F(CommandLineTest, ATreeDeeperThanPathsReachFailsWithOneAndSaysWhy) {
    Folder.MakeFolder("src/Additional Packages/Deep");
    test::EndlessFolders Endless;
    std::ostringstream Out, Err;
    TCommandLineContext Context{Endless, *Registry, '.', Out, Err, false, std::nullopt};
    for (const char* Command : {"scan", "lists"}) {
        Err.str("");
        EXPECT_EQ(RunCommandLine({Command, Source()}, Context), ExitFailure) << Command;
        EXPECT_NE(Err.str().find("deeper than the system's paths reach"), std::string::npos)
            << Err.str();
    }
}

TEST_F(CommandLineTest, ATransferStoppedWhileRecordingListsWhatItCopied) {
    test::FailingRegistry Failing(*Registry, 1);
    std::ostringstream Out, Err;
    TCommandLineContext Context{*Files, Failing, '.', Out, Err, false, std::nullopt};
    EXPECT_EQ(RunCommandLine({"install", Source(), Destination()}, Context), ExitFailure);
    EXPECT_NE(Err.str().find("the transfer stopped: injected failure"), std::string::npos)
        << Err.str();
    EXPECT_NE(Out.str().find("Copied:\n  " + AddBackslash(Destination()) + "base.89p\n"),
              std::string::npos)
        << Out.str();
    EXPECT_EQ(Out.str().find(PageDesign::Label9Caption), std::string::npos)
        << "and nothing of what was not done";
}

TEST_F(CommandLineTest, AStoreThatCouldNotBeReadIsSaidOnStderrWhenItIsReplaced) {
    // Spawn's XDG_CONFIG_HOME makes the program look for its store here. The note about the old
    // store goes to stderr so that stdout holds just the result.
    Folder.WriteFile("config/Brindlewick/Marrowgate.reg", "not a registry file\n");
    const Outcome Result = Spawn({"install", Source(), Destination()});
    EXPECT_EQ(Result.Status, ExitSuccess);
    EXPECT_NE(Result.Err.find("kept as"), std::string::npos) << Result.Err;
    EXPECT_EQ(Result.Out.find("kept as"), std::string::npos);
}

TEST_F(CommandLineTest, AStoreThatCannotBeWrittenStopsTheInstallBeforeItChangesAnything) {
    // A plain file in the folder's place keeps the store from being created even when the test
    // runs with full rights.
    Folder.WriteFile("config/Brindlewick", "a file where the store's folder should be");
    Folder.WriteFile("dst/old.89p", "old");
    // The store has to be tried before the first deletion; otherwise files could be removed or
    // copied with no record of it.
    const Outcome Result = Spawn({"install", Source(), Destination()});
    EXPECT_EQ(Result.Status, ExitFailure);
    EXPECT_NE(Result.Err.find("the transfer stopped: The settings cannot be stored"),
              std::string::npos)
        << Result.Err;
    EXPECT_TRUE(std::filesystem::exists(Destination() + "/old.89p")) << "nothing deleted";
    EXPECT_FALSE(std::filesystem::exists(Destination() + "/base.89p")) << "nor copied";

    const Outcome Json = Spawn({"install", Source(), Destination(), "--json"});
    EXPECT_EQ(Json.Status, ExitFailure);
    const auto Answer = Json::parse(Json.Out);
    EXPECT_FALSE(Answer["error"].get<std::string>().empty());
    EXPECT_TRUE(Answer["copied"].empty());
}

TEST_F(CommandLineTest, AClosedOutputExitsWithOne) {
    EXPECT_EQ(Start({"scan", Source()}, {std::nullopt, Folder / "stderr", false})->Wait(),
              ExitFailure);
}

#endif

}  // namespace
}  // namespace marrowgate

namespace marrowgate {
namespace {

/// The command line with the stand-in for the link program on the PATH, and a home of the
/// test's own, where the link program's settings would be.
class SendCommandTest : public CommandLineTest {
  protected:
    SendCommandTest() { StandIn.FoundOnThePath(); }
    test::TStandInLink StandIn{Folder};

    std::string Given(const std::string& Name) const {
        return *platform::FileArgument(Destination(), Name);
    }
    /// The packages the store now records as installed.
    Strings Installed() {
        Strings Names;
        const Json Scan = Json::parse(Run({"scan", Source(), "--json"}).Out);
        for (const Json& P : Scan["packages"]) {
            if (P["installed"].get<bool>()) Names.push_back(P["name"]);
        }
        return Names;
    }
};

TEST_F(SendCommandTest, SendsTheStagingFoldersCalculatorFilesThroughTheChosenCable) {
    Folder.WriteFile("dst/b.89p", test::FileBytesFor("b.89p"));
    Folder.WriteFile("dst/a.89z", test::FileBytesFor("a.89z"));
    Folder.WriteFile("dst/readme.txt", "");
    Folder.WriteFile(std::string("stand-in-home/") +
#ifdef _WIN32
                         "tilp.ini",
#else
                         ".tilp",
#endif
                     "[DEVICE]\ncalc_model=TI89t\ncable_model=DirectLink\ncable_port=3\n");

    // The link program's own settings, where nothing else is chosen.
    Outcome Result = Run({"send", Destination()});
    EXPECT_EQ(Result.Status, ExitSuccess) << Result.Err;
    EXPECT_EQ(Result.Out, "Sent:\n  a.89z\n  b.89p\n2 files sent to the calculator\n");
    EXPECT_EQ(Result.Err, "") << "what the link program says only with --verbose";
    EXPECT_EQ(StandIn.Recorded(),
              (Strings{"stdin: end", "--no-gui", "--silent", "--calc=ti89t", "--cable=DirectLink",
                       "--port=3", "--timeout=20", Given("a.89z"), Given("b.89p")}))
        << "two seconds, and a fifth of a second a kilobyte, for the calculator to answer";

    // The options before them.
    StandIn.Forget();
    Result =
        Run({"send", Destination(), "--cable=tiemu", "--port", "2", "--model", "ti89", "--json"});
    EXPECT_EQ(Result.Status, ExitSuccess) << Result.Err;
    const Json Sent = Json::parse(Result.Out);
    EXPECT_EQ(Sent["sent"], true);
    EXPECT_EQ(Sent["files"], Json::parse(R"(["a.89z", "b.89p"])"));
    EXPECT_EQ(StandIn.LinkOptions(), (Strings{"--calc=ti89", "--cable=TiEmu", "--port=2"}));

    // The wizard's last choice before the link program's.
    TStore Store(*Registry, '.');
    StoreLinkChoice(Store, {"GrayLink", 4, mdTi89});
    EXPECT_EQ(Run({"send", Destination(), "-q"}).Out, "");
    EXPECT_EQ(StandIn.LinkOptions(), (Strings{"--calc=ti89", "--cable=GrayLink", "--port=4"}));
}

TEST_F(SendCommandTest, TheModelChoosesTheFilesOfEveryCommandAndIsRemembered) {
    for (const char* File :
         {"Required Packages/Base/base.9xp", "Additional Packages/Extras/Tools/tool.9xp",
          "Additional Packages/Extras/Tools/keep.9xp",
          "Additional Packages/Extras/Tools/tool.v2p"}) {
        const std::string Path = File;
        Folder.WriteFile("src/" + Path, test::FileBytesFor(Path.substr(Path.rfind('/') + 1)));
    }
    const auto Size = [](const char* Name) { return test::FileBytesFor(Name).size(); };
    const Json Ti92Plus = Json::parse(Run({"scan", Source(), "--model", "ti92+", "--json"}).Out);
    EXPECT_EQ(Ti92Plus["model"], "ti92+");
    EXPECT_EQ(Package(Ti92Plus, "Base")["size"], Size("base.9xp"));
    EXPECT_EQ(Package(Ti92Plus, "Extras\\Tools")["size"], Size("tool.9xp") + Size("keep.9xp"));
    EXPECT_NE(Run({"scan", Source(), "--model=v200"}).Out.find("Read for the Voyage 200"),
              std::string::npos);
    EXPECT_NE(Run({"scan", Source()})
                  .Out.find("Read for the TI-89 (--model; the distribution "
                            "has files for: ti89, ti92+, v200)"),
              std::string::npos)
        << "a TI-89, where nothing was chosen";
    EXPECT_EQ(Json::parse(Run({"lists", Source(), "--model", "V200", "--json"}).Out)["model"],
              "v200");

    const Outcome Installed =
        Run({"install", Source(), Destination(), "--model", "v200", "--select", "Extras/Tools"});
    EXPECT_EQ(Installed.Status, ExitSuccess) << Installed.Err;
    Strings Staged;
    for (const auto& Entry : std::filesystem::directory_iterator(Destination()))
        Staged.push_back(Entry.path().filename().string());
    std::sort(Staged.begin(), Staged.end());
    EXPECT_EQ(Staged, (Strings{"base.9xp", "keep.9xp", "tool.v2p"}));

    // The calculator installed for is the next command's.
    EXPECT_EQ(Json::parse(Run({"scan", Source(), "--json"}).Out)["model"], "v200");
    const Outcome Sent = Run({"send", Destination(), "--json"});
    EXPECT_EQ(Sent.Status, ExitSuccess) << Sent.Err;
    EXPECT_EQ(Json::parse(Sent.Out)["model"], "v200");
    EXPECT_EQ(Json::parse(Sent.Out)["files"], (Json{"base.9xp", "keep.9xp", "tool.v2p"}));
    EXPECT_EQ(StandIn.LinkOptions(), (Strings{"--calc=v200", "--cable=SilverLink", "--port=1"}));
}

TEST_F(SendCommandTest, AnOperatingSystemIsNeverHandedOverAndTheReportSaysSo) {
    Folder.WriteFile("dst/a.89p", test::FileBytesFor("a.89p"));
    Folder.WriteFile("dst/app.89k", test::FileBytesFor("app.89k"));
    Folder.WriteFile("dst/ams.89u", test::FileBytesFor("ams.89u"));
    const Outcome Text = Run({"send", Destination()});
    EXPECT_EQ(Text.Status, ExitSendFailed) << "not everything was sent";
    EXPECT_EQ(Text.Out, "Sent:\n  a.89p\n  app.89k\n2 files sent to the calculator\n");
    EXPECT_NE(Text.Err.find("not sent: ams.89u: an operating system is installed with the link "
                            "program by hand"),
              std::string::npos)
        << Text.Err;
    EXPECT_EQ(StandIn.Runs(), (std::vector<Strings>{{Given("a.89p")}, {Given("app.89k")}}));

    const Json Answer = Json::parse(Run({"send", Destination(), "--json"}).Out);
    EXPECT_EQ(Answer["sent"], false);
    EXPECT_EQ(Answer["files"], Json::parse(R"(["a.89p", "app.89k"])"));
    ASSERT_EQ(Answer["not_sent"].size(), 1u);
    EXPECT_EQ(Answer["not_sent"][0]["name"], "ams.89u");
}

TEST_F(SendCommandTest, AFailedSendExitsWithFourAndRecordsNothingItStaged) {
    StandIn.Answer(255,
                   "Msg: hand-held returned an error.\n"
                   "name=\x1b]0;owned\x07\n");
    const Outcome Result = Run({"install", Source(), Destination(), "--send"});
    EXPECT_EQ(Result.Status, ExitSendFailed);
    EXPECT_NE(Result.Out.find("3 files copied"), std::string::npos) << Result.Out;
    for (const char* Said :
         {"could not be sent to the calculator: the link program ended with status 255",
          "  Msg: hand-held returned an error.\n", "not recorded as installed",
          "marrowgate send \""})
        EXPECT_NE(Result.Err.find(Said), std::string::npos) << Said << " in " << Result.Err;
    EXPECT_EQ(Result.Err.find('\x1b'), std::string::npos) << "shown escaped: " << Result.Err;
    EXPECT_TRUE(Files->FileExists(Destination() + "/base.89p")) << "the copy stands";
    EXPECT_TRUE(Installed().empty()) << "but nothing staged is recorded as installed";

    // The same command again stages and sends the same files; now they arrive.
    StandIn.Answer(0);
    StandIn.Forget();
    const Json Again =
        Json::parse(Run({"install", Source(), Destination(), "--send", "--json"}).Out);
    EXPECT_EQ(Again["send"]["sent"], true);
    ASSERT_EQ(StandIn.Runs().size(), 1u);
    EXPECT_EQ(StandIn.Runs()[0].size(), 3u);
    EXPECT_EQ(Installed(), (Strings{"Base", "Extras\\Tools"}));

    StandIn.Answer(255, "Msg: again.\n");
    const Json Failed = Json::parse(
        Run({"install", Source(), Destination(), "--send", "--json", "--reinstall"}).Out);
    EXPECT_EQ(Failed["send"]["sent"], false);
    EXPECT_EQ(Failed["send"]["exit_status"], 255);
    EXPECT_EQ(Failed["send"]["output"], Json::parse(R"(["Msg: again."])"));
}

TEST_F(SendCommandTest, StagedNowSentLaterAndThenNothingIsLeftToSend) {
    ASSERT_EQ(Run({"install", Source(), Destination()}).Status, ExitSuccess);
    EXPECT_TRUE(StandIn.Runs().empty());
    const auto Sent = [this](const char* Name) {
        Registry->OpenKeyReadOnly(SentKey);
        std::string Stamp = Registry->ReadString(Name);
        Registry->CloseKey();
        return Stamp;
    };
    EXPECT_EQ(Sent("Base"), "") << "staged, not sent";

    // Every package installed and unchanged: with --send they are staged and sent all the same.
    Outcome Result = Run({"install", Source(), Destination(), "--send", "--json"});
    EXPECT_EQ(Result.Status, ExitSuccess) << Result.Err;
    ASSERT_EQ(StandIn.Runs().size(), 1u);
    EXPECT_EQ(StandIn.Runs()[0].size(), 3u);
    EXPECT_NE(Sent("Base"), "");
    EXPECT_EQ(Json::parse(Result.Out)["send"]["nothing_to_send"], false);

    // Then there is nothing left to send: said plainly, and no failure.
    StandIn.Forget();
    Result = Run({"install", Source(), Destination(), "--send"});
    EXPECT_EQ(Result.Status, ExitSuccess) << Result.Err;
    EXPECT_TRUE(StandIn.Runs().empty());
    EXPECT_NE(Result.Out.find("Nothing to send: every ticked package is on the calculator"),
              std::string::npos)
        << Result.Out;
    Result = Run({"install", Source(), Destination(), "--send", "--json"});
    const Json Answer = Json::parse(Result.Out);
    EXPECT_EQ(Answer["send"]["nothing_to_send"], true);
    EXPECT_EQ(Answer["send"]["sent"], true);

    // send of the remembered staging folder records what arrives; of an empty folder it fails.
    Registry->OpenKey(SentKey);
    Registry->WriteString("Base", "0");
    Registry->CloseKey();
    ASSERT_EQ(Run({"install", Source(), Destination(), "--reinstall"}).Status, ExitSuccess);
    ASSERT_EQ(Run({"send", Destination()}).Status, ExitSuccess);
    EXPECT_EQ(Sent("Base"), [&] {
        Registry->OpenKeyReadOnly(PackagesKey);
        std::string Stamp = Registry->ReadString("Base");
        Registry->CloseKey();
        return Stamp;
    }());
    const std::string Empty = Folder.MakeFolder("empty");
    Result = Run({"send", Empty, "--json"});
    EXPECT_EQ(Result.Status, ExitSendFailed);
    EXPECT_EQ(Json::parse(Result.Out)["nothing_to_send"], true);
}

#ifndef _WIN32
TEST_F(SendCommandTest, SendWaitsForAnInstallIntoTheFolderAndThenGivesUp) {
    const auto Files = platform::CreateFileSystem();
    const auto Held = Files->LockFolder(Destination(), std::chrono::seconds(1));
    ASSERT_TRUE(Held);
    Folder.WriteFile("dst/a.89p", test::FileBytesFor("a.89p"));
    const Outcome Result = Spawn({"send", Destination()});
    EXPECT_EQ(Result.Status, ExitUsage) << Result.Err;
    EXPECT_NE(Result.Err.find("Another installation into the staging folder"), std::string::npos)
        << Result.Err;
    EXPECT_TRUE(StandIn.Runs().empty()) << "no second link program on the cable";
}
#endif

TEST_F(SendCommandTest, VerbosePassesOnWhatTheLinkProgramSaysLineByLine) {
    StandIn.Answer(0, "tilp-INFO: one\r\ntilp-INFO: \x1b[2Jtwo\n");
    const Outcome Result =
        Run({"install", Source(), Destination(), "--send", "--verbose", "--quiet"});
    EXPECT_EQ(Result.Status, ExitSuccess) << Result.Err;
    EXPECT_EQ(Result.Err, "tilp-INFO: one\ntilp-INFO: \\x1B[2Jtwo\n");
}

TEST_F(SendCommandTest, AnIncompleteCopySendsNothingAndExitsWithThree) {
    Folder.WriteFile("dst/stale.89p", "from an earlier run");
    test::MakeReadOnly(Folder.WriteFile("dst/tool.89p", "locked"));
    const Outcome Result = Run({"install", Source(), Destination(), "--send"});
    EXPECT_EQ(Result.Status, ExitIncomplete);
    EXPECT_TRUE(StandIn.Runs().empty()) << "nothing sent, the stale file least of all";
    EXPECT_NE(Result.Err.find("nothing was sent"), std::string::npos) << Result.Err;
    EXPECT_TRUE(Installed().empty());
}

TEST_F(SendCommandTest, WithoutALinkProgramNothingIsSentAndTheExitIsFour) {
    test::ScopedEnvironment Nowhere("PATH", Folder.MakeFolder("empty"));
    const Outcome Result = Run({"install", Source(), Destination(), "--send", "--quiet"});
    EXPECT_EQ(Result.Status, ExitSendFailed);
    EXPECT_NE(Result.Err.find("no link program was found"), std::string::npos) << Result.Err;
    EXPECT_TRUE(Files->FileExists(Destination() + "/base.89p"));
    EXPECT_TRUE(Installed().empty());

    const Outcome Plan = Run({"install", Source(), Destination(), "--send", "--dry-run"});
    EXPECT_NE(Plan.Out.find("Would not send the staged files: no link program"), std::string::npos)
        << Plan.Out;
}

TEST_F(SendCommandTest, ALinkProgramThatCannotBeStartedIsToBeReinstalledNotACableFault) {
    const std::string Broken = Folder.MakeFolder("broken");
    Folder.WriteFile("broken/" + platform::ProgramFileName("tilp"), "MZ, but cut short");
    std::filesystem::permissions(Broken + "/" + platform::ProgramFileName("tilp"),
                                 std::filesystem::perms::owner_all);
    test::ScopedEnvironment Path("PATH", Broken);
    Folder.WriteFile("dst/b.89p", test::FileBytesFor("b.89p"));
    const Outcome Result = Run({"send", Destination()});
    EXPECT_EQ(Result.Status, ExitSendFailed);
    EXPECT_NE(Result.Err.find("could not be started"), std::string::npos) << Result.Err;
    EXPECT_NE(Result.Err.find("please reinstall TiLP"), std::string::npos) << Result.Err;
    EXPECT_EQ(Result.Err.find("cable is plugged in"), std::string::npos) << Result.Err;
}

/// What the system lists: one Texas Instruments device, `Openable` or not.
TUsbReader Plugged(std::vector<platform::TUsbDevice> Devices,
                   std::string Rules = "ATTR{idVendor}==\"0451\", ENV{ID_PDA}=\"1\"\n") {
    return [Devices, Rules] {
        return std::optional<platform::TUsbFacts>(
            platform::TUsbFacts{Devices, {{"/lib/udev/rules.d/69-ti.rules", Rules}}, true});
    };
}

platform::TUsbDevice Device(std::uint16_t Product, bool Openable = true,
                            std::optional<std::string> Record = std::nullopt) {
    return {TexasInstrumentsVendor, Product, "/dev/bus/usb/001/007", Openable, false, Record};
}

TEST_F(SendCommandTest, CablesSaysWhatIsPluggedInAndWhatSendingWouldGoThrough) {
    const struct {
        const char* Name;
        TUsbReader Reader;
        int Status;
        const char* Cable;
        const char* Calculator;
        Strings Access;  // of each device found
        const char* Hint;
    } Cases[] = {
        {"no detection", {}, ExitSendFailed, "SilverLink", "ti89", {}, ""},
        {"nothing", Plugged({}), ExitSendFailed, "SilverLink", "ti89", {}, "No SilverLink"},
        {"a SilverLink",
         Plugged({Device(0xE001)}),
         ExitSuccess,
         "SilverLink",
         "ti89",
         {"granted"},
         ""},
        {"a Titanium",
         Plugged({Device(0xE004)}),
         ExitSuccess,
         "DirectLink",
         "ti89t",
         {"granted"},
         ""},
        {"both",
         Plugged({Device(0xE001), Device(0xE004)}),
         ExitSuccess,
         "SilverLink",
         "ti89",
         {"granted", "granted"},
         ""},
        {"a TI-84 Plus",
         Plugged({Device(0xE008)}),
         ExitSendFailed,
         "SilverLink",
         "ti89",
         {"granted"},
         "No SilverLink"},
        {"no rule",
         Plugged({Device(0xE001, false)}, ""),
         ExitSendFailed,
         "SilverLink",
         "ti89",
         {"no-rule"},
         "libticables2-8"},
        {"not replugged",
         Plugged({Device(0xE001, false, "E:ID_VENDOR_ID=0451\n")}),
         ExitSendFailed,
         "SilverLink",
         "ti89",
         {"not-replugged"},
         "plug it in again"},
        {"not the seat's user",
         Plugged({Device(0xE001, false, "E:ID_PDA=1\n")}),
         ExitSendFailed,
         "SilverLink",
         "ti89",
         {"not-the-seats-user"},
         "GROUP=\"plugdev\""},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ReadUsb = Case.Reader;
        const Outcome Result = Run({"cables", "--json"});
        EXPECT_EQ(Result.Status, Case.Status) << Result.Err;
        const Json Answer = Json::parse(Result.Out);
        EXPECT_EQ(Answer["detected"], static_cast<bool>(Case.Reader));
        EXPECT_EQ(Answer["choice"]["cable"], Case.Cable);
        EXPECT_EQ(Answer["choice"]["calculator"], Case.Calculator);
        Strings Access;
        for (const Json& Found : Answer["devices"])
            Access.push_back(Found["access"]);
        EXPECT_EQ(Access, Case.Access);
        EXPECT_NE(Answer["hint"].get<std::string>().find(Case.Hint), std::string::npos)
            << Answer["hint"];
        EXPECT_FALSE(Run({"cables"}).Out.empty());
    }
}

TEST_F(SendCommandTest, ADeviceTheUserMayNotOpenStopsTheSendBeforeAnythingIsDone) {
    Folder.WriteFile("dst/a.89p", test::FileBytesFor("a.89p"));
    ReadUsb = Plugged({Device(0xE001, false, "E:ID_PDA=1\nG:uaccess\n")});
    for (const Strings& Command :
         {Strings{"send", Destination()}, Strings{"install", Source(), Destination(), "--send"}}) {
        const Outcome Result = Run(Command);
        EXPECT_EQ(Result.Status, ExitSendFailed);
        EXPECT_NE(Result.Err.find("another login"), std::string::npos) << Result.Err;
        EXPECT_NE(Result.Err.find("GROUP=\"plugdev\""), std::string::npos) << Result.Err;
    }
    EXPECT_TRUE(StandIn.Runs().empty()) << "no link program was started";
    EXPECT_FALSE(Files->FileExists(Destination() + "/base.89p")) << "nothing was staged";
    EXPECT_TRUE(Installed().empty());
    const Json Refused = Json::parse(Run({"send", Destination(), "--json"}).Out);
    EXPECT_EQ(Refused["sent"], false);
    // A cable named on the command line that cannot be detected is the user's to answer for.
    EXPECT_EQ(Run({"send", Destination(), "--cable", "GrayLink", "-q"}).Status, ExitSuccess);
}

TEST_F(SendCommandTest, ATitaniumPluggedInIsSentToThroughDirectLink) {
    Folder.WriteFile("dst/a.89p", test::FileBytesFor("a.89p"));
    ReadUsb = Plugged({Device(0xE004)});
    const Outcome Result = Run({"send", Destination()});
    EXPECT_EQ(Result.Status, ExitSuccess) << Result.Err;
    EXPECT_EQ(StandIn.LinkOptions(), (Strings{"--calc=ti89t", "--cable=DirectLink", "--port=1"}));
    // The user's saved choice names a device that is plugged in: it stays.
    TStore Store(*Registry, '.');
    StoreLinkChoice(Store, {"SilverLink", 2, mdTi89});
    ReadUsb = Plugged({Device(0xE004), Device(0xE001)});
    EXPECT_EQ(Run({"send", Destination(), "-q"}).Status, ExitSuccess);
    EXPECT_EQ(StandIn.LinkOptions(), (Strings{"--calc=ti89", "--cable=SilverLink", "--port=2"}));
}

#ifndef _WIN32
TEST_F(CommandLineTest, CablesReadsTheSystemUnderItsRoot) {
    // As sysfs and devfs lay a SilverLink out; run as root, the node is the user's to open.
    for (const auto& [Name, Value] : std::vector<std::pair<std::string, std::string>>{
             {"idVendor", "0451\n"}, {"idProduct", "e001\n"}, {"busnum", "2\n"}, {"devnum", "9\n"}})
        Folder.WriteFile("system/sys/bus/usb/devices/2-1/" + Name, Value);
    Folder.WriteFile("system/dev/bus/usb/002/009", "");
    SystemRoot = Folder / "system";
    const Json Answer = SpawnJson({"cables", "--json"});
    ASSERT_EQ(Answer["devices"].size(), 1u);
    EXPECT_EQ(Answer["devices"][0]["name"], "SilverLink");
    EXPECT_EQ(Answer["devices"][0]["node"], Folder / "system/dev/bus/usb/002/009");
    EXPECT_EQ(Answer["found"], "SilverLink found");
}

TEST_F(SendCommandTest, StoppingUsStopsTheLinkProgramAndWeEndAsAsked) {
    Folder.WriteFile("dst/a.89p", test::FileBytesFor("a.89p"));
    StandIn.SleepFor(60);
    // Killed, we cannot stop it ourselves: it ends with us all the same.
    for (const int Signal : {SIGTERM, SIGINT, SIGHUP, SIGKILL}) {
        StandIn.Forget();
        const auto Send = Start({"send", Destination()}, {Folder / "stdout", std::nullopt, false});
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (StandIn.ProcessNumbers().empty() && std::chrono::steady_clock::now() < Deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(StandIn.ProcessNumbers().size(), 1u) << "the link program started";
        Send->Signal(Signal);
        EXPECT_EQ(Send->Wait(std::chrono::seconds(10)), 128 + Signal) << Signal;
        const auto Ended = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (test::ProcessRuns(StandIn.ProcessNumbers().front()) &&
               std::chrono::steady_clock::now() < Ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(test::ProcessRuns(StandIn.ProcessNumbers().front()))
            << "the link program outlived us: " << Signal;
    }
}
#endif

}  // namespace
}  // namespace marrowgate

namespace marrowgate {
namespace {

TEST_F(CommandLineTest, AMissingStagingFolderIsMadeWhereItsParentIs) {
    const std::string Fresh = Folder / "fresh";
    const Outcome Plan = Run({"install", Source(), Fresh, "--dry-run"});
    EXPECT_EQ(Plan.Status, ExitSuccess) << Plan.Err;
    EXPECT_NE(Plan.Out.find("Would make the staging folder " + Fresh), std::string::npos);
    EXPECT_FALSE(Files->DirectoryExists(Fresh)) << "a dry run makes nothing";
    const Outcome Made = Run({"install", Source(), Fresh});
    EXPECT_EQ(Made.Status, ExitSuccess) << Made.Err;
    EXPECT_TRUE(Made.Out.starts_with("Made the staging folder " + Fresh + "\n")) << Made.Out;
    EXPECT_TRUE(Files->FileExists(AddBackslash(Fresh) + "base.89p"));
}

#ifdef _WIN32
TEST_F(CommandLineTest, ADeviceNameIsNoStagingFolderToMake) {
    const auto Entries = [&] {
        std::set<std::string> Names;
        for (const auto& Entry : std::filesystem::directory_iterator(Folder.Path()))
            Names.insert(Entry.path().filename().string());
        return Names;
    };
    const std::set<std::string> Before = Entries();
    const std::filesystem::path Started = std::filesystem::current_path();
    std::filesystem::current_path(Folder.Path());
    for (const char* Device : {"NUL", "con", "COM\xC2\xB9"}) {
        const Outcome Result = Run({"install", Source(), Device});
        EXPECT_EQ(Result.Status, ExitUsage) << Device;
        EXPECT_NE(Result.Err.find("for a device"), std::string::npos) << Result.Err;
    }
    std::filesystem::current_path(Started);
    EXPECT_EQ(Entries(), Before) << "no folder made";
}
#endif

TEST_F(CommandLineTest, InitLaysOutADistributionAroundAFolderOfFilesAndOverwritesNothing) {
    for (const char* Name : {"game.89z", "gamegfx.89p", "lib.89p", "lib.9xp"})
        Folder.WriteFile(std::string("Release/") + Name, test::FileBytesFor(Name));
    Folder.WriteFile("Release/Readme.txt", "The author's own readme\r\n");
    test::SetModificationTime(Folder / "Release/lib.89p", test::MakeDateTime(2024, 5, 6, 7, 8, 10));
    const Outcome Laid = Run({"init", Folder / "Release", "--package", "Game=game*", "--package",
                              "Lib", "--required", "Lib", "--json"});
    EXPECT_EQ(Laid.Status, ExitSuccess) << Laid.Out << Laid.Err;
    const Json Done = Json::parse(Laid.Out);
    EXPECT_EQ(Done["kept"], Json::parse(R"(["Readme.txt"])")) << "the author's readme stays";
    EXPECT_EQ(Done["placed"], Json::parse(R"(["Additional Packages/Game <- game.89z",
                              "Additional Packages/Game <- gamegfx.89p",
                              "Required Packages/Lib <- lib.89p", "Required Packages/Lib <- lib.9xp"])"));
    EXPECT_EQ(Done["check"]["packages"], 2);
    EXPECT_EQ(ReadText(Folder / "Release/Readme.txt"), "The author's own readme\r\n");
    EXPECT_EQ(ReadText(Folder / "Release/NoArchive.txt"),
              "Variables that must not be archived\r\n(they are written to while the programs "
              "run)\r\n");
    EXPECT_TRUE(Files->FileExists(Folder / "Release/Required Packages/Lib/Index.txt"));
    EXPECT_TRUE(Files->FileExists(Folder / "Release/lib.89p")) << "copied, not moved";
    const auto Copied =
        Files->ListEntries(Folder / "Release/Required Packages/Lib/lib.89p", platform::faArchive);
    const auto Original = Files->ListEntries(Folder / "Release/lib.89p", platform::faArchive);
    ASSERT_TRUE(Copied && Original);
    EXPECT_EQ(Copied->front().LastWriteTime, Original->front().LastWriteTime) << "its own time";

    // Again: everything is there, nothing is written over.
    Folder.WriteFile("Release/Required Packages/Lib/Index.txt", "filled in");
    EXPECT_EQ(Run({"init", Folder / "Release", "--package", "Game=game*", "--package", "Lib",
                   "--required", "Lib", "-q"})
                  .Status,
              ExitSuccess);
    EXPECT_EQ(ReadText(Folder / "Release/Required Packages/Lib/Index.txt"), "filled in");

    // One package for all, named after the folder, the files moved.
    Folder.WriteFile("Backup/prog.89p", test::FileBytesFor("prog.89p"));
    EXPECT_EQ(Run({"init", Folder / "Backup", "--move"}).Status, ExitSuccess);
    EXPECT_TRUE(Files->FileExists(Folder / "Backup/Additional Packages/Backup/prog.89p"));
    EXPECT_FALSE(Files->FileExists(Folder / "Backup/prog.89p"));

    for (const Strings& Wrong : {Strings{"init", Folder / "Backup", "--package", "con=*"},
                                 Strings{"init", Folder / "Backup", "--required", "Nothing"},
                                 Strings{"init", Folder / "nowhere"}})
        EXPECT_EQ(Run(Wrong).Status, ExitUsage) << Wrong.back();
}

TEST_F(CommandLineTest, PackZipsADistributionAsThePublishedOneAndRefusesABrokenOne) {
    Folder.WriteFile("src/.git/config", "not the distribution's");
    Folder.WriteFile("src/Readme.txt~", "a backup");
    const std::string Archive = Folder / "out/src-1.0.zip";
    Folder.MakeFolder("out");
    const Outcome Packed = Run({"pack", Source(), Archive});
    EXPECT_EQ(Packed.Status, ExitSuccess) << Packed.Err;
    EXPECT_EQ(Packed.Out, "Left out:\n  src/.git\n  src/Readme.txt~\nPacked 5 files into " +
                              Archive + " (" + std::to_string(Files->ReadFile(Archive).size()) +
                              " bytes)\n");
    const std::string First = Files->ReadFile(Archive);
    ASSERT_EQ(Run({"pack", Source(), Archive, "-q"}).Status, ExitSuccess);
    EXPECT_EQ(Files->ReadFile(Archive), First) << "the same tree, the same bytes";

    const TZipReader Reader(First);
    Strings Paths;
    for (const TZipEntry& Entry : Reader.Entries())
        Paths.push_back(Entry.Path);
    EXPECT_EQ(Paths,
              (Strings{"src", "src/Additional Packages", "src/Additional Packages/Extras",
                       "src/Additional Packages/Extras/Tools",
                       "src/Additional Packages/Extras/Tools/keep.89p",
                       "src/Additional Packages/Extras/Tools/tool.89p", "src/NoArchive.txt",
                       "src/Readme.txt", "src/Required Packages", "src/Required Packages/Base",
                       "src/Required Packages/Base/base.89p"}));

    // What check finds an error in is not packed at all.
    const std::string Broken =
        std::string(MARROWGATE_SOURCE_DIR) + "/tests/data/broken-distribution";
    const Outcome Refused = Run({"pack", Broken, Folder / "out/broken.zip"});
    EXPECT_EQ(Refused.Status, ExitFailure);
    EXPECT_NE(Refused.Err.find("not packed: check finds errors"), std::string::npos) << Refused.Err;
    EXPECT_FALSE(Files->EntryExists(Folder / "out/broken.zip"));
    EXPECT_EQ(Run({"pack", Source(), Folder / "out/x.tar"}).Status, ExitUsage);
    Folder.MakeFolder("out/taken.zip");
    const Outcome OverFolder = Run({"pack", Source(), Folder / "out/taken.zip"});
    EXPECT_NE(OverFolder.Status, ExitSuccess);
    EXPECT_NE(OverFolder.Err.find("Cannot replace"), std::string::npos) << OverFolder.Err;
    EXPECT_FALSE(Files->EntryExists(Folder / "out/taken.zip.partial"));
    EXPECT_EQ(Run({"pack", Source(), Folder / "out/x.zip", "--kit", Folder / "out"}).Status,
              ExitUsage)
        << "no Setup.exe there";

    // The Windows programs beside Readme.txt.
    Folder.WriteFile("kit/Setup.exe", "MZ setup");
    Folder.WriteFile("kit/marrowgate.exe", "MZ marrowgate");
    ASSERT_EQ(Run({"pack", Source(), Folder / "out/kit.zip", "--kit", Folder / "kit", "-q"}).Status,
              ExitSuccess);
    const TZipReader Kit(Files->ReadFile(Folder / "out/kit.zip"));
    Strings Top;
    for (const TZipEntry& Entry : Kit.Entries()) {
        if (Entry.Path.find('/') == Entry.Path.rfind('/') && !Entry.Folder)
            Top.push_back(Entry.Path);
    }
    EXPECT_EQ(Top, (Strings{"src/NoArchive.txt", "src/Readme.txt", "src/Setup.exe",
                            "src/marrowgate.exe"}));
}

TEST_F(CommandLineTest, AZipIsASourceAsItsExtractedFolderIs) {
    const std::string Archive = Folder / "src.zip";
    ASSERT_EQ(Run({"pack", Source(), Archive, "-q"}).Status, ExitSuccess);
    Folder.MakeFolder("dst-zip");
    const Outcome FromZip = Run({"install", Archive, Folder / "dst-zip"});
    EXPECT_EQ(FromZip.Status, ExitSuccess) << FromZip.Err;
    const Outcome FromFolder = Run({"install", Source(), Destination(), "--reinstall"});
    EXPECT_EQ(FromFolder.Status, ExitSuccess) << FromFolder.Err;
    const auto Names = [&](const std::string& Stage) {
        std::set<std::string> Staged;
        for (const auto& Entry : std::filesystem::directory_iterator(Stage))
            Staged.insert(Entry.path().filename().string());
        return Staged;
    };
    EXPECT_EQ(Names(Folder / "dst-zip"), Names(Destination())) << "the same files staged";
    EXPECT_TRUE(Files->FileExists(Cache() + "/src/Readme.txt")) << "extracted into the cache";
    EXPECT_EQ(Run({"install", Archive, Cache() + "/src"}).Status, ExitUsage)
        << "replaced with the next extraction: no staging folder";

    // A package changed and packed again shows as changed from the newer zip.
    const auto Scanned = [&](const char* Name) {
        const Json P = Package(Json::parse(Run({"scan", Archive, "--json"}).Out), Name);
        return std::string(P["installed"].get<bool>() ? "installed" : "new") +
               (P["needs_install"].get<bool>() ? ", to copy" : "");
    };
    EXPECT_EQ(Scanned("Base"), "installed");
    Folder.WriteFile("src/Required Packages/Base/base.89p", test::FileBytesFor("base.89p"));
    test::SetModificationTime(Folder / "src/Required Packages/Base/base.89p",
                              test::MakeDateTime(2030, 1, 2, 3, 4, 5));
    ASSERT_EQ(Run({"pack", Source(), Archive, "-q"}).Status, ExitSuccess);
    EXPECT_EQ(Scanned("Base"), "installed, to copy") << "changed";
    EXPECT_EQ(Scanned("Extras\\Tools"), "installed");

    // A hostile zip: refused, and nothing written outside the cache.
    const std::string Hostile = Folder.WriteFile(
        "evil.zip", test::RawZip({{"evil/Readme.txt", "x"}, {"evil/../../../escaped", "x"}}));
    const Outcome Refused = Run({"scan", Hostile});
    EXPECT_EQ(Refused.Status, ExitFailure);
    EXPECT_NE(Refused.Err.find("leaves its folder"), std::string::npos) << Refused.Err;
    EXPECT_FALSE(std::filesystem::exists(Folder / "escaped"));
    EXPECT_FALSE(std::filesystem::exists(Cache() + "/evil")) << "nothing half-extracted";
}

TEST_F(CommandLineTest, TheDistributionsOwnFolderTakesTheStagedFiles) {
    const Outcome Result = Run({"install", Source(), Source()});
    EXPECT_EQ(Result.Status, ExitSuccess) << Result.Err;
    for (const char* Name : {"base.89p", "tool.89p", "keep.89p"})
        EXPECT_TRUE(Files->FileExists(AddBackslash(Source()) + Name)) << Name;
    const Outcome Tree = Run({"install", Source(), Folder / "src/Required Packages/Base"});
    EXPECT_EQ(Tree.Status, ExitUsage);
    EXPECT_TRUE(Files->FileExists(Folder / "src/Required Packages/Base/base.89p"));
}

TEST_F(CommandLineTest, AnInstallNamesTheFilesItDeletedThatWereNotTheDistributions) {
    Folder.WriteFile("dst/backup.89p", "the user's");
    Folder.WriteFile("dst/BASE.89p", "an older copy of the distribution's own");
    const Outcome Text = Run({"install", Source(), Destination(), "--quiet"});
    EXPECT_EQ(Text.Status, ExitSuccess);
    EXPECT_EQ(Text.Out, "Deleted, not from this distribution:\n  " + AddBackslash(Destination()) +
                            "backup.89p\n")
        << "named even when quiet";
    Folder.WriteFile("dst/other.89p", "the user's");
    const Json Answer = Json::parse(Run({"install", Source(), Destination(), "--json"}).Out);
    EXPECT_EQ(Answer["deleted_foreign"], Json::array({AddBackslash(Destination()) + "other.89p"}));
}

#ifndef _WIN32
TEST_F(CommandLineTest, OneInstallAtATimeIntoAStagingFolder) {
    const auto Lock = Files->LockFolder(Destination(), std::chrono::seconds(1));
    ASSERT_TRUE(Lock);
    const Outcome Second = Spawn({"install", Source(), Destination()});
    EXPECT_EQ(Second.Status, ExitUsage);
    EXPECT_NE(Second.Err.find("Another installation into the staging folder"), std::string::npos)
        << Second.Err;
    EXPECT_FALSE(Files->FileExists(Destination() + "/base.89p")) << "nothing done";
}
#endif

}  // namespace
}  // namespace marrowgate
