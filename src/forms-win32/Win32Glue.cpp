// Small Win32 helpers the windows share: texts, controls, fonts and drawing.
#include "forms-win32/Win32Glue.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>
#include <vector>

namespace marrowgate {

std::string WindowText(HWND Window) {
    // The extra character holds the terminating null, and the resize to the count actually copied
    // drops it again: "Setup" takes a buffer of 6 and ends at 5.
    std::wstring Text(static_cast<std::size_t>(GetWindowTextLengthW(Window)) + 1, L'\0');
    Text.resize(static_cast<std::size_t>(
        GetWindowTextW(Window, Text.data(), static_cast<int>(Text.size()))));
    return platform::Narrow(Text);
}

void SetText(HWND Window, const std::string& Text) {
    SetWindowTextW(Window, platform::Widen(Text).c_str());
}

HWND CreateWindowUtf8(DWORD ExStyle, const char* ClassName, const std::string& Caption, DWORD Style,
                      const RECT& At, HWND Parent, HMENU Menu, void* Param) {
    return CreateWindowExW(ExStyle, platform::Widen(ClassName).c_str(),
                           platform::Widen(Caption).c_str(), Style, At.left, At.top,
                           At.right - At.left, At.bottom - At.top, Parent, Menu,
                           GetModuleHandleW(nullptr), Param);
}

int DrawTextUtf8(HDC Context, const std::string& Text, RECT& Rect, UINT Format) {
    const std::wstring Wide = platform::Widen(Text);
    return DrawTextW(Context, Wide.c_str(), static_cast<int>(Wide.size()), &Rect, Format);
}

TLayoutScale ScreenScale() {
    const HDC Screen = GetDC(nullptr);
    const int Dpi = GetDeviceCaps(Screen, LOGPIXELSY);
    ReleaseDC(nullptr, Screen);
    // Falls back to the design's own resolution if the screen reports none.
    return TLayoutScale(Dpi > 0 ? Dpi : TLayoutScale::DesignDpi);
}

namespace {

/// The design's 8 points, in pixels at the scale.
int DesignFontPixels(const TLayoutScale& Scale) {
    // There are 72 points to the inch: at 96 dpi this is 8 * 96 / 72 = 10.67, which MulDiv rounds
    // to 11.
    return MulDiv(8, Scale.Dpi(), 72);
}

/// The height in pixels of the desktop's message font; 0 where it is not known.
int DesktopFontPixels() {
    NONCLIENTMETRICSW Metrics{};
    Metrics.cbSize = sizeof Metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof Metrics, &Metrics, 0)) return 0;
    // A font height is negative when it gives the character height, so only its size is kept.
    return std::abs(Metrics.lfMessageFont.lfHeight);
}

int FontPixels(HFONT Font) {
    LOGFONTW Description{};
    GetObjectW(Font, sizeof Description, &Description);
    return std::abs(Description.lfHeight);
}

}  // namespace

HFONT CreateDesignFont(const TLayoutScale& Scale) {
    // The larger size wins: at 96 dpi the design asks for 11 pixels, so a desktop font of 12 gives
    // 12. The minus sign below requests a character height instead of a cell height.
    const int Pixels = std::max(DesignFontPixels(Scale), DesktopFontPixels());
    return CreateFontW(-Pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
}

namespace {

// Room that a push button's frame, and a check box's box, take beside the caption.
constexpr int ButtonPadding = 8;
constexpr int CheckBoxPadding = 20;

/// Whether the caption of `Design` fits its control when the layout has the scale `Scale`.
bool CaptionFits(HDC Context, const TControlDesign& Design, const TLayoutScale& Scale) {
    const TPlace& At = Design.Place;
    // A control that takes its size from its text, or has no caption, cannot be too small; nor are
    // classes other than buttons and statics checked.
    if (At.SizedToText() || Design.Caption == nullptr || *Design.Caption == '\0') return true;
    const bool IsButton = lstrcmpiA(Design.ClassName, "BUTTON") == 0;
    const bool IsStatic = lstrcmpiA(Design.ClassName, "STATIC") == 0;
    if (!IsButton && !IsStatic) return true;
    const DWORD Kind = Design.Style & (IsButton ? BS_TYPEMASK : SS_TYPEMASK);
    // The width is the limit at which wrapped text breaks. DT_CALCRECT then sets the bottom for
    // wrapped text, or the right edge for a single line.
    RECT Needed{0, 0, Scale(At.Width), 0};
    if (IsStatic && Kind == SS_LEFT) {  // wraps: must fit its height
        DrawTextUtf8(Context, Design.Caption, Needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        return Needed.bottom <= Scale(At.Height);
    }
    if (IsButton && (Design.Style & BS_MULTILINE) != 0) {  // a check box whose caption wraps
        Needed.right -= Scale(CheckBoxPadding);
        DrawTextUtf8(Context, Design.Caption, Needed, DT_CALCRECT | DT_WORDBREAK);
        return Needed.bottom <= Scale(At.Height);
    }
    DrawTextUtf8(Context, Design.Caption, Needed, DT_CALCRECT | DT_SINGLELINE);
    const bool CheckBox = IsButton && Kind == BS_AUTOCHECKBOX;
    const int Padding = IsButton ? Scale(CheckBox ? CheckBoxPadding : ButtonPadding) : 0;
    // A push button caption 60 pixels wide needs 68 where the padding scales to 8, so it fits a
    // width of 75 but not 65.
    return Needed.right + Padding <= Scale(At.Width);
}

}  // namespace

TLayoutScale FitLayoutToCaptions(HFONT Font, const TControlDesign* Controls, std::size_t Count,
                                 const TLayoutScale& Screen) {
    const HDC Context = GetDC(nullptr);
    const HGDIOBJ Old = SelectObject(Context, Font);
    const double FontGrowth = double(FontPixels(Font)) / DesignFontPixels(Screen);
    const TLayoutScale Scale = marrowgate::FittingScale(
        Screen,
        [&](const TLayoutScale& Tried) {
            for (std::size_t I = 0; I < Count; ++I) {
                if (!CaptionFits(Context, Controls[I], Tried)) return false;
            }
            return true;
        },
        FontGrowth);
    SelectObject(Context, Old);
    ReleaseDC(nullptr, Context);
    return Scale;
}

void SizeToText(HWND Control) {
    const std::string Text = WindowText(Control);
    const HDC Context = GetDC(Control);
    const HGDIOBJ Old =
        SelectObject(Context, reinterpret_cast<HFONT>(SendMessageW(Control, WM_GETFONT, 0, 0)));
    RECT Needed{0, 0, 0, 0};
    // Empty text is measured as a space, so the control keeps the height of a line while its width
    // becomes 0.
    DrawTextUtf8(Context, Text.empty() ? " " : Text, Needed,
                 DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(Context, Old);
    ReleaseDC(Control, Context);
    SetWindowPos(Control, nullptr, 0, 0, Text.empty() ? 0 : Needed.right, Needed.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceControl(HWND Control, const TControlDesign& Design, const TLayoutScale& Scale,
                  HFONT Font) {
    const TPlace& At = Design.Place;
    SendMessageW(Control, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
    SetWindowPos(Control, nullptr, Scale(At.Left), Scale(At.Top),
                 At.SizedToText() ? 0 : Scale(At.Width), At.SizedToText() ? 0 : Scale(At.Height),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (At.SizedToText()) SizeToText(Control);
}

HWND CreateControl(HWND Parent, const TControlDesign& Design, const TLayoutScale& Scale,
                   HFONT Font) {
    const HWND Control = CreateWindowUtf8(
        Design.ExStyle, Design.ClassName, Design.Caption, Design.Style, {0, 0, 0, 0}, Parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(Design.Id)), nullptr);
    PlaceControl(Control, Design, Scale, Font);
    return Control;
}

RECT CentredWindowRect(int Width, int Height, DWORD Style, DWORD ExStyle,
                       const TLayoutScale& Scale) {
    RECT Window{0, 0, Scale(Width), Scale(Height)};
    // Adding the frame can move the left and top edges below zero, so only the resulting width and
    // height are used. An outer width of 320 in a work area from 0 to 1920 gives a left edge of
    // 800.
    AdjustWindowRectEx(&Window, Style, FALSE, ExStyle);
    RECT WorkArea;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &WorkArea, 0);
    const int OuterWidth = Window.right - Window.left, OuterHeight = Window.bottom - Window.top;
    const int Left = WorkArea.left + (WorkArea.right - WorkArea.left - OuterWidth) / 2;
    const int Top = WorkArea.top + (WorkArea.bottom - WorkArea.top - OuterHeight) / 2;
    return {Left, Top, Left + OuterWidth, Top + OuterHeight};
}

namespace {

/// Whether `Text` marks `Letter` as its mnemonic ("&Next"), without regard to case.
bool HasMnemonic(const std::string& Text, wchar_t Letter) {
    // Stopping one short of the end ignores a lone "&" there. In "A&&B&c" the pair is skipped and
    // the letter is c; the first marked letter decides.
    for (std::size_t I = 0; I + 1 < Text.size(); ++I) {
        if (Text[I] != '&') continue;
        if (Text[I + 1] == '&') {
            ++I;  // "&&" is an ampersand
            continue;
        }
        return std::towupper(static_cast<unsigned char>(Text[I + 1])) == std::towupper(Letter);
    }
    return false;
}

/// Where the focus goes for a control with a mnemonic: the control, or, for a label, the
/// control after it.
HWND MnemonicTarget(HWND Dialog, HWND Control) {
    // Longer class names are cut to 15 characters, which still cannot equal "Static".
    wchar_t Class[16];
    GetClassNameW(Control, Class, 16);
    return lstrcmpiW(Class, L"Static") == 0 ? GetNextDlgTabItem(Dialog, Control, FALSE) : Control;
}

/// The showing, enabled controls with the mnemonic `Letter`, gathered by EnumChildWindows.
struct TMnemonicSearch {
    wchar_t Letter;
    std::vector<HWND> Found;
};

BOOL CALLBACK AddIfMnemonic(HWND Control, LPARAM Data) {
    auto& Into = *reinterpret_cast<TMnemonicSearch*>(Data);
    // IsWindowVisible also looks at the parents, so controls inside a hidden page do not count.
    if (IsWindowVisible(Control) && IsWindowEnabled(Control) &&
        HasMnemonic(WindowText(Control), Into.Letter)) {
        Into.Found.push_back(Control);
    }
    return TRUE;
}

/// Moves the focus on to the next showing control that shares the mnemonic `Letter` with
/// another, the page's own before the window's buttons, from the one that has it (to the first
/// where none has it). False, and nothing done, when fewer than two controls have it.
bool CycleSharedMnemonic(HWND Dialog, wchar_t Letter) {
    TMnemonicSearch Search{Letter, {}};
    EnumChildWindows(Dialog, AddIfMnemonic, reinterpret_cast<LPARAM>(&Search));
    if (Search.Found.size() < 2) return false;
    std::stable_partition(Search.Found.begin(), Search.Found.end(),
                          [Dialog](HWND Found) { return GetParent(Found) != Dialog; });
    std::size_t Next = 0;
    const HWND Focus = GetFocus();
    for (std::size_t I = 0; I < Search.Found.size(); ++I) {
        if (MnemonicTarget(Dialog, Search.Found[I]) == Focus) Next = (I + 1) % Search.Found.size();
    }
    SetFocus(MnemonicTarget(Dialog, Search.Found[Next]));
    return true;
}

}  // namespace

void DispatchDialogMessage(MSG& Message, HWND Dialog) {
    if (Dialog != nullptr && Message.message == WM_SYSCHAR &&
        CycleSharedMnemonic(Dialog, static_cast<wchar_t>(Message.wParam))) {
        SendMessageW(Dialog, FocusMovedMessage, 0, 0);
        return;
    }
    if (Dialog != nullptr && IsDialogMessageW(Dialog, &Message)) {
        if (Message.message == WM_KEYDOWN || Message.message == WM_SYSCHAR)
            SendMessageW(Dialog, FocusMovedMessage, 0, 0);
        return;
    }
    TranslateMessage(&Message);
    DispatchMessageW(&Message);
}

void ProcessPendingMessages(HWND Dialog) {
    MSG Message;
    while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
        if (Message.message == WM_QUIT) {
            // Removing WM_QUIT from the queue consumes it, so it is posted again and draining
            // stops.
            PostQuitMessage(static_cast<int>(Message.wParam));  // for the loop that waits for it
            return;
        }
        DispatchDialogMessage(Message, Dialog);
    }
}

}  // namespace marrowgate

namespace marrowgate {

void RegisterWindowClass(const char* ClassName, WNDPROC Procedure) {
    const std::wstring Name = platform::Widen(ClassName);
    WNDCLASSEXW Class{};
    // A name already registered keeps its first procedure, so callers may ask again each time they
    // create a window.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), Name.c_str(), &Class)) return;
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = Procedure;
    Class.hInstance = GetModuleHandleW(nullptr);
    Class.hIcon = LoadIconW(Class.hInstance, MAKEINTRESOURCEW(1));
    Class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // Windows takes a system colour in place of a brush only as its index plus one.
    Class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    Class.lpszClassName = Name.c_str();
    RegisterClassExW(&Class);
}

}  // namespace marrowgate
