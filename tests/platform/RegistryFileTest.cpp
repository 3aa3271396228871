/*
 * Runs TRegistryFile against a store file in a temporary folder. A test writes the store as text
 * or through the class, then looks at the result as raw text or through a new instance, so that
 * what it sees must have come from disk. A key is opened first, for reading or for writing; values
 * written under it reach the file when the key is closed or the object is destroyed. Failures to
 * store show up at that close.
 */
#include "platform/RegistryFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/Errors.h"
#include "support/TempFolder.h"

namespace marrowgate::platform {
namespace {

using test::ReadText;
using test::TempFolder;

// Key paths given to the class start with a backslash and leave out the root; in the file the same
// key stands under HKEY_CURRENT_USER.
const char* const Main = "\\Software\\Brindlewick\\Marrowgate";

// Holds the folder and the path of the store. The path is only a name until WriteStore or a closed
// write creates the file, so a test that does neither starts without a store.
class RegistryFileTest : public ::testing::Test {
  protected:
    std::string StorePath() const { return Folder / "config/Brindlewick/Marrowgate.reg"; }
    void WriteStore(const std::string& Text) const {
        Folder.WriteFile("config/Brindlewick/Marrowgate.reg", Text);
    }
    // Ignores whether the key could be opened: for a missing key the read that follows gives an
    // empty string, which the tests use to show absence.
    std::string ReadValue(const std::string& Key, const std::string& Name) {
        TRegistryFile Registry(StorePath());
        Registry.OpenKeyReadOnly(Key);
        return Registry.ReadString(Name);
    }

    TempFolder Folder;
};

// Strings come back without expansion and end at the first zero: the hex(2) bytes spell %PATH% and
// stay so, and ab\x00cd reads as ab. A number or binary value with no data reads as empty, as a
// missing value or key does.
TEST_F(RegistryFileTest, ReadsEachKindOfValueAsTheStoreExpects) {
    WriteStore(
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Brindlewick\\Marrowgate]\n"
        "\"Text\"=\"abc\"\n"
        "\"Expandable\"=hex(2):25,50,41,54,48,25,00\n"
        "\"EmptyNumber\"=hex(4):\n"
        "\"EmptyBinary\"=hex:\n"
        "\"WithNul\"=\"ab\\x00cd\"\n");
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

// Unlike the empty number and binary values above, these hold data that cannot be given as a
// string, and returning an empty one would hide that.
TEST_F(RegistryFileTest, AValueOfAnotherTypeWithDataIsAnError) {
    WriteStore(
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Brindlewick\\Marrowgate]\n"
        "\"Word\"=dword:00000001\n\"Blob\"=hex:01\n");
    EXPECT_THROW(ReadValue(Main, "Word"), ERegistryException);
    EXPECT_THROW(ReadValue(Main, "Blob"), ERegistryException);
}

TEST_F(RegistryFileTest, ANameWithABackslashIsAValueNotASubkey) {
    {
        TRegistryFile Registry(StorePath());
        // There is no store yet, so opening for writing must succeed on a key that does not exist.
        ASSERT_TRUE(Registry.OpenKey(std::string(Main) + "\\Packages"));
        Registry.WriteString("Group\\Pkg", "1");
        Registry.CloseKey();
    }
    EXPECT_EQ(ReadValue(std::string(Main) + "\\Packages", "group\\PKG"), "1");
    // Had the backslash been taken as a path separator, the value would be found here, under a
    // subkey Group.
    EXPECT_EQ(ReadValue(std::string(Main) + "\\Packages\\Group", "Pkg"), "");
    // In the file the backslash of the name is doubled, as the text format escapes it.
    EXPECT_NE(ReadText(StorePath()).find("\"Group\\\\Pkg\"=\"1\""), std::string::npos);
}

// The store is shared with other keys and value types. A write of one value must carry along the
// foreign key and the type 7 value, which the class never returns as a string.
TEST_F(RegistryFileTest, AWriteKeepsWhatTheProgramDoesNotKnow) {
    WriteStore(
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"Keep\"=dword:00000007\n\n"
        "[HKEY_CURRENT_USER\\Software\\Brindlewick\\Marrowgate]\n\"Unknown\"=hex(7):61,00,00\n"
        "\"Source Folder\"=\"old\"\n");
    TRegistryFile Registry(StorePath());
    ASSERT_TRUE(Registry.OpenKey(Main));
    // The name differs in case from the stored one: the value is replaced and the file keeps the
    // old spelling.
    Registry.WriteString("source folder", "new");
    Registry.CloseKey();

    const std::string Text = ReadText(StorePath());
    EXPECT_NE(Text.find("[HKEY_CURRENT_USER\\Software\\Other]\n\"Keep\"=dword:00000007"),
              std::string::npos);
    EXPECT_NE(Text.find("\"Unknown\"=hex(7):61,00,00"), std::string::npos);
    EXPECT_NE(Text.find("\"Source Folder\"=\"new\""), std::string::npos) << Text;
}

TEST_F(RegistryFileTest, AWriteReplacesTheFileWholeAndPrivately) {
    WriteStore("REGEDIT4\n");
    struct stat Before;
    ASSERT_EQ(::stat(StorePath().c_str(), &Before), 0);
    TRegistryFile Registry(StorePath());
    Registry.OpenKey(Main);
    Registry.WriteString("Source Folder", "x");
    Registry.CloseKey();

    struct stat After;
    ASSERT_EQ(::stat(StorePath().c_str(), &After), 0);
    // A file written in place keeps its inode. A new file made while the old one still exists must
    // have another, so a differing number shows that readers never meet a half-written store.
    EXPECT_NE(After.st_ino, Before.st_ino) << "the old file must be replaced by a rename";
    // The mask drops the file type bits from the mode, leaving the permissions: read and write for
    // the owner alone.
    EXPECT_EQ(After.st_mode & 0777, 0600u);
    int Files = 0;
    for (const auto& Entry :
         std::filesystem::directory_iterator(std::filesystem::path(StorePath()).parent_path())) {
        ++Files;
        EXPECT_EQ(Entry.path().string(), StorePath());
    }
    EXPECT_EQ(Files, 1) << "no temporary file may be left behind";
}

TEST_F(RegistryFileTest, AFailedWriteLeavesNothingAndRaises) {
    Folder.WriteFile("blocker", "a file where a folder should be");
    TRegistryFile Registry(Folder / "blocker/Marrowgate.reg");
    Registry.OpenKey(Main);
    Registry.WriteString("Source Folder", "x");
    // The parent of the store is a plain file, so no folder can be made there. WriteString only
    // notes the value, and the error comes when closing tries to store it.
    EXPECT_THROW(Registry.CloseKey(), ERegistryException);
}

// Both ways of having no writable key are tried: nothing opened at all, and a key opened for
// reading only.
TEST_F(RegistryFileTest, WritingWithoutAnOpenKeyFails) {
    TRegistryFile Registry(StorePath());
    EXPECT_THROW(Registry.WriteString("Name", "x"), ERegistryException);
    Registry.OpenKeyReadOnly(Main);
    EXPECT_THROW(Registry.WriteString("Name", "x"), ERegistryException);
}

TEST_F(RegistryFileTest, AnUnparsableFileReadsEmptyAndIsMovedAsideBeforeAWrite) {
    const std::string Garbage = "this is not a registry file\n";
    WriteStore(Garbage);
    TRegistryFile Registry(StorePath());
    EXPECT_FALSE(Registry.OpenKeyReadOnly(Main));
    EXPECT_EQ(Registry.ReadString("Source Folder"), "");
    EXPECT_EQ(ReadText(StorePath()), Garbage) << "reading must not touch the file";

    // The same object goes from reading to writing. Only now may the file be moved, and its bytes
    // must turn up unchanged under the .bad name.
    Registry.OpenKey(Main);
    Registry.WriteString("Source Folder", "x");
    Registry.CloseKey();
    EXPECT_EQ(ReadText(StorePath() + ".bad"), Garbage);
    EXPECT_EQ(ReadValue(Main, "Source Folder"), "x");
}

TEST_F(RegistryFileTest, SeesChangesMadeByAnotherWriter) {
    TRegistryFile Reader(StorePath());
    Reader.OpenKeyReadOnly(Main);
    EXPECT_EQ(Reader.ReadString("Source Folder"), "");
    {
        TRegistryFile Writer(StorePath());
        Writer.OpenKey(Main);
        Writer.WriteString("Source Folder", "there");
    }  // closing on destruction stores the value
    // Reader has lived through the other's write, so opening the key again must look at the file
    // anew and not at what it read before.
    Reader.OpenKeyReadOnly(Main);
    EXPECT_EQ(Reader.ReadString("Source Folder"), "there");
}

}  // namespace
}  // namespace marrowgate::platform
