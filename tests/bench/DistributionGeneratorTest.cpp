#include "DistributionGenerator.h"

#include <gtest/gtest.h>

#include "catalogue/Catalogue.h"
#include "catalogue/VariableLists.h"
#include "support/CalculatorFiles.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"

namespace marrowgate {
namespace {

TEST(DistributionGenerator, WritesADistributionTheCatalogueReadsWhole) {
    test::TempFolder Folder;
    bench::DistributionShape Shape;
    Shape.Packages = 120;
    Shape.FilesPerPackage = 3;
    Shape.GroupDepth = 2;
    Shape.FileSize = 7;
    Shape.NoArchiveLines = 30;
    const auto Written = bench::GenerateDistribution(Folder.Path(), Shape);
    EXPECT_EQ(Written.CalculatorFiles, 360);

    const auto Files = platform::CreateFileSystem();
    const auto Registry = test::MakeTestRegistry(Folder);
    TStore Store(*Registry, '.');
    TPackages Packages;
    ScanPackages(Packages, Folder.Path(), *Files, Store);
    ASSERT_EQ(Packages.size(), 120u);
    EXPECT_EQ(Packages.front()->Name, "g0_0\\g1_0\\p0");
    EXPECT_TRUE(Packages.front()->Required);
    EXPECT_EQ(SelectedBytes(Packages),
              360 * static_cast<int>(test::CalculatorFileBytes("v0", "").size()));
    EXPECT_TRUE(Files->FileExists(Folder / "Readme.txt"));
    // Every line names a variable of the distribution, in one of the spellings allowed.
    const auto NoArchive = BuildVariableLists(Folder.Path(), Packages, *Files).NoArchive.Lines;
    ASSERT_EQ(NoArchive.size(), 30u);
    EXPECT_EQ(NoArchive[0], "v0");
    EXPECT_EQ(NoArchive[1], "v1.89p");
    EXPECT_EQ(NoArchive[2], "main\\v2.89p");
}

}  // namespace
}  // namespace marrowgate
