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
    const TLinkChoice Theirs{"DirectLink", 1, "ti89t"};
    EXPECT_EQ(StartingLinkChoice(Store, std::nullopt), TLinkChoice());
    EXPECT_EQ(StartingLinkChoice(Store, Theirs), Theirs);
    EXPECT_FALSE(SendRemembered(Store));

    const TLinkChoice Mine{"TiEmu", 2, "ti89"};
    StoreLinkChoice(Store, Mine);
    RememberSend(Store, true);
    EXPECT_EQ(StartingLinkChoice(Store, Theirs), Mine);
    EXPECT_TRUE(SendRemembered(Store));
    RememberSend(Store, false);
    EXPECT_FALSE(SendRemembered(Store));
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
