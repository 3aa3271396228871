// Message box codes as Windows' style bits, and the buttons that close a box.
#include "wizard/MessageBoxStyle.h"

#include <algorithm>
#include <iterator>

namespace marrowgate {

std::uint32_t MessageBoxFlags(std::uint8_t Buttons, std::uint8_t Icon, std::uint8_t Modality,
                              bool Help, std::int32_t DefaultButton) {
    // Indexed by button code, whose order differs from that of Windows: code 2 (Yes/No) gives
    // 0x04, code 4 (Retry/Cancel) gives 0x05.
    static const std::uint32_t ButtonStyles[] = {0x00, 0x01, 0x04, 0x03, 0x05, 0x02};
    static const std::uint32_t IconStyles[] = {0, 0x40, 0x40, 0x20, 0x30, 0x30, 0x10, 0x10, 0x10};
    std::uint32_t Flags = Buttons < std::size(ButtonStyles) ? ButtonStyles[Buttons] : 0;
    Flags += Icon < std::size(IconStyles) ? IconStyles[Icon] : 0;
    if (Modality == mmSystem) Flags += MessageSystemModal;
    if (Modality == mmTask) Flags += MessageTaskModal;
    if (Help) Flags += MessageHelp;
    if (DefaultButton >= 2 && DefaultButton <= 4) {
        // Button 2 adds 0x100 and button 4 adds 0x300; other values add nothing, which leaves the
        // first button as default.
        Flags += static_cast<std::uint32_t>(DefaultButton - 1) * 0x100;
    }
    return Flags;
}

TMessageKindCodes MessageKindCodes(std::uint8_t Kind, bool Alternative) {
    struct TKindStyle {
        std::uint8_t Icon, Buttons, AlternativeButtons;
    };
    static const TKindStyle Kinds[] = {
        {miNone, mbOk, mbOkCancel},           {miInformation, mbOk, mbOkCancel},
        {miQuestion, mbYesNo, mbYesNoCancel}, {miWarning, mbOk, mbOkCancel},
        {miError, mbOk, mbOkCancel},          {miError, mbAbortRetryIgnore, mbRetryCancel}};
    const TKindStyle& Style = Kind < std::size(Kinds) ? Kinds[Kind] : Kinds[0];
    return {Alternative ? Style.AlternativeButtons : Style.Buttons, Style.Icon};
}

std::vector<int> MessageButtons(std::uint32_t Flags) {
    switch (Flags & MessageButtonsMask) {
        case 0x01:
            return {IdOk, IdCancel};
        case 0x02:
            return {IdAbort, IdRetry, IdIgnore};
        case 0x03:
            return {IdYes, IdNo, IdCancel};
        case 0x04:
            return {IdYes, IdNo};
        case 0x05:
            return {IdRetry, IdCancel};
        default:
            return {IdOk};
    }
}

int MessageDefaultButton(std::uint32_t Flags) {
    const std::vector<int> Buttons = MessageButtons(Flags);
    // For 0x104 the buttons are Yes and No and the index is 1, so No is the default.
    const std::size_t Default = (Flags & MessageDefaultMask) >> 8;
    return Buttons[Default < Buttons.size() ? Default : 0];
}

int MessageDismissButton(std::uint32_t Flags) {
    const std::vector<int> Buttons = MessageButtons(Flags);
    return std::find(Buttons.begin(), Buttons.end(), IdCancel) != Buttons.end() ? IdCancel
                                                                                : Buttons.front();
}

}  // namespace marrowgate
