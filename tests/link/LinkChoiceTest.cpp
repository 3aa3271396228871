#include "link/LinkChoice.h"

#include <gtest/gtest.h>

#include "support/LinkPrinters.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"

namespace marrowgate {
namespace {

using test::TempFolder;

TEST(LinkChoiceTest, TheUsersOwnChoiceBeforeTheLinkProgramsBeforeTheFirst) {
    TempFolder Folder;
    const auto Registry = test::MakeTestRegistry(Folder);
    TStore Store(*Registry, '.');
    const TLinkChoice Theirs{"DirectLink", 1, mdTi89Titanium};
    EXPECT_EQ(StartingLinkChoice(Store, std::nullopt), TLinkChoice());
    EXPECT_EQ(StartingLinkChoice(Store, Theirs), Theirs);
    EXPECT_FALSE(SendRemembered(Store));

    const TLinkChoice Mine{"TiEmu", 2, mdTi89};
    StoreLinkChoice(Store, Mine);
    RememberSend(Store, true);
    EXPECT_EQ(StartingLinkChoice(Store, Theirs), Mine);
    EXPECT_TRUE(SendRemembered(Store));
    RememberSend(Store, false);
    EXPECT_FALSE(SendRemembered(Store));
}

TEST(LinkChoiceTest, TheCalculatorInstalledForIsTheOneToStartFrom) {
    TempFolder Folder;
    const auto Registry = test::MakeTestRegistry(Folder);
    TStore Store(*Registry, '.');
    EXPECT_EQ(StoredCalculator(Store), std::nullopt);
    // Stored at an install that sent nothing: the link program's cable stays, not its model.
    StoreCalculator(Store, mdVoyage200);
    EXPECT_EQ(StoredCalculator(Store), mdVoyage200);
    EXPECT_EQ(StartingLinkChoice(Store, TLinkChoice{"DirectLink", 1, mdTi89Titanium}),
              (TLinkChoice{"DirectLink", 1, mdVoyage200}));
    EXPECT_EQ(Store.StoredValue(CalculatorValue), "v200");
    // A TI-89 Titanium takes the files of a TI-89; nothing else takes another model's.
    EXPECT_EQ(CalculatorTakingFilesOf(mdTi89, mdTi89Titanium), mdTi89Titanium);
    EXPECT_EQ(CalculatorTakingFilesOf(mdTi89Titanium, mdTi89), mdTi89);
    EXPECT_EQ(CalculatorTakingFilesOf(mdTi92Plus, mdVoyage200), mdTi92Plus);
    EXPECT_EQ(CalculatorTakingFilesOf(mdVoyage200, mdTi89Titanium), mdVoyage200);
}

TEST(LinkChoiceTest, PortsAreOneToFourWithOrWithoutTheLinkProgramsHash) {
    const struct {
        const char* Text;
        std::optional<int> Port;
    } Cases[] = {{"1", 1},
                 {"#4", 4},
                 {"0", std::nullopt},
                 {"5", std::nullopt},
                 {"12", std::nullopt},
                 {"", std::nullopt},
                 {"#", std::nullopt}};
    for (const auto& C : Cases)
        EXPECT_EQ(PortNumber(C.Text), C.Port) << C.Text;
}

}  // namespace
}  // namespace marrowgate
