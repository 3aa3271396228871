// Message boxes by kind, in Win32.
#include "forms-win32/UtilsWin.h"

#include <windows.h>

#include "platform/WindowsApi.h"
#include "wizard/FormDesign.h"

namespace marrowgate {

namespace {

/// Makes `Window` the active one and draws its caption so: a window that took the focus while
/// it was hidden is active, yet drawn inactive once shown.
void Activate(HWND Window) {
    SetForegroundWindow(Window);
    SendMessageW(Window, WM_NCACTIVATE, TRUE, 0);
}

/// Makes a message box shown on its own the active window once it is up: the system gives it
/// the focus while it is still hidden, and it would be drawn as an inactive window.
LRESULT CALLBACK BringShownBoxToFront(int Code, WPARAM WParam, LPARAM LParam) {
    const auto& Message = *reinterpret_cast<const CWPRETSTRUCT*>(LParam);
    if (Code == HC_ACTION && Message.message == WM_WINDOWPOSCHANGED &&
        (reinterpret_cast<const WINDOWPOS*>(Message.lParam)->flags & SWP_SHOWWINDOW) != 0 &&
        GetParent(Message.hwnd) == nullptr)
        Activate(Message.hwnd);
    return CallNextHookEx(nullptr, Code, WParam, LParam);
}

}  // namespace

int ShowMessageBox(const std::string& Text, const std::string& Caption, std::uint8_t Buttons,
                   std::uint8_t Icon, std::uint8_t Modality, bool Help, std::int32_t DefaultButton,
                   std::uint32_t ExtraFlags) {
    UINT Style = MessageBoxFlags(Buttons, Icon, Modality, Help, DefaultButton) | ExtraFlags;
    // Before the window is shown (a warning at start-up) the box stands alone, and comes to the
    // front as the program's first window: owned by the hidden window it would open inactive.
    HWND Owner = GetActiveWindow();
    HHOOK Hook = nullptr;
    if (Owner == nullptr || !IsWindowVisible(Owner)) {
        Owner = nullptr;
        Style |= MB_SETFOREGROUND;
        Hook = SetWindowsHookExW(WH_CALLWNDPROCRET, BringShownBoxToFront, nullptr,
                                 GetCurrentThreadId());
    }
    const int Answer =
        MessageBoxW(Owner, platform::Widen(Text).c_str(), platform::Widen(Caption).c_str(), Style);
    if (Hook != nullptr) UnhookWindowsHookEx(Hook);
    return Answer;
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
