/*
 * Checks the translation of message box codes into Windows style flags, and the reading of those
 * flags back into buttons. A message kind first becomes button and icon codes, these become flags,
 * and the flags say which buttons appear, which is the default and which one a dismissal stands
 * for. Every function is pure, so each test is a table and a loop.
 */
#include "wizard/MessageBoxStyle.h"

#include <gtest/gtest.h>

namespace marrowgate {
namespace {

TEST(MessageBoxStyleTest, FlagsFollowTheCodeTables) {
    // Each code adds its own bits: {2, 3, 0, false, 2} is 0x4 for Yes and No, 0x20 for the
    // question icon and 0x100 for the second button as default, together 0x124. Codes outside the
    // tables, as in the row of nines, add nothing.
    const struct {
        int Buttons, Icon, Modality;
        bool Help;
        int DefaultButton;
        std::uint32_t Flags;
    } Cases[] = {
        {0, 0, 0, false, 0, 0x0},   {0, 8, 0, false, 0, 0x10},  {1, 1, 1, false, 1, 0x41},
        {2, 3, 0, false, 2, 0x124}, {3, 4, 0, false, 3, 0x233}, {4, 6, 2, false, 0, 0x1015},
        {5, 7, 3, true, 4, 0x6312}, {9, 9, 9, false, 9, 0x0},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(MessageBoxFlags(std::uint8_t(C.Buttons), std::uint8_t(C.Icon),
                                  std::uint8_t(C.Modality), C.Help, C.DefaultButton),
                  C.Flags)
            << C.Buttons << " " << C.Icon << " " << C.Modality << " " << C.DefaultButton;
    }
}

TEST(MessageBoxStyleTest, KindsPickIconAndButtons) {
    // The alternative changes the buttons and leaves the icon: kind 2 goes from 0x24 to 0x23,
    // which adds Cancel. An unknown kind such as 7 has no icon but still gets OK and Cancel.
    const struct {
        int Kind;
        bool Alternative;
        std::uint32_t Flags;
    } Cases[] = {
        {4, false, 0x10}, {4, true, 0x11},  {2, false, 0x24}, {2, true, 0x23}, {5, false, 0x12},
        {5, true, 0x15},  {1, false, 0x40}, {3, true, 0x31},  {0, false, 0x0}, {7, true, 0x1},
    };
    for (const auto& C : Cases) {
        const TMessageKindCodes Codes = MessageKindCodes(std::uint8_t(C.Kind), C.Alternative);
        EXPECT_EQ(MessageBoxFlags(Codes.Buttons, Codes.Icon, 0, false, 0), C.Flags)
            << "kind " << C.Kind << (C.Alternative ? " with" : " without") << " alternative";
    }
}

TEST(MessageBoxStyleTest, ButtonsDefaultAndDismissFollowTheStyle) {
    // 0x141 is OK and Cancel (0x1), an icon (0x40) and the second button as default (0x100). The
    // help bit in 0x4012 adds no button to the list.
    const struct {
        std::uint32_t Flags;
        std::vector<int> Buttons;
        int Default, Dismiss;
    } Cases[] = {
        {0x10, {IdOk}, IdOk, IdOk},
        {0x141, {IdOk, IdCancel}, IdCancel, IdCancel},
        {0x24, {IdYes, IdNo}, IdYes, IdYes},
        {0x233, {IdYes, IdNo, IdCancel}, IdCancel, IdCancel},
        {0x105, {IdRetry, IdCancel}, IdCancel, IdCancel},
        {0x4012, {IdAbort, IdRetry, IdIgnore}, IdAbort, IdAbort},
        {0x300, {IdOk}, IdOk, IdOk},  // a default past the last button means the first
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(MessageButtons(C.Flags), C.Buttons) << std::hex << C.Flags;
        EXPECT_EQ(MessageDefaultButton(C.Flags), C.Default) << std::hex << C.Flags;
        EXPECT_EQ(MessageDismissButton(C.Flags), C.Dismiss) << std::hex << C.Flags;
    }
}

}  // namespace
}  // namespace marrowgate
