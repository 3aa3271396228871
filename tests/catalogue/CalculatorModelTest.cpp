#include "catalogue/CalculatorModel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue/CalculatorFile.h"
#include "catalogue/Catalogue.h"
#include "catalogue/VariableLists.h"
#include "support/CalculatorFiles.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"

namespace marrowgate {
namespace {

using test::MakeDateTime;
using Strings = std::vector<std::string>;

TEST(CalculatorModelTest, TheExtensionSaysWhoseFileItIsAndHowItIsSent) {
    const struct {
        const char* Name;
        std::uint8_t Family;
        TSendKind Kind;
    } Cases[] = {
        {"prog.89z", ffTi89, skVariable},
        {"PROG.9XZ", ffTi92Plus, skVariable},
        {"prog.v2z", ffVoyage200, skVariable},
        {"main.prog.89p", ffTi89, skVariable},
        {"app.89k", ffTi89, skApplication},
        {"APP.9xK", ffTi92Plus, skApplication},
        {"app.v2k", ffVoyage200, skApplication},
        {"ams.89u", ffTi89, skOperatingSystem},
        {"ams.9xu", ffTi92Plus, skOperatingSystem},
        {"ams.V2U", ffVoyage200, skOperatingSystem},
        // A TI-92's (not Plus), a TI-83's, a name too short or without its dot: none of ours.
        {"prog.92p", 0, skVariable},
        {"prog.83p", 0, skVariable},
        {".89", 0, skVariable},
        {"prog89z", 0, skVariable},
        {"notes.txt", 0, skVariable},
        {"prog.9xz.part", 0, skVariable},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(FileFamilyOf(Case.Name), Case.Family) << Case.Name;
        EXPECT_EQ(SendKindOf(Case.Name), Case.Kind) << Case.Name;
    }
}

TEST(CalculatorModelTest, ADistributionIsReadForTheWantedCalculatorWhereItServesIt) {
    const std::uint8_t All = ffTi89 | ffTi92Plus | ffVoyage200;
    const struct {
        TModel Wanted;
        std::uint8_t Families;
        TModel Read;
    } Cases[] = {
        {mdVoyage200, All, mdVoyage200},
        {mdTi89Titanium, All, mdTi89Titanium},
        // A Voyage 200 runs TI-92 Plus programs: a distribution of those serves it.
        {mdVoyage200, ffTi89 | ffTi92Plus, mdVoyage200},
        {mdTi92Plus, ffTi89 | ffVoyage200, mdTi89},
        {mdTi89, ffTi92Plus, mdTi92Plus},
        // A TI-89 distribution (or one without files) is read for a TI-89, as always.
        {mdVoyage200, ffTi89, mdTi89},
        {mdTi92Plus, 0, mdTi89},
        {mdTi89Titanium, ffTi89, mdTi89Titanium},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(ServedCalculator(Case.Wanted, Case.Families), Case.Read)
            << ModelName(Case.Wanted) << " of " << int(Case.Families);
    }
    EXPECT_EQ(ModelsServed(All), (std::vector<TModel>{mdTi89, mdTi92Plus, mdVoyage200}));
    EXPECT_EQ(ModelsServed(ffTi89), (std::vector<TModel>{mdTi89}));
    for (const TModelNames& Entry : ModelTable) {
        EXPECT_EQ(ModelNamed(Entry.Name), Entry.Model);
        EXPECT_EQ(ModelCaption(Entry.Model), std::string(Entry.Caption));
    }
    EXPECT_EQ(ModelNamed("TI92+"), mdTi92Plus) << "as the link program's settings spell it";
    EXPECT_EQ(ModelNamed("ti92"), std::nullopt);
}

/// One distribution built for three models, as authors ship them: the same program as
/// ".89?", ".9x?" and ".v2?" side by side, not every variable in every family.
class ModelScanTest : public ::testing::Test {
  protected:
    ModelScanTest() {
        Folder.WriteFile("Readme.txt", "");
        int Minute = 0;
        for (const char* Name : {"blocks.89p", "hiscore.89t", "only89.89z", "blocks.9xp",
                                 "hiscore.9xt", "blockgfx.9xi", "BLOCKS.V2P"}) {
            const std::string Path = Folder.WriteFile(
                "Additional Packages/Games/Blocks/" + std::string(Name), test::FileBytesFor(Name));
            test::SetModificationTime(Path, MakeDateTime(2024, 3, 1, 12, ++Minute));
        }
        Folder.WriteFile("Required Packages/Base/base.89p", test::FileBytesFor("base.89p"));
    }
    std::uint8_t Scan(std::optional<TModel> Model) {
        return ScanPackages(Packages, Folder.Path(), *Files, Store, nullptr, Model);
    }
    const TFilePackage& Find(const std::string& Name) const {
        for (const auto& P : Packages) {
            if (std::string_view(P->Name) == Name) return *P;
        }
        throw std::runtime_error("no package " + Name);
    }
    static Strings FileNames(const TFilePackage& P) {
        Strings Names;
        for (int I = 0; I < P.Count(); ++I)
            Names.push_back(P.Items(I).FileName());
        std::sort(Names.begin(), Names.end());
        return Names;
    }
    std::uint32_t SizeOf(const Strings& Names) const {
        std::uint32_t Size = 0;
        for (const std::string& Name : Names)
            Size += static_cast<std::uint32_t>(test::FileBytesFor(Name).size());
        return Size;
    }

    test::TempFolder Folder;
    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
    std::unique_ptr<platform::TRegistry> Registry = test::MakeTestRegistry(Folder);
    TStore Store{*Registry, '.'};
    TPackages Packages;
};

TEST_F(ModelScanTest, EachModelGetsItsOwnFilesWithTheirSizesStampsAndLists) {
    const struct {
        TModel Model;
        Strings Blocks;
        int NewestMinute;
        Strings Delete;
    } Cases[] = {
        {mdTi89,
         {"blocks.89p", "hiscore.89t", "only89.89z"},
         3,
         {"base", "blocks", "hiscore", "only89"}},
        {mdTi89Titanium,
         {"blocks.89p", "hiscore.89t", "only89.89z"},
         3,
         {"base", "blocks", "hiscore", "only89"}},
        {mdTi92Plus,
         {"blockgfx.9xi", "blocks.9xp", "hiscore.9xt"},
         6,
         {"blockgfx", "blocks", "hiscore"}},
        // Its own file of blocks (whatever its case), the TI-92 Plus's of the others.
        {mdVoyage200,
         {"BLOCKS.V2P", "blockgfx.9xi", "hiscore.9xt"},
         7,
         {"blockgfx", "blocks", "hiscore"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(ModelName(Case.Model));
        EXPECT_EQ(Scan(Case.Model), ffTi89 | ffTi92Plus | ffVoyage200);
        const TFilePackage& Blocks = Find("Games\\Blocks");
        EXPECT_EQ(FileNames(Blocks), Case.Blocks);
        EXPECT_EQ(Blocks.Size, SizeOf(Case.Blocks));
        EXPECT_EQ(Blocks.NewestTime, MakeDateTime(2024, 3, 1, 12, Case.NewestMinute));
        // A package without files for the model is empty for it.
        EXPECT_EQ(Find("Base").Count(), TakesTi89Files(Case.Model) ? 1 : 0);
        // Every package installed and now unticked: the user deletes their variables by hand.
        for (auto& P : Packages) {
            P->Installed = true;
            P->Selected = false;
        }
        Strings Delete = BuildVariableLists(Folder.Path(), Packages, *Files).Delete;
        std::sort(Delete.begin(), Delete.end());
        EXPECT_EQ(Delete, Case.Delete);
    }
    Scan(std::nullopt);
    EXPECT_EQ(Find("Games\\Blocks").Count(), 7) << "every model's files, for the check";
}

TEST_F(ModelScanTest, TheStoredCalculatorIsReadForUnlessTheDistributionDoesNotServeIt) {
    EXPECT_EQ(
        ScanPackagesFor(Packages, Folder.Path(), *Files, Store, nullptr, mdVoyage200).Calculator,
        mdVoyage200);
    EXPECT_EQ(FileNames(Find("Games\\Blocks")).front(), "BLOCKS.V2P");

    test::TempFolder Ti89Only;
    Ti89Only.WriteFile("Readme.txt", "");
    Ti89Only.WriteFile("Additional Packages/Tool/tool.89p", test::FileBytesFor("tool.89p"));
    const TScanned Scanned =
        ScanPackagesFor(Packages, Ti89Only.Path(), *Files, Store, nullptr, mdVoyage200);
    EXPECT_EQ(Scanned.Calculator, mdTi89);
    EXPECT_EQ(Scanned.Families, ffTi89);
    EXPECT_EQ(Packages.front()->Count(), 1) << "read again, for the TI-89";
}

}  // namespace
}  // namespace marrowgate
