// What every file system does alike: deleting many files at once.
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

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

TEST(FileSystemTest, ACopyHoldsItsPatchesAndTheOriginalsOtherBytes) {
    const auto Files = platform::CreateFileSystem();
    test::TempFolder Folder;
    const std::string From = Folder.WriteFile("from.89g", "0123456789");
    Folder.WriteFile("to/taken.89g", "old");
    const std::vector<platform::TBytePatch> Patches = {{3, 'x'}, {9, 'y'}};
    const auto Outcomes =
        Files->CopyFiles(Folder / "to", {{From, nullptr, "free.89g", true, Patches},
                                         {From, nullptr, "taken.89g", false, Patches},
                                         {From, nullptr, "past.89g", true, {{10, 'z'}}},
                                         {From, nullptr, "plain.89g", true}});
    ASSERT_EQ(Outcomes.size(), 4u);
    for (const char* Name : {"free.89g", "taken.89g"}) {
        EXPECT_TRUE(Outcomes[0]) << Name;
        EXPECT_EQ(test::ReadText(Folder / ("to/" + std::string(Name))), "012x45678y") << Name;
    }
    EXPECT_FALSE(Outcomes[2]) << "a patch past the end would lengthen the file";
    EXPECT_FALSE(Files->EntryExists(Folder / "to/past.89g"));
    EXPECT_EQ(test::ReadText(Folder / "to/plain.89g"), "0123456789");
    EXPECT_EQ(test::ReadText(From), "0123456789") << "the original untouched";
    EXPECT_EQ(Files->FindEntries(Folder / "to/free.89g", 0).front().LastWriteTime,
              Files->FindEntries(From, 0).front().LastWriteTime);
}

TEST(FileSystemTest, AFileRewrittenWhileItIsCopiedIsAFailedCopy) {
    const auto Files = platform::CreateFileSystem();
    test::TempFolder Folder;
    const std::string From = Folder.WriteFile("big.89p", std::string(64 << 20, 'x'));
    Folder.MakeFolder("to");
    std::atomic<bool> Copied{false};
    std::atomic<int> Writes{0};
    std::thread Writer([&] {
        while (!Copied) {
            std::ofstream(test::FileSystemPath(From), std::ios::binary | std::ios::app) << "more";
            ++Writes;
        }
    });
    while (Writes == 0)
        std::this_thread::yield();
    const platform::TCopyOutcome Outcome = Files->CopyFile(From, Folder / "to/big.89p");
    Copied = true;
    Writer.join();
    EXPECT_FALSE(Outcome);
    EXPECT_EQ(Outcome.Reason, "it changed while it was copied");
    EXPECT_FALSE(Files->EntryExists(Folder / "to/big.89p")) << "no torn copy left";
}

}  // namespace
}  // namespace marrowgate
