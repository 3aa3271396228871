#include "platform/PathText.h"

#include <gtest/gtest.h>

namespace marrowgate::platform {
namespace {

TEST(WindowsNameFaultTest, RefusesDevicesDroppedEndsAndReservedCharacters) {
    using enum TNameFaultKind;
    static const struct {
        const char* Name;
        TNameFault Fault;
    } Cases[] = {
        {"prog.89p", {}},
        {"console.89p", {}},
        {"com10", {}},
        {"a.b.c", {}},
        {"con", {nfDevice, "con"}},
        {"AUX.89p", {nfDevice, "aux"}},
        {"nul .txt", {nfDevice, "nul"}},
        {"CONOUT$.89p", {nfDevice, "conout$"}},
        {"lpt9.log", {nfDevice, "lpt9"}},
        {"COM\xC2\xB9", {nfDevice, "com\xC2\xB9"}},      // superscript one
        {"lpt\xC2\xB2.txt", {nfDevice, "lpt\xC2\xB2"}},  // superscript two
        {"com\xC2\xB3", {nfDevice, "com\xC2\xB3"}},      // superscript three
        {"com\xE2\x81\xB4", {}},                         // superscript four: a name
        {"lpt\xC2\xB9x", {}},
        {"a.", {nfDroppedEnd, ""}},
        {"blank ", {nfDroppedEnd, ""}},
        {"what?", {nfCharacter, "?"}},
        {"a/b", {nfCharacter, "/"}},
        {"tab\there", {nfCharacter, "\t"}},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(WindowsNameFault(C.Name), C.Fault) << C.Name;
}

}  // namespace
}  // namespace marrowgate::platform
