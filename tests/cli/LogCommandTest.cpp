// `marrowgate log`, and the records both faces write to the install log.
#include "cli/LogCommand.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/CommandLine.h"
#include "link/InstallLog.h"
#include "support/RecordingView.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"

namespace marrowgate {
namespace {

using Json = nlohmann::json;
using Strings = std::vector<std::string>;

class LogCommandTest : public ::testing::Test {
  protected:
    LogCommandTest() {
        Folder.WriteFile("src/Readme.txt", "");
        Folder.WriteFile("src/Required Packages/Base/base.89p", "base");
        Folder.WriteFile("src/Additional Packages/Extras/Tools/tool.89p", "tool");
        Folder.WriteFile("src/Additional Packages/Extras/Games/game.89p", "game");
        Folder.WriteFile("dst/old.89p", "staged before");
    }

    /// Runs the command against the store `Registry` and the test's log.
    int Run(const Strings& Arguments, platform::TRegistry& Registry, std::string* Text = nullptr) {
        std::ostringstream Out, Err;
        TCommandLineContext Context{*Files, Registry, '.', Out, Err, false, Log};
        const int Status = RunCommandLine(Arguments, Context);
        if (Text) *Text = Out.str() + Err.str();
        return Status;
    }

    /// The last record's lines after its head.
    std::string LastRecordBody() {
        const std::string Record = LastRecordText(*Files, Log).value_or("");
        return Record.substr(Record.find('\n') + 1);
    }

    test::TempFolder Folder;
    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
    std::string Log = Folder / "Marrowgate.log";
};

TEST_F(LogCommandTest, TheWindowAndTheCommandLineRecordAnInstallAlike) {
    test::TempFolder First, Second;
    const auto CommandLineStore = test::MakeTestRegistry(First);
    ASSERT_EQ(Run({"install", Folder / "src", Folder / "dst", "--deselect", "Extras/Games"},
                  *CommandLineStore),
              0);
    const std::string ByCommandLine = LastRecordBody();
    EXPECT_NE(ByCommandLine.find("deleted: " + (Folder / "dst/old.89p")), std::string::npos)
        << ByCommandLine;

    // The same install from the window, from the same state.
    Folder.WriteFile("dst/old.89p", "staged before");
    std::filesystem::remove(Folder / "dst/base.89p");
    std::filesystem::remove(Folder / "dst/tool.89p");
    const auto WindowStore = test::MakeTestRegistry(Second);
    test::RecordingView View;
    View.Answer = IdYes;  // delete what is not the distribution's
    TWizard Wizard(View, *Files, *WindowStore, '.', TMachine{std::nullopt, Log, {}});
    View.Wizard = &Wizard;
    Wizard.FormCreate();
    Wizard.OpenFolder(TFolderSide::Source, Folder / "src");
    Wizard.ButtonNextClick();
    Wizard.OpenFolder(TFolderSide::Destination, Folder / "dst");
    Wizard.ButtonNextClick();
    for (std::size_t I = 0; I < Wizard.Packages().size(); ++I) {
        if (std::string_view(Wizard.Packages()[I]->Name) == "Extras\\Games")
            Wizard.PackageListBoxChange(static_cast<int>(I), false);
    }
    Wizard.ButtonNextClick();
    Wizard.ButtonNextClick();
    ASSERT_EQ(View.Closed, true) << (View.Messages.empty() ? "" : View.Messages.front());
    EXPECT_EQ(LastRecordBody(), ByCommandLine);
}

TEST_F(LogCommandTest, PrintsTheLastRecordAndWhereTheLogIs) {
    const test::TempFolder Config;
    const auto Registry = test::MakeTestRegistry(Config);
    std::string Said;
    EXPECT_EQ(Run({"log"}, *Registry, &Said), 1);
    EXPECT_NE(Said.find("nothing is recorded yet"), std::string::npos) << Said;

    ASSERT_EQ(Run({"install", Folder / "src", Folder / "dst"}, *Registry), 0);
    EXPECT_EQ(Run({"log"}, *Registry, &Said), 0);
    EXPECT_EQ(Said.rfind("The log is " + Log + "; its last record:\n=== ", 0), 0u) << Said;
    EXPECT_NE(Said.find(": install\nsource: " + (Folder / "src") + "\n"), std::string::npos)
        << Said;

    EXPECT_EQ(Run({"log", "--json"}, *Registry, &Said), 0);
    const Json Record = Json::parse(Said);
    EXPECT_EQ(Record["log"], Log);
    EXPECT_EQ(Record["what"], "install");
    EXPECT_EQ(Record["source"], Folder / "src");
    EXPECT_EQ(Record["staging"], Folder / "dst");
    EXPECT_EQ(Record["deleted"], Json::array({Folder / "dst/old.89p"}));
    EXPECT_EQ(Record["copied"].size(), 3u);
    EXPECT_EQ(Record["packages"][0], (Json{{"state", "new"}, {"name", "Base"}}));
    EXPECT_EQ(Record["recorded"][0], (Json{{"name", "Source Folder"}, {"value", Folder / "src"}}));
    EXPECT_EQ(Record["recorded"][2], (Json{{"name", "Calculator"}, {"value", "ti89"}}));
    EXPECT_EQ(Record["recorded"].size(), 6u) << "both folders, the calculator and three stamps";
    EXPECT_EQ(Record["outcome"], "completed: 3 copied, 1 deleted, 0 not copied");
}

}  // namespace
}  // namespace marrowgate
