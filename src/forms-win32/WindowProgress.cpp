// A progress window for long work in the Win32 wizard, with Cancel where work may stop.
#include "forms-win32/WindowProgress.h"

#include <commctrl.h>

#include "forms-win32/Win32Glue.h"

namespace marrowgate {

namespace {

constexpr ULONGLONG ShowAfterMs = 500;
constexpr ULONGLONG EventsEveryMs = 50;
constexpr const char* ProgressClass = "MarrowgateProgress";
constexpr int Width = 300, Height = 70, CancellableHeight = 100;

}  // namespace

/// The progress window's own. Without Cancel it cannot be closed (Alt+F4 included) while the
/// work goes on; with it, closing it, Esc and the button all cancel.
LRESULT CALLBACK TWindowProgress::ProgressProc(HWND Window, UINT Message, WPARAM WParam,
                                               LPARAM LParam) {
    TWindowProgress* Progress = WindowOwner<TWindowProgress>(Window, Message, LParam);
    const bool Closing = Message == WM_CLOSE ||
                         (Message == WM_SYSCOMMAND && (WParam & 0xFFF0) == SC_CLOSE) ||
                         (Message == WM_COMMAND && LOWORD(WParam) == IDCANCEL);
    if (Closing) {
        if (Progress != nullptr && Progress->Cancellable_) {
            Progress->Cancelled_ = true;
            EnableWindow(GetDlgItem(Window, IDCANCEL), FALSE);
        }
        return 0;
    }
    return DefWindowProcW(Window, Message, WParam, LParam);
}

TWindowProgress::TWindowProgress(HWND Owner, std::string Label, bool Cancellable)
    : Owner_(Owner),
      Label_(std::move(Label)),
      Started_(GetTickCount64()),
      Cancellable_(Cancellable) {}

TWindowProgress::~TWindowProgress() {
    // No window means Create never ran, so there is no font to delete and no owner to enable.
    if (Window_ == nullptr) return;
    // The owner is enabled before the window goes, so that Windows can hand activation back to it.
    if (OwnerWasEnabled_) EnableWindow(Owner_, TRUE);
    DestroyWindow(Window_);
    DeleteObject(Font_);
}

void TWindowProgress::Create() {
    RegisterWindowClass(ProgressClass, ProgressProc);
    const TLayoutScale Scale = ScreenScale();
    const DWORD Style = WS_POPUP | WS_CAPTION | WS_BORDER;
    RECT At = CentredWindowRect(Width, Cancellable_ ? CancellableHeight : Height, Style,
                                WS_EX_DLGMODALFRAME, Scale);
    RECT OwnerAt;
    if (Owner_ != nullptr && GetWindowRect(Owner_, &OwnerAt)) {  // over the window it is for
        const int Left = (OwnerAt.left + OwnerAt.right - (At.right - At.left)) / 2;
        const int Top = (OwnerAt.top + OwnerAt.bottom - (At.bottom - At.top)) / 2;
        OffsetRect(&At, Left - At.left, Top - At.top);
    }
    // Named as the window it works for.
    const std::string Title = Owner_ != nullptr ? WindowText(Owner_) : ApplicationTitle;
    Window_ = CreateWindowUtf8(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, ProgressClass,
                               Title.c_str(), Style, At, Owner_, nullptr, this);
    Font_ = CreateDesignFont(Scale);
    const TControlDesign Label{0,
                               0,
                               "STATIC",
                               Label_.c_str(),
                               WS_CHILD | WS_VISIBLE | SS_LEFT,
                               0,
                               {12, 10, Width - 24, 13}};
    CreateControl(Window_, Label, Scale, Font_);
    const TControlDesign Bar{0,
                             0,
                             PROGRESS_CLASSA,
                             "",
                             WS_CHILD | WS_VISIBLE | PBS_MARQUEE,
                             0,
                             {12, 32, Width - 24, 17}};
    Bar_ = CreateControl(Window_, Bar, Scale, Font_);
    // Once: sent again, the marquee's timer starts anew and it never moves.
    SendMessageW(Bar_, PBM_SETMARQUEE, TRUE, 0);
    HWND Cancel = nullptr;
    if (Cancellable_) {
        const TControlDesign Button{IDCANCEL,
                                    0,
                                    "BUTTON",
                                    "&Cancel",
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                                    0,
                                    {Width - 12 - 75, 60, 75, 25}};
        Cancel = CreateControl(Window_, Button, Scale, Font_);
        SetWindowLongPtrW(Cancel, GWLP_ID, IDCANCEL);
    }
    OwnerWasEnabled_ = Owner_ != nullptr && !EnableWindow(Owner_, FALSE);
    ShowWindow(Window_, SW_SHOWNORMAL);
    if (Cancel != nullptr) SetFocus(Cancel);
}

void TWindowProgress::Advance(int Done, int Total) {
    const ULONGLONG Elapsed = GetTickCount64() - Started_;
    if (Elapsed < ShowAfterMs || Elapsed - LastEvents_ < EventsEveryMs) return;
    LastEvents_ = Elapsed;
    if (Window_ == nullptr) Create();
    if (Total > 0) {
        if ((GetWindowLongPtrW(Bar_, GWL_STYLE) & PBS_MARQUEE) != 0) {
            SendMessageW(Bar_, PBM_SETMARQUEE, FALSE, 0);
            SetWindowLongPtrW(Bar_, GWL_STYLE, GetWindowLongPtrW(Bar_, GWL_STYLE) & ~PBS_MARQUEE);
        }
        SendMessageW(Bar_, PBM_SETRANGE32, 0, Total);
        SendMessageW(Bar_, PBM_SETPOS, Done, 0);
    }
    // Esc and Tab reach the Cancel button as in a dialog.
    ProcessPendingMessages(Cancellable_ ? Window_ : nullptr);
}

}  // namespace marrowgate
