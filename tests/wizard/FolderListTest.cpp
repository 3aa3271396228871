/*
 * Checks the folder list that shows the chain of parents down to the current folder, followed by
 * its subfolders, and the lookup of the drive that a path belongs to. The list tests build real
 * folders under a temporary one and move a TFolderList into them. Moving the list also moves the
 * process's current directory, which is state shared by all tests in the process.
 */
#include "wizard/FolderList.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Errors.h"
#include "support/TempFolder.h"

namespace marrowgate {
namespace {

/// Returns to the directory the test started in.
class CurrentDirectoryKeeper {
  public:
    // SetDirectory changes the current directory of the whole process, so without this a later
    // test would start wherever the last one stopped.
    CurrentDirectoryKeeper() : Start_(std::filesystem::current_path()) {}
    ~CurrentDirectoryKeeper() { std::filesystem::current_path(Start_); }

  private:
    std::filesystem::path Start_;
};

class FolderListTest : public ::testing::Test {
  protected:
    CurrentDirectoryKeeper Keeper;
    test::TempFolder Folder;
    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
};

TEST_F(FolderListTest, ShowsTheChainFromTheRootThenTheSubfolders) {
    Folder.MakeFolder("a/b/zeta");
    Folder.MakeFolder("a/b/Alpha");
    Folder.MakeFolder("a/b/.hidden");
    Folder.WriteFile("a/b/file.89p", "");
    TFolderList List(*Files);
    ASSERT_TRUE(List.SetDirectory(Folder / "a/b"));

    const std::vector<TFolderEntry> Entries = List.Entries();
    ASSERT_GE(Entries.size(), 4u);
    EXPECT_EQ(Entries.front().Level, 0);
    EXPECT_EQ(Entries.front().Path, Entries.front().Caption) << "the root";
    const std::size_t Current = CurrentEntry(Entries);
    EXPECT_EQ(Entries[Current].Path, Folder / "a/b");
    EXPECT_EQ(Entries[Current].Caption, "b");
    EXPECT_EQ(Entries[Current - 1].Path, Folder / "a");
    // The chain has one entry per level with the root at 0, so an entry's index is also its level.
    // That holds only up to the current folder, because its subfolders all share the next level.
    for (std::size_t I = 0; I <= Current; ++I) {
        EXPECT_TRUE(Entries[I].Opened) << I;
        EXPECT_EQ(Entries[I].Level, static_cast<int>(I));
    }
    // The chain fills indexes 0 to Current, and Alpha and zeta add two more: with Current at 4
    // that makes 7 entries.
    ASSERT_EQ(Entries.size(), Current + 3) << "two subfolders: no file, no dot folder";
    EXPECT_EQ(Entries[Current + 1].Caption, "Alpha");
    EXPECT_EQ(Entries[Current + 1].Path, Folder / "a/b/Alpha");
    EXPECT_EQ(Entries[Current + 2].Caption, "zeta");
    EXPECT_FALSE(Entries[Current + 2].Opened);
    EXPECT_EQ(Entries[Current + 2].Level, static_cast<int>(Current) + 1);
}

TEST_F(FolderListTest, ChangesOnlyToAnotherExistingFolderAndFollowsTheCurrentDirectory) {
    Folder.MakeFolder("a");
    TFolderList List(*Files);
    EXPECT_EQ(List.Directory(), std::filesystem::current_path().string());

    EXPECT_TRUE(List.SetDirectory(Folder / "a"));
    EXPECT_EQ(std::filesystem::current_path().string(), Folder / "a");
    EXPECT_FALSE(List.SetDirectory(Folder / "a" + platform::PathDelimiter)) << "the same folder";
    EXPECT_TRUE(List.SetDirectory("..")) << "relative to the current directory";
    EXPECT_EQ(List.Directory(), Folder.Path());
    // A failed change throws and leaves the list on the folder it had.
    EXPECT_THROW(List.SetDirectory(Folder / "missing"), platform::EInOutError);
    EXPECT_EQ(List.Directory(), Folder.Path());
}

TEST(DriveIndexOfTest, PicksTheDeepestRootThatHoldsThePath) {
#ifdef _WIN32
    const std::vector<std::string> Roots = {"A:\\", "C:\\", "D:\\"};
    const struct {
        const char* Path;
        std::size_t Index;
    } Cases[] = {{"C:\\Temp", 1}, {"c:\\temp", 1}, {"D:\\", 2}, {"E:\\x", 3}};
#else
    // A root must match whole path components, so /homework falls to "/" and not to /home. A path
    // under no root gives the number of roots, here 3.
    const std::vector<std::string> Roots = {"/", "/home", "/media/usb"};
    const struct {
        const char* Path;
        std::size_t Index;
    } Cases[] = {{"/tmp", 0},
                 {"/home", 1},
                 {"/home/user/x", 1},
                 {"/homework", 0},
                 {"/media/usb/games", 2},
                 {"relative", 3}};
#endif
    for (const auto& C : Cases)
        EXPECT_EQ(DriveIndexOf(Roots, C.Path), C.Index) << C.Path;
}

}  // namespace
}  // namespace marrowgate
