#include "catalogue/ZipDistribution.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/Errors.h"
#include "support/ForwardingFileSystem.h"
#include "support/RawZip.h"
#include "support/TempFolder.h"

namespace marrowgate {
namespace {

constexpr auto At = [](std::int64_t Second) { return platform::FileTimeFromUnix(Second); };

/// The files below `Folder`, "a/b" style, each with its contents.
std::set<std::string> Tree(const std::string& Folder) {
    std::set<std::string> Files;
    if (!std::filesystem::exists(test::FileSystemPath(Folder))) return Files;
    const std::filesystem::path Root = test::FileSystemPath(Folder);
    const std::size_t Prefix = Root.native().size() + 1;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Root)) {
        if (!Entry.is_regular_file()) continue;
        const auto Relative =
            std::filesystem::path(Entry.path().native().substr(Prefix)).generic_u8string();
        Files.insert(std::string(Relative.begin(), Relative.end()));
    }
    return Files;
}

class ZipDistributionTest : public ::testing::Test {
  protected:
    std::string Zip(const std::string& Name, const std::vector<std::string>& Paths,
                    platform::FileTime Time = At(1700000000)) {
        TZipWriter Writer;
        for (const std::string& Path : Paths)
            Writer.AddFile(Path, "bytes of " + Path, Time);
        return Folder.WriteFile(Name, Writer.Finish());
    }
    std::string Cache() const { return Folder / "cache/Marrowgate"; }

    test::TempFolder Folder;
    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
};

TEST_F(ZipDistributionTest, ItsTopFolderNamesTheExtractionAndEachFileKeepsItsTime) {
    const std::string Extracted = ExtractZipDistribution(
        Zip("kit-1.0.zip", {"Demo/Readme.txt", "Demo/Required Packages/Lib/lib.89p"}), Cache(),
        *Files);
    EXPECT_EQ(Extracted, Folder / "cache/Marrowgate/Demo");
    EXPECT_EQ(Tree(Extracted),
              (std::set<std::string>{"Readme.txt", "Required Packages/Lib/lib.89p"}));
    EXPECT_EQ(test::ReadText(Folder / "cache/Marrowgate/Demo/Readme.txt"),
              "bytes of Demo/Readme.txt");
    const auto Listed = Files->ListEntries(
        Folder / "cache/Marrowgate/Demo/Required Packages/Lib/lib.89p", platform::faArchive);
    ASSERT_TRUE(Listed && Listed->size() == 1);
    EXPECT_EQ(Listed->front().LastWriteTime, At(1700000000)) << "the time the archive holds";

    // Files at the top: named after the zip.
    EXPECT_EQ(ExtractZipDistribution(Zip("flat.zip", {"Readme.txt", "a.89p"}), Cache(), *Files),
              Folder / "cache/Marrowgate/flat");
}

TEST_F(ZipDistributionTest, ANewerZipReplacesTheFolderWhole) {
    Zip("v1.zip", {"Demo/Readme.txt", "Demo/Required Packages/Old/old.89p"});
    ExtractZipDistribution(Folder / "v1.zip", Cache(), *Files);
    const std::string Extracted = ExtractZipDistribution(
        Zip("v2.zip", {"Demo/Readme.txt", "Demo/Required Packages/New/new.89p"}), Cache(), *Files);
    EXPECT_EQ(Tree(Extracted),
              (std::set<std::string>{"Readme.txt", "Required Packages/New/new.89p"}));
    EXPECT_EQ(Tree(Cache()).size(), 2u) << "nothing left beside it";
}

/// Fails the writing of the `Nth` new file, as a full disk would.
class FailingWrites : public test::ForwardingFileSystem {
  public:
    explicit FailingWrites(int Nth) : Nth_(Nth) {}
    void WriteNewFile(const std::string& Path, std::string_view Bytes,
                      std::optional<platform::FileTime> Modified) override {
        if (++Written_ == Nth_) throw platform::EInOutError("Cannot write " + Path + ": disk full");
        ForwardingFileSystem::WriteNewFile(Path, Bytes, Modified);
    }

  private:
    int Nth_, Written_ = 0;
};

TEST_F(ZipDistributionTest, ARefusedOrCutExtractionLeavesTheOldFolderAndNothingElse) {
    ExtractZipDistribution(Zip("v1.zip", {"Demo/Readme.txt", "Demo/a.89p"}), Cache(), *Files);
    const std::set<std::string> Before = Tree(Cache());

    FailingWrites Full(2);
    EXPECT_THROW(
        ExtractZipDistribution(Zip("v2.zip", {"Demo/Readme.txt", "Demo/b.89p"}), Cache(), Full),
        platform::EInOutError);
    EXPECT_EQ(Tree(Cache()), Before);

    const std::string Hostile = Folder.WriteFile(
        "evil.zip", test::RawZip({{"Demo/Readme.txt", "x"}, {"Demo/../../escaped.txt", "x"}}));
    EXPECT_THROW(ExtractZipDistribution(Hostile, Cache(), *Files), EZipError);
    EXPECT_EQ(Tree(Cache()), Before);
    EXPECT_EQ(Tree(Folder.Path()).count("escaped.txt"), 0u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(test::FileSystemPath(Cache())), {}),
              1)
        << "no partial folder left";
}

TEST_F(ZipDistributionTest, CacheFoldersNoLongerNeededAreRemoved) {
    const std::string Kept =
        ExtractZipDistribution(Zip("a.zip", {"A/Readme.txt"}), Cache(), *Files);
    ExtractZipDistribution(Zip("b.zip", {"B/Readme.txt"}), Cache(), *Files);
    RemoveOtherCacheFolders(Cache(), {Kept}, *Files);
    EXPECT_EQ(Tree(Cache()), std::set<std::string>{"A/Readme.txt"});
}

TEST(IsZipPathTest, GoesByTheExtensionInAnyCase) {
    EXPECT_TRUE(IsZipPath("kit.zip"));
    EXPECT_TRUE(IsZipPath("/home/me/Downloads/KIT.ZIP"));
    EXPECT_FALSE(IsZipPath("kit.zip.txt"));
    EXPECT_FALSE(IsZipPath(".zip"));
    EXPECT_FALSE(IsZipPath("dist"));
}

}  // namespace
}  // namespace marrowgate
