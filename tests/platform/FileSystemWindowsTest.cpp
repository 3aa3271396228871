// What only Windows refuses.

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/RegistryWindows.h"
#include "support/TempFolder.h"

namespace marrowgate {
namespace {

using test::TempFolder;

class FileSystemWindowsTest : public ::testing::Test {
  protected:
    TempFolder Folder;
    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
};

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
