#include "platform/PathText.h"

#include <gtest/gtest.h>

namespace marrowgate::platform {
namespace {

TEST(WindowsNameFaultTest, RefusesDevicesDroppedEndsAndReservedCharacters) {
    static const struct {
        const char* Name;
        const char* Fault;  // the start of the reason, or "" for a name Windows holds
    } Cases[] = {
        {"prog.89p", ""},
        {"console.89p", ""},
        {"com10", ""},
        {"a.b.c", ""},
        {"con", "Windows keeps the name \"con\""},
        {"AUX.89p", "Windows keeps the name \"aux\""},
        {"nul .txt", "Windows keeps the name \"nul\""},
        {"CONOUT$.89p", "Windows keeps the name \"conout$\""},
        {"lpt9.log", "Windows keeps the name \"lpt9\""},
        {"a.", "Windows drops a dot or a blank"},
        {"blank ", "Windows drops a dot or a blank"},
        {"what?", "Windows does not allow the character '?'"},
        {"a/b", "Windows does not allow the character '/'"},
        {"tab\there", "Windows does not allow the character"},
    };
    for (const auto& C : Cases) {
        const std::string Fault = WindowsNameFault(C.Name);
        if (*C.Fault == '\0') {
            EXPECT_EQ(Fault, "") << C.Name;
        } else {
            EXPECT_TRUE(Fault.starts_with(C.Fault)) << C.Name << ": " << Fault;
        }
    }
}

}  // namespace
}  // namespace marrowgate::platform
