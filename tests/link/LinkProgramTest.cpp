#include "link/LinkProgram.h"

#include <gtest/gtest.h>

#include "support/LinkPrinters.h"
#include "support/ScopedEnvironment.h"
#include "support/StandInLink.h"
#include "support/TempFolder.h"

namespace marrowgate {
namespace {

using Strings = std::vector<std::string>;
using test::ScopedEnvironment;
using test::TempFolder;

#ifdef _WIN32
constexpr const char* ProgramName = "tilp.exe";
#else
constexpr const char* ProgramName = "tilp";
#endif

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

    TLinkPlaces Places{{Folder / "empty", Folder / "lookalike", Folder / "path"},
                       {Folder / "installed"},
                       Settings};
    std::optional<TLinkProgram> Found = FindLinkProgram(*Files, Places);
    ASSERT_TRUE(Found);
    EXPECT_EQ(Found->Path, OnPath);
    EXPECT_EQ(Found->Settings, (TLinkChoice{"BlackLink", 3, mdTi89Titanium}));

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
    // An empty or relative entry names a folder only against the current one, which may be a
    // distribution bringing a "tilp" of its own: never searched.
    ScopedEnvironment Path("PATH", Folder / "a" + Separator + Separator + "." + Separator + "bin" +
                                       Separator + Folder / "b");
    const TLinkPlaces Places = TiLP().PlacesOfThisMachine();
    EXPECT_EQ(Places.SearchFolders, (Strings{Folder / "a", Folder / "b"}));
    EXPECT_EQ(Places.SettingsFile.rfind(Folder.Path(), 0), 0u);

    // Started in a folder with a program of that name, "." on the PATH finds the real one.
    Folder.WriteFile(std::string("dist/") + ProgramName, "#!/bin/sh\n");
    const std::string Before = Files->CurrentDirectory();
    Files->SetCurrentDirectory(Folder / "dist");
    ScopedEnvironment Dotted("PATH", "." + Separator + test::TStandInLink::Folder());
    const std::optional<TLinkProgram> Found = FindLinkProgram(*Files, TiLP().PlacesOfThisMachine());
    Files->SetCurrentDirectory(Before);
    ASSERT_TRUE(Found);
    EXPECT_EQ(Found->Path, AddBackslash(test::TStandInLink::Folder()) + ProgramName);
}

}  // namespace
}  // namespace marrowgate
