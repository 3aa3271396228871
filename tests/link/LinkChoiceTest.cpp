#include "link/LinkChoice.h"

#include <gtest/gtest.h>

#include "support/LinkPrinters.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"

namespace marrowgate {
namespace {

using test::TempFolder;

TEST(LinkSettingsTest, ReadsTheLinkProgramsOwnChoice) {
    struct Case {
        const char* Text;
        std::optional<TLinkChoice> Expected;
    };
    const Case Cases[] = {
        {"# Config file for TiLP\n[DEVICE]\n# Calculator model\ncalc_model=TI89\n"
         "# Cable model\ncable_model=SilverLink\n# Port\ncable_port=2\n",
         TLinkChoice{"SilverLink", 2, "ti89"}},
        {"[DEVICE]\r\ncalc_model=TI89t\r\ncable_model = directlink\r\ncable_port=#1\r\n",
         TLinkChoice{"DirectLink", 1, "ti89t"}},
        // Another calculator leaves the TI-89; the cable and port still count.
        {"[DEVICE]\ncalc_model=TI92+\ncable_model=TiEmu\ncable_port=4\n",
         TLinkChoice{"TiEmu", 4, "ti89"}},
        {"[DEVICE]\ncable_model=null\ncable_port=1\n", std::nullopt},
        {"[DEVICE]\ncable_model=GrayLink\ncable_port=9\n", std::nullopt},
        {"[DEVICE]\ncable_model=GrayLink\n", std::nullopt},
        {"[GUI]\ncable_model=GrayLink\ncable_port=1\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ParseLinkSettings(C.Text), C.Expected) << C.Text;
}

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
