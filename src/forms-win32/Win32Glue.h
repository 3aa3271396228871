// Small Win32 helpers the windows share: texts, controls, fonts and drawing.
#pragma once

#include <windows.h>

#include <cstddef>
#include <exception>
#include <string>

#include "forms-win32/UtilsWin.h"
#include "platform/WindowsApi.h"
#include "wizard/FormDesign.h"
#include "wizard/LayoutScale.h"

namespace marrowgate {

// The program's text is UTF-8 and every window is a wide one: what Windows can show reaches it
// whole, whatever the user's code page (a package named in Cyrillic, say).

/// A window's text.
std::string WindowText(HWND Window);

/// Creates a window of the class `ClassName` with the caption `Caption`, as CreateWindowEx does.
HWND CreateWindowUtf8(DWORD ExStyle, const char* ClassName, const std::string& Caption, DWORD Style,
                      const RECT& At, HWND Parent, HMENU Menu, void* Param);

/// Draws or measures text, as DrawText does.
int DrawTextUtf8(HDC Context, const std::string& Text, RECT& Rect, UINT Format);

/// The scale of the screen the program runs on, by its dots per inch.
TLayoutScale ScreenScale();

/// The design's font, "MS Sans Serif" 8 pt, at the screen's scale, or at the size of the
/// desktop's message font where that is larger (the layout then grows to fit it). Owned by the
/// caller.
HFONT CreateDesignFont(const TLayoutScale& Scale);

/// One control of a window, as its design gives it.
struct TControlDesign {
    int Id;
    /// The control's parent: 0 for the window itself, else the identifier of a control above.
    int Parent;
    const char* ClassName;
    const char* Caption;
    DWORD Style;
    DWORD ExStyle;
    TPlace Place;
};

/// Puts the control of `Design` at its place at `Scale`, with `Font` (a control sized to its
/// text as large as its caption needs).
void PlaceControl(HWND Control, const TControlDesign& Design, const TLayoutScale& Scale,
                  HFONT Font);

/// Creates the control at its scaled place with the font. A control sized to its text is made
/// as large as its caption needs.
HWND CreateControl(HWND Parent, const TControlDesign& Design, const TLayoutScale& Scale,
                   HFONT Font);

/// The scale, at least `Screen`, at which every caption of `Controls` fits its control in
/// `Font`.
template <std::size_t Count>
TLayoutScale FitLayoutToCaptions(HFONT Font, const TControlDesign (&Controls)[Count],
                                 const TLayoutScale& Screen);
TLayoutScale FitLayoutToCaptions(HFONT Font, const TControlDesign* Controls, std::size_t Count,
                                 const TLayoutScale& Screen);

/// Gives a control the size its text needs in its font.
void SizeToText(HWND Control);

template <std::size_t Count>
TLayoutScale FitLayoutToCaptions(HFONT Font, const TControlDesign (&Controls)[Count],
                                 const TLayoutScale& Screen) {
    return FitLayoutToCaptions(Font, Controls, Count, Screen);
}

/// Sets a window's text.
void SetText(HWND Window, const std::string& Text);

/// The client rectangle `Width` x `Height` (scaled) of a window of these styles, centred in
/// the work area of the screen: where to create it.
RECT CentredWindowRect(int Width, int Height, DWORD Style, DWORD ExStyle,
                       const TLayoutScale& Scale);

/// Runs a window's handler. No exception may cross a window procedure, so this is the one
/// place where an error that escapes a handler reaches the user: the standard error display.
template <typename Handler>
void Guarded(Handler&& Run) {
    try {
        Run();
    } catch (const std::exception& Error) {
        ShowErrorMessage(Error.what());
    }
}

/// Sent to a dialog once its navigation has handled a key: the focus may have moved, and the
/// system's navigation takes the default look off every button when it moves onto a control
/// that is not one. Its window gives the look back to the button Enter presses.
inline constexpr UINT FocusMovedMessage = WM_APP + 1;

/// Hands a message to the dialog navigation of `Dialog` (Tab, Enter, Esc, accelerators) or,
/// when it is not for that, to its window. Where two showing controls share a mnemonic letter,
/// Alt and the letter move the focus from one to the next (the showing page's own first), as
/// Windows does: it never presses a button.
void DispatchDialogMessage(MSG& Message, HWND Dialog);

/// Handles every queued message, then returns. For tests and progress windows.
void ProcessPendingMessages(HWND Dialog);

}  // namespace marrowgate

namespace marrowgate {

/// Registers a window class of the program once: button-face background, arrow cursor, the
/// program's icon.
void RegisterWindowClass(const char* ClassName, WNDPROC Procedure);

/// The object a window of the program's own classes belongs to, as given to CreateWindowEx;
/// stored when the window is created (WM_NCCREATE), nothing before.
template <typename Owner>
Owner* WindowOwner(HWND Window, UINT Message, LPARAM LParam) {
    if (Message == WM_NCCREATE) {
        const auto* Create = reinterpret_cast<const CREATESTRUCTW*>(LParam);
        SetWindowLongPtrW(Window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(Create->lpCreateParams));
    }
    return reinterpret_cast<Owner*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
}

}  // namespace marrowgate
