// What only Windows has: short names, and hidden and system bits set by the system's own calls.

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/RegistryWindows.h"
#include "support/TempFolder.h"
#include "utils/UtilsDos.h"

namespace marrowgate {
namespace {

using test::TempFolder;

class FileSystemWindowsTest : public ::testing::Test {
  protected:
    // Lists the test folder through TFileReferences and returns the file names in list order, so
    // the callers check the order too. The attribute set decides which kinds get in.
    std::vector<std::string> Names(TFileAttributes Attributes) {
        TFileReferences List(*Files);
        List.FindFiles(AddBackslash(Folder.Path()), Attributes);
        std::vector<std::string> Found;
        for (int I = 0; I < List.Count(); ++I)
            Found.push_back(List.Items(I).FileName());
        return Found;
    }

    TempFolder Folder;
    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
};

TEST_F(FileSystemWindowsTest, HiddenAndSystemFilesPassOnlyWhenAskedFor) {
    Folder.WriteFile("plain.89z", "");
    // SetFileAttributesA replaces the whole set, so this file loses the archive bit it may have
    // had and is hidden only.
    SetFileAttributesA(Folder.WriteFile("hidden.89z", "").c_str(), FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesA(Folder.WriteFile("system.89z", "").c_str(), FILE_ATTRIBUTE_SYSTEM);
    SetFileAttributesA(Folder.MakeFolder("hiddensub").c_str(),
                       FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);

    EXPECT_EQ(Names(ArchiveAttributes), (std::vector<std::string>{"plain.89z"}));
    EXPECT_EQ(Names(AllFileAttributes),
              (std::vector<std::string>{"hidden.89z", "plain.89z", "system.89z"}));
    // Adding atDirectory switches the list from files to folders: the three files drop out and
    // only the hidden folder remains.
    EXPECT_EQ(Names(AllFileAttributes + TFileAttributes{atDirectory}),
              (std::vector<std::string>{"hiddensub"}));
}

TEST_F(FileSystemWindowsTest, FullShortNameSpellsEveryFolderShort) {
    // Both the folder and the file have blanks and more than eight characters, so each part needs
    // a short form of its own.
    const std::string Path = Folder.WriteFile("A long folder name/A long file name.89z", "");
    TFileReferences List(*Files);
    List.FindFiles(Folder / "A long folder name/*.89?", AllFileAttributes);
    ASSERT_EQ(List.Count(), 1);
    char Short[MAX_PATH];
    // The call returns 0 on failure. The path it spells is the reference, so the test does not
    // have to know how Windows numbers its short names.
    ASSERT_GT(GetShortPathNameA(Path.c_str(), Short, sizeof Short), 0u);
    EXPECT_EQ(List.Items(0).FullShortName(), Short);
    // Holds only on a volume that generates 8.3 names; without them the short name equals the long
    // one.
    EXPECT_NE(List.Items(0).ShortFileName(), List.Items(0).FileName());
}

TEST_F(FileSystemWindowsTest, CopyAndDeleteFailWhereWindowsRefuses) {
    const std::string From = Folder.WriteFile("from.89z", "new");
    const std::string Locked = Folder.WriteFile("locked.89z", "old");
    SetFileAttributesA(Locked.c_str(), FILE_ATTRIBUTE_READONLY);
    // The outcome must be false for a read-only target, and likewise below for deleting it and for
    // copying a file onto itself.
    EXPECT_FALSE(Files->CopyFile(From, Locked));
    EXPECT_FALSE(Files->DeleteFile(Locked));
    EXPECT_FALSE(Files->CopyFile(From, From));
    EXPECT_TRUE(Files->CopyFile(From, Folder / "to.89z"));
    EXPECT_THROW(Files->CreateDirectory(Folder / "no/parent"), platform::EInOutError);
    // The added dot names the same folder by a different text, so the identity cannot be the path
    // as it was given.
    EXPECT_EQ(Files->FolderIdentity(Folder.Path()), Files->FolderIdentity(Folder.Path() + "\\."));
}

}  // namespace
}  // namespace marrowgate
