/*
 * Runs the file-backed TRegistryFile on POSIX systems: reading, replacing the store by rename, and
 * sharing it between writers. Values set under an open key are stored when it is closed, by
 * merging them into what the file holds at that moment, so writers who opened earlier do not undo
 * each other. A store that cannot be read, wholly or in part, is set aside under a .bad name
 * before the first write, and TakeNotice then says so once. The fixture's helpers seed the file as
 * text and read values through a new instance, independent of the one under test.
 */
#include "platform/RegistryPosix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/Errors.h"
#include "support/TempFolder.h"

namespace marrowgate::platform {
namespace {

using test::ReadText;
using test::TempFolder;

// Relative to the current user's root, which the class adds: the seeded texts name this key with
// HKEY_CURRENT_USER in front.
const char* const Main = "\\Software\\Brindlewick\\Marrowgate";

class RegistryPosixTest : public ::testing::Test {
  protected:
    // Neither the file nor its folders need exist when a test begins; a closed write creates what
    // is missing.
    std::string StorePath() const { return Folder / "config/Brindlewick/Marrowgate.reg"; }
    void WriteStore(const std::string& Text) const {
        Folder.WriteFile("config/Brindlewick/Marrowgate.reg", Text);
    }
    // The result of opening is dropped on purpose: a key that is not there makes ReadString return
    // an empty string, and the tests check for that.
    std::string ReadValue(const std::string& Key, const std::string& Name) {
        TRegistryFile Registry(StorePath());
        Registry.OpenKeyReadOnly(Key);
        return Registry.ReadString(Name);
    }

    TempFolder Folder;
};

TEST_F(RegistryPosixTest, ReadsEachKindOfValueAsTheStoreExpects) {
    WriteStore(
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brindlewick\\Marrowgate]\n"
        "\"Text\"=\"abc\"\n"
        "\"Expandable\"=hex(2):25,50,41,54,48,25,00\n"
        "\"EmptyNumber\"=hex(4):\n"
        "\"EmptyBinary\"=hex:\n"
        "\"WithNul\"=\"ab\\x00cd\"\n");
    // Names are found in any case. Expected values show the limits of a string read: no expansion
    // of %PATH%, a cut at an embedded zero, and an empty string for values without data or not
    // there.
    static const struct {
        const char* Name;
        const char* Expected;
    } Cases[] = {
        {"Text", "abc"},     {"TEXT", "abc"},   {"Expandable", "%PATH%"}, {"EmptyNumber", ""},
        {"EmptyBinary", ""}, {"WithNul", "ab"}, {"Missing", ""},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ReadValue(Main, Case.Name), Case.Expected) << Case.Name;
    EXPECT_EQ(ReadValue("\\Software\\Nobody", "Text"), "");
}

// A type that is not a string is refused only when it has data; the hex(4) value without bytes in
// the test before reads as empty.
TEST_F(RegistryPosixTest, AValueOfAnotherTypeWithDataIsAnError) {
    WriteStore(
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Brindlewick\\Marrowgate]\n"
        "\"Word\"=dword:00000001\n\"Blob\"=hex:01\n");
    EXPECT_THROW(ReadValue(Main, "Word"), platform::ERegistryException);
    EXPECT_THROW(ReadValue(Main, "Blob"), platform::ERegistryException);
}

// A backslash separates keys in a path but is an ordinary character in a value's name. The read
// through a key Group must therefore find nothing.
TEST_F(RegistryPosixTest, ANameWithABackslashIsAValueNotASubkey) {
    {
        TRegistryFile Registry(StorePath());
        ASSERT_TRUE(Registry.OpenKey(std::string(Main) + "\\Packages"));
        Registry.WriteString("Group\\Pkg", "1");
        Registry.CloseKey();
    }
    EXPECT_EQ(ReadValue(std::string(Main) + "\\Packages", "group\\PKG"), "1");
    EXPECT_EQ(ReadValue(std::string(Main) + "\\Packages\\Group", "Pkg"), "");
    EXPECT_NE(ReadText(StorePath()).find("\"Group\\\\Pkg\"=\"1\""), std::string::npos);
}

// What the program never asks for, a foreign key and a value of type 7, must pass through the
// reading and rewriting of the whole file unchanged.
TEST_F(RegistryPosixTest, AWriteKeepsWhatTheProgramDoesNotKnow) {
    WriteStore(
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"Keep\"=dword:00000007\n\n"
        "[HKEY_CURRENT_USER\\Software\\Brindlewick\\Marrowgate]\n\"Unknown\"=hex(7):61,00,00\n"
        "\"Source Folder\"=\"old\"\n");
    TRegistryFile Registry(StorePath());
    ASSERT_TRUE(Registry.OpenKey(Main));
    // Given in lower case, the name still meets the stored one, whose spelling is kept.
    Registry.WriteString("source folder", "new");
    Registry.CloseKey();

    const std::string Text = ReadText(StorePath());
    EXPECT_NE(Text.find("[HKEY_CURRENT_USER\\Software\\Other]\r\n\"Keep\"=dword:00000007\r\n"),
              std::string::npos);
    EXPECT_NE(Text.find("\"Unknown\"=hex(7):61,00,00"), std::string::npos);
    EXPECT_NE(Text.find("\"Source Folder\"=\"new\""), std::string::npos) << Text;
}

TEST_F(RegistryPosixTest, AWriteReplacesTheFileWholeAndPrivately) {
    WriteStore("REGEDIT4\n");
    struct stat Before;
    ASSERT_EQ(::stat(StorePath().c_str(), &Before), 0);
    TRegistryFile Registry(StorePath());
    Registry.OpenKey(Main);
    Registry.WriteString("Source Folder", "x");
    Registry.CloseKey();

    struct stat After;
    ASSERT_EQ(::stat(StorePath().c_str(), &After), 0);
    // Old and new file exist side by side until the rename, so their inode numbers must differ;
    // equal ones would mean the store was overwritten in place.
    EXPECT_NE(After.st_ino, Before.st_ino) << "the old file must be replaced by a rename";
    EXPECT_EQ(After.st_mode & 0777, 0600u);
    std::vector<std::string> Names;
    for (const auto& Entry :
         std::filesystem::directory_iterator(std::filesystem::path(StorePath()).parent_path())) {
        Names.push_back(Entry.path().filename().string());
    }
    // A folder is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(Names.begin(), Names.end());
    // The lock file stays after the write, beside the store and apart from it: the store's own
    // file is exchanged at each write and would not serve as a lasting thing to lock.
    EXPECT_EQ(Names, (std::vector<std::string>{"Marrowgate.reg", "Marrowgate.reg.lock"}))
        << "no temporary file may be left behind";
}

TEST_F(RegistryPosixTest, AFailedWriteLeavesNothingAndRaises) {
    Folder.WriteFile("blocker", "a file where a folder should be");
    TRegistryFile Registry(Folder / "blocker/Marrowgate.reg");
    Registry.OpenKey(Main);
    Registry.WriteString("Source Folder", "x");
    // Nothing touches the disk in WriteString, so the blocked folder is noticed only when closing
    // stores the value. Callers who want to hear of it must close the key themselves.
    EXPECT_THROW(Registry.CloseKey(), platform::ERegistryException);
}

TEST_F(RegistryPosixTest, WritingWithoutAnOpenKeyFails) {
    TRegistryFile Registry(StorePath());
    EXPECT_THROW(Registry.WriteString("Name", "x"), platform::ERegistryException);
    Registry.OpenKeyReadOnly(Main);
    EXPECT_THROW(Registry.WriteString("Name", "x"), platform::ERegistryException);
}

// One text has no header and yields nothing; the other has a single bad line among good ones. Both
// are set aside whole, since a rewrite would drop what could not be read.
TEST_F(RegistryPosixTest, AFileWithUnreadableLinesIsKeptAsideBeforeAWriteEveryTime) {
    const std::string Broken[] = {
        "this is not a registry file\n",
        "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Brindlewick\\Marrowgate]\r\n"
        "\"Destination Folder\"=\"kept\"\r\nnot a value line\r\n",
    };
    for (const std::string& Garbage : Broken) {
        // Replaces the good store left by the round before, so the second round starts again from
        // an unreadable file while the first .bad is already there.
        WriteStore(Garbage);
        TRegistryFile Registry(StorePath());
        Registry.OpenKeyReadOnly(Main);
        EXPECT_EQ(Registry.ReadString("Source Folder"), "");
        EXPECT_EQ(ReadText(StorePath()), Garbage) << "reading must not touch the file";

        Registry.OpenKey(Main);
        Registry.WriteString("Source Folder", "x");
        Registry.CloseKey();
        EXPECT_EQ(ReadValue(Main, "Source Folder"), "x");
        // Taking the notice also clears it, so a caller can ask after each write without repeating
        // the message.
        const std::string Notice = Registry.TakeNotice();
        EXPECT_NE(Notice.find("could not be read"), std::string::npos) << Notice;
        EXPECT_NE(Notice.find(".bad"), std::string::npos) << Notice;
        EXPECT_EQ(Registry.TakeNotice(), "") << "said once";
    }
    // Every unreadable file is kept, the second beside the first.
    EXPECT_EQ(ReadText(StorePath() + ".bad"), Broken[0]);
    // The name .bad was taken by the first round, so the next free one gets a number and the
    // earlier copy is not overwritten.
    EXPECT_EQ(ReadText(StorePath() + ".bad.1"), Broken[1]);
    EXPECT_EQ(ReadValue(Main, "Destination Folder"), "kept") << "the lines it could read stay";
}

TEST_F(RegistryPosixTest, AStoreThatCannotBeReadIsKeptAndSaidOnce) {
    std::filesystem::create_directories(Folder / "config/Brindlewick");
    // A FIFO stands in for a store that exists but fails on reading. Opened in the ordinary way
    // for reading, it would block until some writer came.
    ASSERT_EQ(::mkfifo(StorePath().c_str(), 0600), 0);  // read as a file it fails, not waits
    TRegistryFile Registry(StorePath());
    Registry.OpenKeyReadOnly(Main);
    EXPECT_EQ(Registry.TakeNotice(), "") << "nothing is lost by reading";
    Registry.OpenKey(Main);
    Registry.WriteString("Source Folder", "x");
    Registry.CloseKey();
    const std::string Notice = Registry.TakeNotice();
    EXPECT_NE(Notice.find("could not be read ("), std::string::npos) << Notice;
    // Still a FIFO under the new name: the entry itself was moved aside, not copied, which its
    // unreadable content would not have allowed.
    EXPECT_TRUE(std::filesystem::is_fifo(StorePath() + ".bad"));
    EXPECT_EQ(ReadValue(Main, "Source Folder"), "x");
}

// CheckWritable lets a caller learn of a bad location before there is anything to lose. It passes
// for a store that does not exist yet and must not create it.
TEST_F(RegistryPosixTest, WhetherItCanBeWrittenIsKnownBeforeWriting) {
    TRegistryFile Fine(StorePath());
    EXPECT_NO_THROW(Fine.CheckWritable(Main));
    EXPECT_FALSE(std::filesystem::exists(StorePath())) << "checking writes nothing";
    std::filesystem::create_directories(StorePath());
    // The same object passed a moment ago, so the check has to look at the disk each time and not
    // remember its answer.
    EXPECT_THROW(Fine.CheckWritable(Main), ERegistryException) << "a folder in its place";
    Folder.WriteFile("blocker", "a file where a folder should be");
    TRegistryFile Blocked(Folder / "blocker/Marrowgate.reg");
    EXPECT_THROW(Blocked.CheckWritable(Main), ERegistryException);
}

TEST_F(RegistryPosixTest, AWriteRemovesTheTemporaryFilesOfWritesKilledPartWay) {
    // Leftovers carry the store's name, then .tmp- and a suffix. Only those of this store may go:
    // the one belonging to Other.reg could be a write still under way.
    Folder.WriteFile("config/Brindlewick/Marrowgate.reg.tmp-a1B2c3", "half a file");
    Folder.WriteFile("config/Brindlewick/Other.reg.tmp-a1B2c3", "not ours");
    TRegistryFile Registry(StorePath());
    Registry.OpenKey(Main);
    Registry.WriteString("Source Folder", "x");
    Registry.CloseKey();
    EXPECT_FALSE(std::filesystem::exists(StorePath() + ".tmp-a1B2c3"));
    EXPECT_TRUE(std::filesystem::exists(Folder / "config/Brindlewick/Other.reg.tmp-a1B2c3"));
}

// Both objects open the key while the store is missing, so neither has seen the other's values. If
// closing wrote back what was read at opening, Second would erase what First stored.
TEST_F(RegistryPosixTest, WritersThatReadBeforeEachOtherWroteLoseNothing) {
    TRegistryFile First(StorePath()), Second(StorePath());
    First.OpenKey(Main);
    Second.OpenKey(Main);
    First.WriteString("Source Folder", "from the first");
    Second.WriteString("Destination Folder", "from the second");
    // Opening another key with a value still pending must not lose it: Destination Folder is
    // checked below along with the value under Packages.
    Second.OpenKey(std::string(Main) + "\\Packages");
    Second.WriteString("Pkg", "1");
    First.CloseKey();
    Second.CloseKey();
    EXPECT_EQ(ReadValue(Main, "Source Folder"), "from the first");
    EXPECT_EQ(ReadValue(Main, "Destination Folder"), "from the second");
    EXPECT_EQ(ReadValue(std::string(Main) + "\\Packages", "Pkg"), "1");
}

// Three processes make 60 separate writes each, 180 in all. Reading, merging and renaming must
// happen as one step under the lock, or one process would rename over a value another had just
// stored.
TEST_F(RegistryPosixTest, ProgramsWritingAtOnceLoseNothing) {
    constexpr int Writers = 3, Values = 60;
    std::vector<pid_t> Children;
    for (int Writer = 0; Writer < Writers; ++Writer) {
        const pid_t Child = ::fork();
        ASSERT_GE(Child, 0);
        // The child makes its own object and leaves through _exit, so it runs no destructors of
        // the test it was copied from and never returns to the test runner.
        if (Child == 0) {
            TRegistryFile Registry(StorePath());
            for (int Value = 0; Value < Values; ++Value) {
                Registry.OpenKey(Main);
                // The names run from 0-0 to 2-59 and none is shared, so a missing one can only be
                // a lost write.
                Registry.WriteString(std::to_string(Writer) + "-" + std::to_string(Value), "x");
                Registry.CloseKey();
            }
            ::_exit(0);
        }
        Children.push_back(Child);
    }
    for (const pid_t Child : Children) {
        int Status = 0;
        ::waitpid(Child, &Status, 0);
        // Zero means a normal exit with code 0; a child ended by a signal gives another status.
        EXPECT_EQ(Status, 0);
    }
    // Opened after the children have ended, so it reads the final state of the store.
    TRegistryFile Registry(StorePath());
    Registry.OpenKeyReadOnly(Main);
    for (int Writer = 0; Writer < Writers; ++Writer) {
        for (int Value = 0; Value < Values; ++Value) {
            const std::string Name = std::to_string(Writer) + "-" + std::to_string(Value);
            EXPECT_EQ(Registry.ReadString(Name), "x") << Name;
        }
    }
}

TEST_F(RegistryPosixTest, SeesChangesMadeByAnotherWriter) {
    TRegistryFile Reader(StorePath());
    Reader.OpenKeyReadOnly(Main);
    EXPECT_EQ(Reader.ReadString("Source Folder"), "");
    {
        TRegistryFile Writer(StorePath());
        Writer.OpenKey(Main);
        Writer.WriteString("Source Folder", "there");
    }  // closing on destruction stores the value
    // Changes by others become visible on opening a key, so a reader that lives long must open it
    // again.
    Reader.OpenKeyReadOnly(Main);
    EXPECT_EQ(Reader.ReadString("Source Folder"), "there");
}

}  // namespace
}  // namespace marrowgate::platform
