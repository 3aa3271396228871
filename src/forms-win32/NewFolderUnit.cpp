// The Win32 new-folder dialog.
#include "forms-win32/NewFolderUnit.h"

#include "forms-win32/ControlIds.h"

namespace marrowgate {

namespace {

constexpr DWORD Child = WS_CHILD | WS_VISIBLE;
constexpr DWORD DialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD DialogExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

// Controls are created in this order, which is also the Tab order: input box, OK, Cancel. OK
// starts disabled to match the empty input box.
const TControlDesign Controls[] = {
    // As wide as there is room before the input box, so that the layout grows to fit it.
    {IdNewFolderLabel1,
     0,
     "STATIC",
     NewFolderDesign::Label1Caption,
     Child | SS_LEFTNOWORDWRAP,
     0,
     {NewFolderDesign::Label1.Left, NewFolderDesign::Label1.Top,
      NewFolderDesign::InputBox.Left - 2 - NewFolderDesign::Label1.Left, 13}},
    {IdNewFolderBevel1, 0, "STATIC", "", Child | SS_ETCHEDHORZ, 0, NewFolderDesign::Bevel1},
    {IdInputBox, 0, "EDIT", "", Child | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
     NewFolderDesign::InputBox},
    {IdNewFolderOK, 0, "BUTTON", NewFolderDesign::OKCaption,
     Child | WS_TABSTOP | BS_DEFPUSHBUTTON | WS_DISABLED, 0, NewFolderDesign::ButtonOK},
    {IdNewFolderCancel, 0, "BUTTON", NewFolderDesign::CancelCaption,
     Child | WS_TABSTOP | BS_PUSHBUTTON, 0, NewFolderDesign::ButtonCancel},
};

}  // namespace

TNewFolderForm::TNewFolderForm()
    : Font_(CreateDesignFont(ScreenScale())),
      Scale_(FitLayoutToCaptions(Font_, Controls, ScreenScale())) {
    RegisterWindowClass(NewFolderFormClass, WindowProc);
    const RECT At = CentredWindowRect(NewFolderDesign::ClientWidth, NewFolderDesign::ClientHeight,
                                      DialogStyle, DialogExStyle, Scale_);
    Window_ = CreateWindowUtf8(DialogExStyle, NewFolderFormClass, NewFolderDesign::Caption,
                               DialogStyle, At, nullptr, nullptr, this);
    for (const TControlDesign& Design : Controls)
        CreateControl(Window_, Design, Scale_, Font_);
    InputBox_ = GetDlgItem(Window_, IdInputBox);
    ButtonOK_ = GetDlgItem(Window_, IdNewFolderOK);
    Focus_ = InputBox_;
}

TNewFolderForm::~TNewFolderForm() {
    // Destroying the window takes its child controls with it, so nothing still draws with the font
    // when it is deleted.
    DestroyWindow(Window_);
    DeleteObject(Font_);
}

std::optional<std::string> TNewFolderForm::Execute(HWND Owner) {
    // The window was created without an owner; setting one here keeps the dialog above the window
    // that asked.
    SetWindowLongPtrW(Window_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(Owner));
    // EnableWindow returns nonzero when the window was already disabled. An owner found disabled
    // is therefore left disabled afterwards.
    const bool OwnerWasEnabled = Owner != nullptr && !EnableWindow(Owner, FALSE);
    ShowWindow(Window_, SW_SHOW);
    SetFocus(Focus_);
    Running_ = true;
    Confirmed_ = false;
    MSG Message;
    while (Running_) {
        const BOOL Got = GetMessageW(&Message, nullptr, 0, 0);
        // Zero means WM_QUIT and -1 an error; both leave Confirmed_ false, so the caller gets no
        // name.
        if (Got <= 0) {
            if (Got == 0) PostQuitMessage(static_cast<int>(Message.wParam));  // for the outer loop
            break;
        }
        DispatchDialogMessage(Message, Window_);
    }
    if (OwnerWasEnabled) EnableWindow(Owner, TRUE);
    if (Owner != nullptr) SetActiveWindow(Owner);
    if (!Confirmed_) return std::nullopt;
    return WindowText(InputBox_);
}

void TNewFolderForm::InputBoxChange() {
    // Any text counts, so a single space (length 1) enables OK.
    EnableWindow(ButtonOK_, GetWindowTextLengthW(InputBox_) > 0);
}

void TNewFolderForm::Finish(bool Confirmed) {
    // A close or button message that arrives outside Execute changes nothing.
    if (!Running_) return;
    Confirmed_ = Confirmed;
    Running_ = false;
    // Read before hiding, since hiding the window takes the focus away from its controls.
    Focus_ = GetFocus();
    if (!IsChild(Window_, Focus_)) Focus_ = InputBox_;
    ShowWindow(Window_, SW_HIDE);
}

LRESULT CALLBACK TNewFolderForm::WindowProc(HWND Window, UINT Message, WPARAM WParam,
                                            LPARAM LParam) {
    TNewFolderForm* Form = WindowOwner<TNewFolderForm>(Window, Message, LParam);
    // Until CreateWindowUtf8 returns, Window_ is null and HandleMessage could not pass messages
    // on, so those sent during creation get the default handling.
    if (Form == nullptr || Form->Window_ == nullptr) {
        return DefWindowProcW(Window, Message, WParam, LParam);
    }
    return Form->HandleMessage(Message, WParam, LParam);
}

LRESULT TNewFolderForm::HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam) {
    switch (Message) {
        case WM_COMMAND:
            switch (LOWORD(WParam)) {
                case IdInputBox:
                    if (HIWORD(WParam) == EN_CHANGE) InputBoxChange();
                    return 0;
                case IdNewFolderOK:  // also Enter, which must do nothing while OK is disabled
                    if (IsWindowEnabled(ButtonOK_)) Finish(true);
                    return 0;
                case IdNewFolderCancel:  // also Esc
                    Finish(false);
                    return 0;
            }
            break;
        // IsDialogMessageW asks this to learn which button Enter presses; a window that is not a
        // real dialog has to answer for itself.
        case DM_GETDEFID:
            return MAKELRESULT(IdNewFolderOK, DC_HASDEFID);
        case WM_CLOSE:
            Finish(false);
            return 0;
    }
    return DefWindowProcW(Window_, Message, WParam, LParam);
}

}  // namespace marrowgate
