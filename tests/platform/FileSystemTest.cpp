// What every file system does alike: deleting many files at once.
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace marrowgate {
namespace {

TEST(FileSystemTest, ManyFilesAreDeletedSideBySideEachOneReported) {
    const auto Files = platform::CreateFileSystem();
    test::TempFolder Folder;
    std::vector<std::string> Paths;
    for (int I = 0; I < 300; ++I)
        Paths.push_back(Folder.WriteFile("stage/f" + std::to_string(I) + ".89p", "x"));
    test::MakeReadOnly(Paths[7]);
    Paths[100] = Folder.MakeFolder("stage/folder.89p");
    Paths.push_back(Folder / "stage/missing.89p");
    std::vector<std::size_t> Told;
    const std::vector<bool> Deleted =
        Files->DeleteFiles(Paths, [&](std::size_t Done) { Told.push_back(Done); });
    ASSERT_EQ(Deleted.size(), Paths.size());
    for (std::size_t I = 0; I < Paths.size(); ++I) {
        const bool Refused = I == 7 || I == 100 || I + 1 == Paths.size();
        EXPECT_EQ(Deleted[I], !Refused) << Paths[I];
        EXPECT_EQ(Files->EntryExists(Paths[I]), I == 7 || I == 100) << Paths[I];
    }
    ASSERT_FALSE(Told.empty());
    EXPECT_TRUE(std::is_sorted(Told.begin(), Told.end()));
    EXPECT_EQ(Told.back(), Paths.size());
    EXPECT_TRUE(Files->DeleteFiles({}).empty());
}

}  // namespace
}  // namespace marrowgate
