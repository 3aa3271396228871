// Message boxes by kind, in Win32.
#include "forms-win32/UtilsWin.h"

#include <windows.h>

#include "platform/WindowsApi.h"
#include "wizard/FormDesign.h"

namespace marrowgate {

int ShowMessageBox(const std::string& Text, const std::string& Caption, std::uint8_t Buttons,
                   std::uint8_t Icon, std::uint8_t Modality, bool Help, std::int32_t DefaultButton,
                   std::uint32_t ExtraFlags) {
    const UINT Style = MessageBoxFlags(Buttons, Icon, Modality, Help, DefaultButton) | ExtraFlags;
    return MessageBoxW(GetActiveWindow(), platform::Widen(Text).c_str(),
                       platform::Widen(Caption).c_str(), Style);
}

int ShowMessageKind(const std::string& Text, const std::string& Caption, std::uint8_t Kind,
                    bool Alternative, bool Help, std::int32_t DefaultButton) {
    const TMessageKindCodes Codes = MessageKindCodes(Kind, Alternative);
    return ShowMessageBox(Text, Caption, Codes.Buttons, Codes.Icon, mmApplication, Help,
                          DefaultButton, 0);
}

void ShowErrorMessage(const std::string& Text) {
    ShowMessageBox(Text, ApplicationTitle, mbOk, miError, mmApplication, false, 0, 0);
}

}  // namespace marrowgate
