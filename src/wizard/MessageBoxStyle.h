// Message box codes as Windows' style bits, and the buttons that close a box.
#pragma once

#include <cstdint>
#include <vector>

namespace marrowgate {

/// Identifiers of the button that closed a message box, as Windows numbers them.
enum : int { IdOk = 1, IdCancel = 2, IdAbort = 3, IdRetry = 4, IdIgnore = 5, IdYes = 6, IdNo = 7 };

/// Button codes of a message box.
enum TMessageButtons : std::uint8_t {
    mbOk = 0,
    mbOkCancel = 1,
    mbYesNo = 2,
    mbYesNoCancel = 3,
    mbRetryCancel = 4,
    mbAbortRetryIgnore = 5,
};

/// Icon codes of a message box; the codes between name the same icons.
enum TMessageIcon : std::uint8_t {
    miNone = 0,
    miInformation = 1,
    miQuestion = 3,
    miWarning = 4,
    miError = 6,
};

/// Modality codes of a message box: every other code is application-modal.
enum TMessageModality : std::uint8_t { mmApplication = 1, mmSystem = 2, mmTask = 3 };

/// Message kinds: each picks an icon and buttons (see MessageKindCodes).
enum TMessageKind : std::uint8_t {
    mkPlain = 0,
    mkInformation = 1,
    mkQuestion = 2,
    mkWarning = 3,
    mkError = 4,
    mkErrorRetry = 5,
};

/// Parts of a Windows message box style.
inline constexpr std::uint32_t MessageButtonsMask = 0x0F;
inline constexpr std::uint32_t MessageIconMask = 0xF0;
inline constexpr std::uint32_t MessageDefaultMask = 0xF00;
inline constexpr std::uint32_t MessageIconError = 0x10;
inline constexpr std::uint32_t MessageIconQuestion = 0x20;
inline constexpr std::uint32_t MessageIconWarning = 0x30;
inline constexpr std::uint32_t MessageIconInformation = 0x40;
inline constexpr std::uint32_t MessageSystemModal = 0x1000;
inline constexpr std::uint32_t MessageTaskModal = 0x2000;
inline constexpr std::uint32_t MessageHelp = 0x4000;

/// The Windows message box style of the given codes: buttons (0 OK, 1 OK/Cancel, 2 Yes/No,
/// 3 Yes/No/Cancel, 4 Retry/Cancel, 5 Abort/Retry/Ignore), icon (1-2 information, 3 question,
/// 4-5 warning, 6-8 error, else none), modality (2 system, 3 task, else application), help, and
/// the 1-based default button. Unknown codes mean the first choice of each table.
std::uint32_t MessageBoxFlags(std::uint8_t Buttons, std::uint8_t Icon, std::uint8_t Modality,
                              bool Help, std::int32_t DefaultButton);

/// The codes a message kind stands for (1 information, 2 question, 3 warning, 4 error, 5 error
/// with retry, else plain); `Alternative` adds Cancel, or swaps the buttons for kinds 2 and 5.
struct TMessageKindCodes {
    std::uint8_t Buttons, Icon;
};
TMessageKindCodes MessageKindCodes(std::uint8_t Kind, bool Alternative);

/// The buttons a style shows, as identifiers, in the order Windows places them (which numbers
/// the default button). The help button is not among them.
std::vector<int> MessageButtons(std::uint32_t Flags);

/// The button a style makes the default: the one its default-button bits number, or the first.
int MessageDefaultButton(std::uint32_t Flags);

/// What a box answers when closed by its title bar or Esc: Cancel where it has one, else its
/// first button.
int MessageDismissButton(std::uint32_t Flags);

}  // namespace marrowgate
