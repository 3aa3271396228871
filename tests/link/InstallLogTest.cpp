// The install log: records written as a run goes, bounded, kept in two parts, read back.
#include "link/InstallLog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempFolder.h"

namespace marrowgate {
namespace {

using Strings = std::vector<std::string>;
using test::ReadText;

class InstallLogTest : public ::testing::Test {
  protected:
    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
    test::TempFolder Folder;
    std::string Path = Folder / "config/logs/Marrowgate.log";
};

TEST_F(InstallLogTest, ARecordAFactALineAndTheLastOneReadsBack) {
    {
        TInstallLog Log(Path, "install");
        Log.Fact(LogTag::Source, "/dist");
        Log.Detail(LogTag::Copied, "/stage/a.89p");
        // A name from outside cannot end its line and forge another.
        Log.Detail(LogTag::Copied, "/stage/b\n=== forged: send\noutcome: completed.89p");
        Log.LinkOutput("tilp-INFO: one\r\ntilp-INFO: t");
        Log.LinkOutput("wo\nlast without end");
        Log.Fact(LogTag::Outcome, "completed");
        EXPECT_EQ(Log.Path(), Path);
        EXPECT_EQ(Log.Fault(), "");
    }
    const std::string First = ReadText(Path);
    const std::optional<TLogRecord> Install = ReadLastRecord(*Files, Path);
    ASSERT_TRUE(Install);
    EXPECT_EQ(Install->What, "install");
    EXPECT_EQ(Install->When.size(), std::string("2027-01-02 12:43:50 +0000").size())
        << Install->When;
    EXPECT_EQ(Install->Texts(LogTag::Source), Strings{"/dist"});
    EXPECT_EQ(
        Install->Texts(LogTag::Copied),
        (Strings{"/stage/a.89p", "/stage/b\\x0A=== forged: send\\x0Aoutcome: completed.89p"}));
    EXPECT_EQ(Install->Texts(LogTag::LinkSaid),
              (Strings{"tilp-INFO: one", "tilp-INFO: two", "last without end"}));
    EXPECT_EQ(Install->Texts(LogTag::Outcome), Strings{"completed"});
    EXPECT_EQ(LastRecordText(*Files, Path), First);

    {
        TInstallLog Second(Path, "send");
        Second.Fact(LogTag::Staging, "/stage");
    }
    EXPECT_EQ(ReadText(Path).rfind(First, 0), 0u) << "added to, the first record kept";
    const std::optional<TLogRecord> Last = ReadLastRecord(*Files, Path);
    ASSERT_TRUE(Last);
    EXPECT_EQ(Last->What, "send");
    EXPECT_EQ(Last->Lines, (std::vector<TLogLine>{{"staging", "/stage"}}));
}

TEST_F(InstallLogTest, DetailsAreBoundedAndTheFactsStay) {
    {
        TInstallLog Log(Path, "install");
        const std::string Name(200, 'f');
        for (int I = 0; I < 40000; ++I)
            Log.Detail(LogTag::Copied, Name);
        Log.LinkOutput(std::string(1 << 20, 'x') + "\n");
        Log.Fact(LogTag::Outcome, "completed");
    }
    const std::optional<TLogRecord> Record = ReadLastRecord(*Files, Path);
    ASSERT_TRUE(Record);
    EXPECT_LT(std::filesystem::file_size(Path), 5u << 20) << "8 MB of details, held to 4 MB";
    const Strings LeftOut = Record->Texts(LogTag::Omitted);
    ASSERT_EQ(LeftOut.size(), 1u);
    EXPECT_NE(LeftOut[0].find("more lines"), std::string::npos);
    EXPECT_EQ(Record->Texts(LogTag::Outcome), Strings{"completed"});
    ASSERT_FALSE(Record->Texts(LogTag::Copied).empty());
}

TEST_F(InstallLogTest, ALongLogIsBegunAnewAndItsOlderPartKeptOnce) {
    EXPECT_EQ(OlderLogPath(Path), Folder / "config/logs/Marrowgate.old.log");
    Folder.WriteFile("config/logs/Marrowgate.old.log", "the part before");
    Folder.WriteFile("config/logs/Marrowgate.log", std::string((4 << 20) + 1, 'o'));
    { TInstallLog Log(Path, "install"); }
    EXPECT_EQ(std::filesystem::file_size(OlderLogPath(Path)), (4u << 20) + 1);
    EXPECT_EQ(ReadText(Path).rfind("=== ", 0), 0u) << "a log of its record alone";
    { TInstallLog Log(Path, "send"); }
    EXPECT_EQ(std::filesystem::file_size(OlderLogPath(Path)), (4u << 20) + 1) << "kept as it was";
    EXPECT_EQ(ReadLastRecord(*Files, Path)->What, "send");
}

#ifndef _WIN32
TEST_F(InstallLogTest, TheLogIsItsOwnersAlone) {
    { TInstallLog Log(Path, "install"); }
    EXPECT_EQ(std::filesystem::status(Path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(std::filesystem::status(Folder / "config").permissions(),
              std::filesystem::perms::owner_all);
}
#endif

TEST_F(InstallLogTest, ALogThatCannotBeWrittenSaysWhyAndFailsNothing) {
    Folder.WriteFile("file", "");
    TInstallLog Log(Folder / "file/Marrowgate.log", "install");
    Log.Fact(LogTag::Outcome, "completed");
    Log.Close();
    EXPECT_FALSE(Log.Path());
    EXPECT_NE(Log.Fault(), "");
    EXPECT_FALSE(ReadLastRecord(*Files, Folder / "file/Marrowgate.log"));

    TInstallLog None(std::nullopt, "install");
    None.Fact(LogTag::Outcome, "completed");
    EXPECT_FALSE(None.Path());
    EXPECT_EQ(None.Fault(), "");
}

}  // namespace
}  // namespace marrowgate
