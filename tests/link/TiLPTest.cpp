// TiLP's settings file and its output as this program reads them.
#include <gtest/gtest.h>

#include <chrono>

#include "link/LinkProgram.h"
#include "support/LinkPrinters.h"

namespace marrowgate {
namespace {

using Strings = std::vector<std::string>;

TEST(LinkSettingsTest, ReadsTheLinkProgramsOwnChoice) {
    struct Case {
        const char* Text;
        std::optional<TLinkChoice> Expected;
    };
    const Case Cases[] = {
        {"# Config file for TiLP\n[DEVICE]\n# Calculator model\ncalc_model=TI89\n"
         "# Cable model\ncable_model=SilverLink\n# Port\ncable_port=2\n",
         TLinkChoice{"SilverLink", 2, mdTi89}},
        {"[DEVICE]\r\ncalc_model=TI89t\r\ncable_model = directlink\r\ncable_port=#1\r\n",
         TLinkChoice{"DirectLink", 1, mdTi89Titanium}},
        {"[DEVICE]\ncalc_model=TI92+\ncable_model=TiEmu\ncable_port=4\n",
         TLinkChoice{"TiEmu", 4, mdTi92Plus}},
        {"[DEVICE]\ncalc_model=V200\ncable_model=BlackLink\ncable_port=1\n",
         TLinkChoice{"BlackLink", 1, mdVoyage200}},
        // Another calculator leaves the TI-89; the cable and port still count.
        {"[DEVICE]\ncalc_model=TI84+\ncable_model=TiEmu\ncable_port=4\n",
         TLinkChoice{"TiEmu", 4, mdTi89}},
        {"[DEVICE]\ncable_model=null\ncable_port=1\n", std::nullopt},
        {"[DEVICE]\ncable_model=GrayLink\ncable_port=9\n", std::nullopt},
        {"[DEVICE]\ncable_model=GrayLink\n", std::nullopt},
        {"[GUI]\ncable_model=GrayLink\ncable_port=1\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(TiLP().ParseSettings(C.Text), C.Expected) << C.Text;
}

TEST(TiLPOutputTest, ItsFirstErrorBoxElseItsLastLines) {
    const std::string Long = std::string(999, 'x') + "\xC3\xA9" + "tail";
    const struct {
        const char* Name;
        std::string Output;
        Strings Lines;
    } Cases[] = {
        {"last lines", "one\r\ntwo\r\n\r\n   \nthree\n", {"one", "two", "three"}},
        {"no line end", "only", {"only"}},
        {"nothing", "", {}},
        {"cut, never inside a character, and marked", Long, {std::string(999, 'x') + "..."}},
        {"each line decoded on its own",
         "caf\xE9\nna\xC3\xAFve\n",
         {"caf\xC3\xA9", "na\xC3\xAFve"}},
        {"the first error box, not the ones it caused",
         "tilp-INFO: Opening cable SilverLink on port #1\n"
         "tilp-INFO: 04:48:36.567: msg_box1: [Error] [Msg: unable to use USB pseudo file system.\n"
         "Cause: the USB filesystem is not mounted.\n"
         "System: Inappropriate ioctl for device (errno = 25)\n"
         "]\n"
         "tilp-INFO: 04:48:36.567: msg_box1: press ENTER for OK\n"
         "tilp-INFO: 04:48:38.567: msg_box1: [Error] [Msg: attempting to use a cable which has "
         "not been open before.\n"
         "Cause: Internal error.\n"
         "]\n",
         {"Msg: unable to use USB pseudo file system.", "Cause: the USB filesystem is not mounted.",
          "System: Inappropriate ioctl for device (errno = 25)"}},
        {"a box on one line",
         "x: [Error] [The cable cannot be used.]\nlater\n",
         {"The cable cannot be used."}},
    };
    for (const auto& C : Cases) {
        const auto Cause = TiLP().OutputReader(3);
        // In pieces that cut lines and characters anywhere.
        for (std::size_t I = 0; I < C.Output.size(); I += 7)
            Cause->Take(std::string_view(C.Output).substr(I, 7));
        EXPECT_EQ(Cause->CauseLines(), C.Lines) << C.Name;
    }

    const auto Flooded = TiLP().OutputReader();
    const std::string Piece(1 << 20, 'y');
    for (int I = 0; I < 64; ++I)
        Flooded->Take(Piece);
    ASSERT_EQ(Flooded->CauseLines().size(), 1u);
    EXPECT_LE(Flooded->CauseLines().front().size(), 1003u)
        << "64 MB without a line end, held small";
}

TEST(TiLPArgumentsTest, NoWindowNoQuestionTheChoiceThenTheFiles) {
    EXPECT_EQ(TiLP().SendArguments({"TiEmu", 2, mdTi89Titanium}, {"/s/a.89p", "/s/b.89z"},
                                   std::chrono::milliseconds(10400)),
              (Strings{"--no-gui", "--silent", "--calc=ti89t", "--cable=TiEmu", "--port=2",
                       "--timeout=104", "/s/a.89p", "/s/b.89z"}));
}

}  // namespace
}  // namespace marrowgate
