// The Win32 wizard window: a thin view that draws what the wizard's rules decide.
#include "forms-win32/MainUnit.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>

#include "forms-win32/Accessibility.h"
#include "forms-win32/ControlIds.h"
#include "forms-win32/NewFolderUnit.h"
#include "forms-win32/UtilsWin.h"
#include "forms-win32/WindowProgress.h"
#include "wizard/CalculatorScreen.h"

namespace marrowgate {

namespace {

constexpr const char* PageClass = "MarrowgatePage";
constexpr DWORD WindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD WindowExStyle = WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
constexpr DWORD Child = WS_CHILD | WS_VISIBLE;
constexpr DWORD Sibling = Child | WS_CLIPSIBLINGS;
constexpr DWORD Page = WS_CHILD | WS_CLIPCHILDREN;
constexpr DWORD Label = Child | SS_LEFT | SS_NOPREFIX;
constexpr DWORD LineLabel = Child | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
constexpr DWORD Centred = Sibling | SS_CENTER | SS_NOPREFIX;
// Push buttons tell when they gain and lose the focus: the default look follows the focus.
constexpr DWORD Button = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY;
constexpr DWORD FolderList = Child | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                             LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
constexpr DWORD DriveBox = Child | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
// The send controls are shown on the transfer page only, where a link program is found.
constexpr DWORD ChoiceBox = WS_CHILD | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD ChoiceLabel = WS_CHILD | WS_CLIPSIBLINGS | SS_LEFTNOWORDWRAP;
constexpr DWORD VariableList = Child | WS_TABSTOP | WS_VSCROLL | LBS_SORT | LBS_NOINTEGRALHEIGHT;
constexpr DWORD Sunken = WS_EX_CLIENTEDGE;
constexpr TPlace FullPage{0, 0, MainDesign::PageController.Width,
                          MainDesign::PageController.Height};
// A drop-down list is created as tall as it is when open.
constexpr int DriveListHeight = 160;
/// Posted or sent when the focus moved: the default-button look follows it.
constexpr UINT DefaultLookMessage = FocusMovedMessage;
constexpr int PushButtons[] = {IdButtonBack,    IdButtonNext,      IdButtonCancel,
                               IdButtonOpenZip, IdButtonNewFolder, IdButtonIndex};
constexpr int LinkChoiceBoxes[] = {IdCableBox, IdPortBox, IdCalculatorBox};
constexpr int DropDownBoxes[] = {IdSourceDriveBox, IdDestinationDriveBox, IdCableBox,
                                 IdPortBox,        IdCalculatorBox,       IdModelBox};

/// Every control in creation order, which is also the tab order: the notebook and its pages
/// first, as the design's tab order has it.
const TControlDesign Controls[] = {
    {IdPageController, 0, PageClass, "", Sibling | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
     MainDesign::PageController},

    {IdPage0, IdPageController, PageClass, "", Page | WS_VISIBLE, WS_EX_CONTROLPARENT, FullPage},
    {IdLabel4, IdPage0, "STATIC", PageDesign::Label4Caption, LineLabel, 0, PageDesign::Label4},
    {IdLabel5, IdPage0, "STATIC", PageDesign::Label5Caption, Label, 0, PageDesign::Label5},
    {IdSourceFolderList, IdPage0, "LISTBOX", "", FolderList, Sunken, PageDesign::SourceFolderList},
    {IdButtonOpenZip, IdPage0, "BUTTON", PageDesign::OpenZipCaption, Button, 0,
     PageDesign::ButtonOpenZip},
    {IdSourceDriveBox, IdPage0, WC_COMBOBOXA, "", DriveBox, 0, PageDesign::SourceDriveBox},

    {IdPage1, IdPageController, PageClass, "", Page, WS_EX_CONTROLPARENT, FullPage},
    {IdLabel7, IdPage1, "STATIC", PageDesign::Label7Caption, Label, 0, PageDesign::Label7},
    {IdDestinationFolderList, IdPage1, "LISTBOX", "", FolderList, Sunken,
     PageDesign::DestinationFolderList},
    {IdButtonNewFolder, IdPage1, "BUTTON", PageDesign::NewFolderCaption, Button, 0,
     PageDesign::ButtonNewFolder},
    {IdDestinationDriveBox, IdPage1, WC_COMBOBOXA, "", DriveBox, 0,
     PageDesign::DestinationDriveBox},

    {IdPage2, IdPageController, PageClass, "", Page, WS_EX_CONTROLPARENT, FullPage},
    {IdLabel6, IdPage2, "STATIC", PageDesign::Label6Caption, Label, 0, PageDesign::Label6},
    {IdPackageListBox, IdPage2, WC_LISTVIEWA, "",
     Child | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_NOSORTHEADER, Sunken,
     PageDesign::PackageListBox},
    {IdButtonIndex, IdPage2, "BUTTON", PageDesign::IndexCaption, Button | WS_DISABLED, 0,
     PageDesign::ButtonIndex},
    {IdLabelTotal, IdPage2, "STATIC", "", LineLabel, 0, PageDesign::LabelTotal},
    {IdLabelAdditional, IdPage2, "STATIC", "", LineLabel, 0, PageDesign::LabelAdditional},
    // Shown where the distribution serves more than one model; after the list in tab order.
    {IdLabelModel, IdPage2, "STATIC", CalculatorLabelCaption, ChoiceLabel, 0,
     PageDesign::LabelModel},
    {IdModelBox, IdPage2, WC_COMBOBOXA, "", ChoiceBox, 0, PageDesign::ModelBox},

    {IdPage3, IdPageController, PageClass, "", Page, WS_EX_CONTROLPARENT, FullPage},
    {IdLabel8, IdPage3, "STATIC", PageDesign::Label8Caption, Label, 0, PageDesign::Label8},
    {IdReinstallBox, IdPage3, "BUTTON", PageDesign::ReinstallCaption,
     Child | WS_TABSTOP | BS_AUTOCHECKBOX, 0, PageDesign::ReinstallBox},
    {IdLabel9, IdPage3, "STATIC", PageDesign::Label9Caption, Label, 0, PageDesign::Label9},
    {IdDeleteBox, IdPage3, "LISTBOX", "", VariableList, Sunken, PageDesign::DeleteBox},
    {IdLabel10, IdPage3, "STATIC", PageDesign::Label10Caption, LineLabel, 0, PageDesign::Label10},
    {IdNoArchiveBox, IdPage3, "LISTBOX", "", VariableList, Sunken, PageDesign::NoArchiveBox},

    {IdPanel1, 0, "STATIC", "", Sibling | WS_BORDER | SS_WHITERECT | WS_CLIPCHILDREN, 0,
     MainDesign::Panel1},
    {IdImage1, IdPanel1, "STATIC", "", Child | SS_BITMAP, 0, MainDesign::Image1},
    {IdBevel1, 0, "STATIC", "", Sibling | SS_ETCHEDHORZ, 0, MainDesign::Bevel1},
    {IdBevel2, 0, "STATIC", "", Sibling | SS_ETCHEDVERT, 0, MainDesign::Bevel2},
    {IdLabel1, 0, "STATIC", MainDesign::Label1Caption, Centred, 0, MainDesign::Label1},
    {IdLabel2, 0, "STATIC", MainDesign::Label2Caption, Centred, 0, MainDesign::Label2},
    {IdLabel3, 0, "STATIC", MainDesign::Label3Caption, Centred, 0, MainDesign::Label3},
    {IdSendBox, 0, "BUTTON", SendCaption,
     WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | BS_AUTOCHECKBOX | BS_MULTILINE, 0,
     MainDesign::SendBox},
    // Each box after its label, which names it to screen readers and whose letter reaches it.
    {IdLabelCable, 0, "STATIC", CableLabelCaption, ChoiceLabel, 0, MainDesign::LabelCable},
    {IdCableBox, 0, WC_COMBOBOXA, "", ChoiceBox, 0, MainDesign::CableBox},
    {IdLabelPort, 0, "STATIC", PortLabelCaption, ChoiceLabel, 0, MainDesign::LabelPort},
    {IdPortBox, 0, WC_COMBOBOXA, "", ChoiceBox, 0, MainDesign::PortBox},
    {IdLabelCalculator, 0, "STATIC", CalculatorLabelCaption, ChoiceLabel, 0,
     MainDesign::LabelCalculator},
    {IdCalculatorBox, 0, WC_COMBOBOXA, "", ChoiceBox, 0, MainDesign::CalculatorBox},
    // What is plugged in: one line, its end cut off with "..." where it is longer.
    {IdLabelFound, 0, "STATIC", "", WS_CHILD | WS_CLIPSIBLINGS | SS_NOPREFIX | SS_ENDELLIPSIS, 0,
     MainDesign::LabelFound},
    {IdButtonBack, 0, "BUTTON", MainDesign::BackCaption, Button | WS_CLIPSIBLINGS | WS_DISABLED, 0,
     MainDesign::ButtonBack},
    {IdButtonNext, 0, "BUTTON", MainDesign::NextCaption,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | BS_DEFPUSHBUTTON | BS_NOTIFY, 0,
     MainDesign::ButtonNext},
    {IdButtonCancel, 0, "BUTTON", MainDesign::CancelCaption, Button | WS_CLIPSIBLINGS, 0,
     MainDesign::ButtonCancel},
};

/// A page or the notebook: it holds controls and passes what they report to the window.
LRESULT CALLBACK PageProc(HWND Page, UINT Message, WPARAM WParam, LPARAM LParam) {
    // Controls report to their direct parent, which is a page and not the window. GA_ROOT climbs
    // from the page over the notebook to the window, and the window's answer goes back to the
    // control.
    switch (Message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_DRAWITEM:
            return SendMessageW(GetAncestor(Page, GA_ROOT), Message, WParam, LParam);
    }
    return DefWindowProcW(Page, Message, WParam, LParam);
}

/// The calculator's screen at the screen's scale: a two-colour bitmap, white and black.
HBITMAP CreateCalculatorBitmap(const TLayoutScale& Scale) {
    const int Width = Scale(CalculatorPictureWidth), Height = Scale(CalculatorPictureHeight);
    // BITMAPINFO itself has room for one colour, while a bitmap with one bit per pixel needs two.
    struct {
        BITMAPINFOHEADER Header;
        RGBQUAD Colours[2];
    } Info{};
    Info.Header.biSize = sizeof Info.Header;
    Info.Header.biWidth = Width;
    Info.Header.biHeight = -Height;  // from the top row down
    Info.Header.biPlanes = 1;
    Info.Header.biBitCount = 1;
    Info.Header.biCompression = BI_RGB;
    // Entry 1 keeps its zeros, which is black. The section's bits start as zero, so the picture
    // begins all white and only the black pixels have to be set.
    Info.Colours[0] = {255, 255, 255, 0};
    void* Bits = nullptr;
    const HBITMAP Bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&Info),
                                            DIB_RGB_COLORS, &Bits, nullptr, 0);
    if (Bitmap == nullptr) return nullptr;
    const std::vector<std::uint8_t> Pixels = CalculatorScreenPixels();
    // Bitmap rows are padded to whole groups of four bytes: a width of 100 pixels gives 131 / 32 =
    // 4 groups, so 16 bytes.
    const int Stride = (Width + 31) / 32 * 4;
    auto* Rows = static_cast<std::uint8_t*>(Bits);
    for (int Y = 0; Y < Height; ++Y) {
        for (int X = 0; X < Width; ++X) {
            // Each target pixel takes the source pixel it falls on. With the picture doubled in
            // size, X 4 and X 5 both read source column 2.
            const int SourceX = X * CalculatorPictureWidth / Width;
            const int SourceY = Y * CalculatorPictureHeight / Height;
            if (Pixels[static_cast<std::size_t>(SourceY * CalculatorPictureWidth + SourceX)] != 0) {
                // The leftmost pixel of a byte is its highest bit: X 10 is in byte 1, with the
                // mask 0x80 >> 2 = 0x20.
                Rows[Y * Stride + X / 8] |= static_cast<std::uint8_t>(0x80 >> (X % 8));
            }
        }
    }
    return Bitmap;
}

/// Replaces a list box's items in one batch; the list box sorts them itself.
void FillListBox(HWND ListBox, const std::vector<std::string>& Items) {
    // With drawing off, a long list does not flicker or repaint for each item. It has to be turned
    // on again before the InvalidateRect below can have an effect.
    SendMessageW(ListBox, WM_SETREDRAW, FALSE, 0);
    SendMessageW(ListBox, LB_RESETCONTENT, 0, 0);
    for (const std::string& Item : Items)
        SendMessageW(ListBox, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(platform::Widen(Item).c_str()));
    SendMessageW(ListBox, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(ListBox, nullptr, TRUE);
}

void AddItem(HWND ComboBox, const std::string& Text) {
    SendMessageW(ComboBox, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(platform::Widen(Text).c_str()));
}

/// Offers `Models` in `Box` by their captions, `Chosen` chosen; the box keeps its items while
/// they stay the same, so that an open drop-down is not closed under the user.
void ShowModels(HWND Box, const std::vector<TModel>& Models, TModel Chosen) {
    const int Count = int(SendMessageW(Box, CB_GETCOUNT, 0, 0));
    bool Same = Count == int(Models.size());
    for (int I = 0; Same && I < Count; ++I)
        Same = SendMessageW(Box, CB_GETITEMDATA, I, 0) == Models[std::size_t(I)];
    if (!Same) {
        SendMessageW(Box, CB_RESETCONTENT, 0, 0);
        for (std::size_t I = 0; I < Models.size(); ++I) {
            AddItem(Box, ModelCaption(Models[I]));
            SendMessageW(Box, CB_SETITEMDATA, I, Models[I]);
        }
    }
    const auto At = std::find(Models.begin(), Models.end(), Chosen);
    SendMessageW(Box, CB_SETCURSEL, At == Models.end() ? 0 : At - Models.begin(), 0);
}

/// The model `Box` shows chosen (a TI-89 when it offers none).
TModel ModelShown(HWND Box) {
    const LRESULT Chosen = SendMessageW(Box, CB_GETCURSEL, 0, 0);
    if (Chosen == CB_ERR) return mdTi89;
    return static_cast<TModel>(SendMessageW(Box, CB_GETITEMDATA, Chosen, 0));
}

void AddColumn(HWND List, int Index, const char* Caption, int Width, int Format) {
    // The column structure wants a pointer to writable text, so the wide text is held in a
    // variable that lives until the message has been handled.
    std::wstring Text = platform::Widen(Caption);
    LVCOLUMNW Column{};
    Column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    Column.fmt = Format;
    Column.cx = Width;
    Column.pszText = Text.data();
    SendMessageW(List, LVM_INSERTCOLUMNW, Index, reinterpret_cast<LPARAM>(&Column));
}

}  // namespace

bool OpenInNotepad(const std::string& Path) {
    // The quotes keep a path with spaces together as one argument.
    const std::wstring Argument = platform::Widen("\"" + Path + "\"");
    const HINSTANCE Result = ShellExecuteW(nullptr, nullptr, L"Notepad.exe", Argument.c_str(),
                                           nullptr, SW_SHOWMAXIMIZED);
    // ShellExecuteW reports success with a value above 32 and errors with smaller ones. Success
    // means that Notepad was started, not that it could read the file.
    return reinterpret_cast<INT_PTR>(Result) > 32;
}

TMainForm::TMainForm(platform::TFileSystem& Files, platform::TRegistry& Registry,
                     char DecimalSeparator, TMachine Machine)
    : DocumentOpener(OpenInNotepad),
      Font_(CreateDesignFont(ScreenScale())),
      Scale_(FitLayoutToCaptions(Font_, Controls, ScreenScale())),
      Picture_(CreateCalculatorBitmap(Scale_)),
      Wizard_(*this, Files, Registry, DecimalSeparator, std::move(Machine)),
      MarkedCopies_(Files) {
    RegisterWindowClass(MainFormClass, WindowProc);
    RegisterWindowClass(PageClass, PageProc);
    const RECT At = CentredWindowRect(MainDesign::ClientWidth, MainDesign::ClientHeight,
                                      WindowStyle, WindowExStyle, Scale_);
    Window_ = CreateWindowUtf8(WindowExStyle, MainFormClass, MainDesign::Caption, WindowStyle, At,
                               nullptr, nullptr, this);
    CreateControls();
    Wizard_.FormCreate();
}

TMainForm::~TMainForm() {
    // The window goes first, as its controls still use the font and the picture. Messages sent
    // while it is being destroyed can still reach HandleMessage, which works because the members
    // outlive the body of the destructor.
    DestroyWindow(Window_);
    DeleteObject(Font_);
    DeleteObject(Picture_);
}

void TMainForm::CreateControls() {
    for (const TControlDesign& Design : Controls) {
        const HWND Parent = Design.Parent == 0 ? Window_ : Controls_.at(Design.Parent);
        Controls_[Design.Id] = CreateControl(Parent, Design, Scale_, Font_);
    }
    SendMessageW(Control(IdImage1), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(Picture_));

    SourceFolderList_ = std::make_unique<TFolderListBox>(
        Control(IdSourceFolderList), Wizard_.Folder(TFolderSide::Source), Scale_);
    DestinationFolderList_ = std::make_unique<TFolderListBox>(
        Control(IdDestinationFolderList), Wizard_.Folder(TFolderSide::Destination), Scale_);
    SourceDriveBox_ = std::make_unique<TDriveComboBox>(Control(IdSourceDriveBox));
    DestinationDriveBox_ = std::make_unique<TDriveComboBox>(Control(IdDestinationDriveBox));
    for (TFolderSide Side : {TFolderSide::Source, TFolderSide::Destination})
        DriveBox(Side).SelectDriveOf(Wizard_.Folder(Side).Directory());
    for (const char* Cable : LinkCables)
        AddItem(Control(IdCableBox), Cable);
    for (int Port = 1; Port <= LinkPortCount; ++Port)
        AddItem(Control(IdPortBox), PortCaption(Port));

    const HWND List = Control(IdPackageListBox);
    ListView_SetExtendedListViewStyle(List, LVS_EX_CHECKBOXES);
    AddColumn(List, 0, PageDesign::NameColumn, Scale_(PageDesign::NameColumnWidth), LVCFMT_LEFT);
    AddColumn(List, 1, PageDesign::SizeColumn, Scale_(PageDesign::SizeColumnWidth), LVCFMT_RIGHT);
    ApplyScale();
    NameControlsForScreenReaders();
}

void TMainForm::ApplyScale() {
    // A drop-down list is made as tall as it is when open.
    for (const int Id : DropDownBoxes) {
        RECT At{};
        GetWindowRect(Control(Id), &At);
        SetWindowPos(Control(Id), nullptr, 0, 0, At.right - At.left, Scale_(DriveListHeight),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (int Id : {IdDeleteBox, IdNoArchiveBox})
        SendMessageW(Control(Id), LB_SETITEMHEIGHT, 0, Scale_(PageDesign::VariableItemHeight));
    ListView_SetColumnWidth(Control(IdPackageListBox), 0, Scale_(PageDesign::NameColumnWidth));
    ListView_SetColumnWidth(Control(IdPackageListBox), 1, Scale_(PageDesign::SizeColumnWidth));
    SourceFolderList_->SetScale(Scale_);
    DestinationFolderList_->SetScale(Scale_);
}

void TMainForm::Rescale(int Dpi, const RECT& Suggested) {
    const HFONT OldFont = Font_;
    const HBITMAP OldPicture = Picture_;
    Font_ = CreateDesignFont(TLayoutScale(Dpi));
    Scale_ = FitLayoutToCaptions(Font_, Controls, TLayoutScale(Dpi));
    Picture_ = CreateCalculatorBitmap(Scale_);
    for (const TControlDesign& Design : Controls)
        PlaceControl(Control(Design.Id), Design, Scale_, Font_);
    SendMessageW(Control(IdImage1), STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(Picture_));
    DeleteObject(OldFont);
    DeleteObject(OldPicture);
    ApplyScale();
    PlacePages();
    ShowModelChoice(Wizard_.ModelChoiceLook());
    RECT Window{0, 0, Scale_(MainDesign::ClientWidth), Scale_(MainDesign::ClientHeight)};
    AdjustWindowRectEx(&Window, WindowStyle, FALSE, WindowExStyle);
    SetWindowPos(Window_, nullptr, Suggested.left, Suggested.top, Window.right - Window.left,
                 Window.bottom - Window.top, SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(Window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TMainForm::NameControlsForScreenReaders() {
    // Buttons without the arrows and dots that decorate them ("<<  &Back" is "Back").
    for (const int Id : PushButtons) {
        const HWND Button = Control(Id);
        NameForScreenReaders(
            Button, {[Button] { return AccessibleCaption(WindowText(Button)); }, nullptr, nullptr});
    }
    // Lists and boxes by the label before them, as their caption; a folder list by a short
    // name, the paragraph before it its description; a drive box not by the drive it shows.
    for (const int Id :
         {IdDeleteBox, IdNoArchiveBox, IdCableBox, IdPortBox, IdCalculatorBox, IdModelBox}) {
        const std::string Said = AccessibleCaption(WindowText(GetWindow(Control(Id), GW_HWNDPREV)));
        NameForScreenReaders(Control(Id), {[Said] { return Said; }, nullptr, nullptr});
    }
    for (const auto& [Id, Name] : {std::pair{IdSourceFolderList, SourceFolderListName},
                                   std::pair{IdDestinationFolderList, DestinationFolderListName}}) {
        const std::string Said = Name;
        NameForScreenReaders(Control(Id), {[Said] { return Said; }, nullptr, nullptr,
                                           WindowText(GetWindow(Control(Id), GW_HWNDPREV))});
    }
    for (const int Id : {IdSourceDriveBox, IdDestinationDriveBox}) {
        NameForScreenReaders(Control(Id),
                             {[] { return std::string(DriveBoxName); }, nullptr, nullptr});
    }
    // Each package row with whether it is ticked, as the Qt window says it.
    const HWND Rows = Control(IdPackageListBox);
    const auto Cell = [Rows](int Row, int Column) {
        wchar_t Text[512] = {};
        LVITEMW Item{};
        Item.iSubItem = Column;
        Item.pszText = Text;
        Item.cchTextMax = static_cast<int>(std::size(Text));
        SendMessageW(Rows, LVM_GETITEMTEXTW, Row, reinterpret_cast<LPARAM>(&Item));
        return platform::Narrow(Text);
    };
    const auto Ticked = [Rows](int Row) { return ListView_GetCheckState(Rows, Row) != FALSE; };
    NameForScreenReaders(
        Rows, {[Rows] { return AccessibleCaption(WindowText(GetWindow(Rows, GW_HWNDPREV))); },
               [Cell, Ticked](int Row) {
                   TPackageRow Shown;
                   Shown.Caption = Cell(Row, 0);
                   Shown.SizeText = Cell(Row, 1);
                   return PackageRowAccessibleText(Shown, Ticked(Row));
               },
               Ticked});
}

void TMainForm::Show(int ShowCommand) {
    ShowWindow(Window_, ShowCommand);
    SetForegroundWindow(Window_);
    // Asked without a starting control, GetNextDlgTabItem gives the first usable tab stop. The
    // notebook leads the table, so that is a control on the visible page.
    SetFocus(GetNextDlgTabItem(Window_, nullptr, FALSE));
}

TFolderListBox& TMainForm::FolderListBox(TFolderSide Side) {
    return Side == TFolderSide::Source ? *SourceFolderList_ : *DestinationFolderList_;
}

TDriveComboBox& TMainForm::DriveBox(TFolderSide Side) {
    return Side == TFolderSide::Source ? *SourceDriveBox_ : *DestinationDriveBox_;
}

// Finds the form that belongs to the window and hands the message over. Window_ is still null
// during the window's creation, and HandleMessage needs it for its own DefWindowProcW call.
LRESULT CALLBACK TMainForm::WindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    TMainForm* Form = WindowOwner<TMainForm>(Window, Message, LParam);
    // Until the last control is made (the drive box of the destination), messages are not ours.
    if (Form == nullptr || Form->Window_ == nullptr || Form->DestinationDriveBox_ == nullptr) {
        return DefWindowProcW(Window, Message, WParam, LParam);
    }
    return Form->HandleMessage(Message, WParam, LParam);
}

LRESULT TMainForm::HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam) {
    switch (Message) {
        case WM_COMMAND:
            Guarded([&] { Command(LOWORD(WParam), HIWORD(WParam)); });
            return 0;
        case WM_NOTIFY: {
            const auto& Header = *reinterpret_cast<const NMHDR*>(LParam);
            if (Header.idFrom == IdPackageListBox) {
                Guarded([&] { PackageListBoxNotify(Header); });
            }
            return 0;
        }
        case WM_DRAWITEM: {
            const auto& Item = *reinterpret_cast<const DRAWITEMSTRUCT*>(LParam);
            if (Item.CtlID == IdSourceFolderList) SourceFolderList_->Draw(Item);
            if (Item.CtlID == IdDestinationFolderList) DestinationFolderList_->Draw(Item);
            return TRUE;
        }
        case DM_GETDEFID:
            return MAKELRESULT(IdButtonNext, DC_HASDEFID);
        case WM_DPICHANGED:  // moved to a screen of another scale
            Rescale(HIWORD(WParam), *reinterpret_cast<const RECT*>(LParam));
            return 0;
        case WM_ACTIVATE:
            // Not a dialog, the window does not remember its focus: a message box, the New
            // Folder dialog, Notepad or the progress window would leave none.
            if (LOWORD(WParam) == WA_INACTIVE) {
                if (IsChild(Window_, GetFocus())) Focused_ = GetFocus();
            } else {
                RestoreFocus();
            }
            return 0;
        case DefaultLookMessage:
            ShowDefaultLook();
            return 0;
        case WM_CLOSE:  // the close button: as Cancel
            Guarded([&] { Wizard_.ButtonCancelClick(); });
            return 0;
    }
    return DefWindowProcW(Window_, Message, WParam, LParam);
}

// Gives the focus back to the remembered control if it can still take it. IsWindowVisible also
// looks at the parents, so a control on a page that has since been hidden fails the test, and the
// first tab stop of the shown page is used. Page identifiers are consecutive: PageShown_ 2 gives
// IdPage0 + 2, which is IdPage2.
void TMainForm::RestoreFocus() {
    const bool Usable = Focused_ != nullptr && IsWindowVisible(Focused_) &&
                        IsWindowEnabled(Focused_) && IsChild(Window_, Focused_);
    SetFocus(Usable ? Focused_ : GetNextDlgTabItem(Control(IdPage0 + PageShown_), nullptr, FALSE));
}

void TMainForm::ShowDefaultLook() {
    // The button Enter presses: the focused push button, else Next.
    const HWND Focus = GetFocus();
    HWND Default = Control(IdButtonNext);
    // The default must be known before a style is changed, hence two passes: this one finds the
    // button, the next one gives it the look and takes it from the others.
    for (const int Id : PushButtons) {
        if (Control(Id) == Focus) Default = Focus;
    }
    for (const int Id : PushButtons) {
        const HWND Button = Control(Id);
        const LONG_PTR Style = GetWindowLongPtrW(Button, GWL_STYLE);
        // The button type sits in the low bits of the style. Only these are replaced, so BS_NOTIFY
        // and the window styles survive.
        const LONG_PTR Wanted = (Style & ~LONG_PTR{BS_TYPEMASK}) |
                                (Button == Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        // An unchanged button is skipped, which saves it a needless repaint. BM_SETSTYLE takes the
        // button styles, which are the low word.
        if (Style != Wanted) SendMessageW(Button, BM_SETSTYLE, Wanted & 0xFFFF, TRUE);
    }
}

void TMainForm::Command(int Id, int Code) {
    if (Code == BN_SETFOCUS || Code == BN_KILLFOCUS) {
        // Once the focus has settled where it goes.
        PostMessageW(Window_, DefaultLookMessage, 0, 0);
        return;
    }
    // A disabled button may still be sent a click: it does nothing, as for the user.
    const auto Enabled = [this, Id] { return IsWindowEnabled(Control(Id)) != FALSE; };
    const TFolderSide Side = Id == IdSourceFolderList || Id == IdSourceDriveBox
                                 ? TFolderSide::Source
                                 : TFolderSide::Destination;
    switch (Id) {
        case IdButtonNext:
            if (Enabled()) Wizard_.ButtonNextClick();
            break;
        case IdButtonBack:
            if (Enabled()) Wizard_.ButtonBackClick();
            break;
        case IdButtonCancel:
            Wizard_.ButtonCancelClick();
            break;
        case IdButtonIndex:
            if (Enabled()) Wizard_.ButtonIndexClick(SelectedPackage());
            break;
        case IdButtonNewFolder:
            Wizard_.ButtonNewFolderClick();
            break;
        case IdButtonOpenZip:
            Wizard_.ButtonOpenZipClick();
            break;
        case IdReinstallBox:
            if (Code == BN_CLICKED) Wizard_.ReinstallBoxClick();
            break;
        case IdSendBox:
            if (Code == BN_CLICKED)
                Wizard_.SendBoxClick(SendMessageW(Control(IdSendBox), BM_GETCHECK, 0, 0) ==
                                     BST_CHECKED);
            break;
        case IdCableBox:
        case IdPortBox:
        case IdCalculatorBox:
            if (Code == CBN_SELCHANGE) Wizard_.LinkChoiceChange(LinkChoiceShown());
            break;
        case IdModelBox:
            if (Code == CBN_SELCHANGE) Wizard_.ModelBoxChange(ModelShown(Control(IdModelBox)));
            break;
        case IdSourceFolderList:
        case IdDestinationFolderList:
            if (Code == LBN_DBLCLK) {
                if (const auto Path = FolderListBox(Side).HighlightedPath()) {
                    Wizard_.OpenFolder(Side, *Path);
                }
            }
            break;
        case IdSourceDriveBox:
        case IdDestinationDriveBox:
            if (Code == CBN_SELCHANGE) {
                Wizard_.DriveBoxChange(Side, DriveBox(Side).SelectedRoot());
            }
            break;
    }
}

// Tells Wizard_ about a new selection and about check marks. The list reports both with the same
// notification, as changes of an item's state.
void TMainForm::PackageListBoxNotify(const NMHDR& Header) {
    if (Header.code != LVN_ITEMCHANGED) return;
    const auto& Change = reinterpret_cast<const NMLISTVIEW&>(Header);
    // An index of -1 speaks for all items at once and names no package.
    if ((Change.uChanged & LVIF_STATE) == 0 || Change.iItem < 0) return;
    // Exclusive or leaves just the bits that differ, so a row that stays selected while its check
    // mark changes is not reported as a new selection.
    const UINT Changed = Change.uNewState ^ Change.uOldState;
    if ((Changed & LVIS_SELECTED) != 0) Wizard_.PackageListBoxSelectItem(SelectedPackage());
    // The mark is read from the list itself. This also runs when only the selection or the focus
    // of a row changed, so PackageListBoxChange can be told the same state more than once.
    const bool Checked = ListView_GetCheckState(Header.hwndFrom, Change.iItem) != FALSE;
    // The item's lParam is the package number stored by ShowPackageRows. The row index would not
    // do, as the rows are sorted.
    Wizard_.PackageListBoxChange(static_cast<int>(Change.lParam), Checked);
}

std::optional<int> TMainForm::SelectedPackage() const {
    const HWND List = Control(IdPackageListBox);
    // Starting at -1 includes the first row in the search. The list allows a single selection, so
    // the first hit is the only one.
    const int Index = ListView_GetNextItem(List, -1, LVNI_SELECTED);
    if (Index < 0) return std::nullopt;
    LVITEMW Item{};
    Item.mask = LVIF_PARAM;
    Item.iItem = Index;
    SendMessageW(List, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&Item));
    return static_cast<int>(Item.lParam);
}

void TMainForm::ShowPage(int Index, const TPageLook& Look) {
    PageLook_ = Look;
    const HWND Old = Control(IdPage0 + PageShown_);
    const HWND New = Control(IdPage0 + Index);
    PageShown_ = Index;

    PlacePages();
    ShowWindow(New, SW_SHOWNA);
    if (Old != New) ShowWindow(Old, SW_HIDE);
    // Wherever the focus was (on Next, most often), it goes to the new page. Not before the
    // window is shown (a restore at start-up): the focus would make the hidden window active,
    // and once shown it would be drawn as an inactive one. Show gives it its focus then.
    if (IsWindowVisible(Window_)) SetFocus(GetNextDlgTabItem(New, nullptr, FALSE));

    SetText(Window_, Look.Caption);
    EnableWindow(Control(IdButtonBack), Look.BackEnabled);
    SetText(Control(IdButtonNext), Look.NextCaption);
}

void TMainForm::PlacePages() {
    const TPlace& At = PageLook_.PageController;
    SetWindowPos(Control(IdPageController), nullptr, Scale_(At.Left), Scale_(At.Top),
                 Scale_(At.Width), Scale_(At.Height), SWP_NOZORDER | SWP_NOACTIVATE);
    for (int Page = 0; Page < PageCount; ++Page)
        SetWindowPos(Control(IdPage0 + Page), nullptr, 0, 0, Scale_(At.Width), Scale_(At.Height),
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMainForm::ShowFolder(TFolderSide Side) {
    FolderListBox(Side).Fill();
    ShowDrive(Side);
}

void TMainForm::ShowDrive(TFolderSide Side) {
    DriveBox(Side).SelectDriveOf(Wizard_.Folder(Side).Directory());
}

void TMainForm::SetNextEnabled(bool Enabled) {
    EnableWindow(Control(IdButtonNext), Enabled);
}

void TMainForm::SetIndexEnabled(bool Enabled) {
    EnableWindow(Control(IdButtonIndex), Enabled);
}

void TMainForm::ShowPackageRows(const std::vector<TPackageRow>& Rows) {
    // Sorted by the user's collation, as the list would sort itself.
    std::vector<std::pair<std::wstring, const TPackageRow*>> Sorted;
    for (const TPackageRow& Row : Rows)
        Sorted.emplace_back(platform::Widen(Row.Caption), &Row);
    std::stable_sort(Sorted.begin(), Sorted.end(), [](const auto& A, const auto& B) {
        return lstrcmpW(A.first.c_str(), B.first.c_str()) < 0;
    });

    const HWND List = Control(IdPackageListBox);
    SendMessageW(List, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(List);
    for (auto& [Caption, Row] : Sorted) {
        LVITEMW Item{};
        Item.mask = LVIF_TEXT | LVIF_PARAM;
        Item.iItem = ListView_GetItemCount(List);
        Item.pszText = Caption.data();
        Item.lParam = Row->Package;
        const int Index = static_cast<int>(
            SendMessageW(List, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&Item)));
        std::wstring Size = platform::Widen(Row->SizeText);
        LVITEMW SizeItem{};
        SizeItem.iSubItem = 1;
        SizeItem.pszText = Size.data();
        SendMessageW(List, LVM_SETITEMTEXTW, Index, reinterpret_cast<LPARAM>(&SizeItem));
        ListView_SetCheckState(List, Index, Row->Checked);
    }
    // The first row has the keyboard's focus, so that the first Space ticks it.
    if (!Sorted.empty()) ListView_SetItemState(List, 0, LVIS_FOCUSED, LVIS_FOCUSED);
    SendMessageW(List, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(List, nullptr, TRUE);
}

void TMainForm::ShowTotals(const std::string& Total, const std::string& Additional) {
    for (const auto& [Id, Text] :
         {std::pair{IdLabelTotal, &Total}, {IdLabelAdditional, &Additional}}) {
        // The text has to be set before the label is sized to it.
        SetText(Control(Id), *Text);
        SizeToText(Control(Id));
    }
}

void TMainForm::ShowDeleteList(const std::vector<std::string>& Variables) {
    FillListBox(Control(IdDeleteBox), Variables);
}

void TMainForm::ShowTransferText(const std::string& Text) {
    SetText(Control(IdLabel8), Text);
}

void TMainForm::ShowNoArchiveList(const std::vector<std::string>& Variables) {
    FillListBox(Control(IdNoArchiveBox), Variables);
}

bool TMainForm::ReinstallChecked() {
    return SendMessageW(Control(IdReinstallBox), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TMainForm::ShowSendChoice(const TSendChoiceLook& Look) {
    for (const int Id : {IdSendBox, IdLabelCable, IdCableBox, IdLabelPort, IdPortBox,
                         IdLabelCalculator, IdCalculatorBox})
        ShowWindow(Control(Id), Look.Shown ? SW_SHOWNA : SW_HIDE);
    for (const int Id : {IdLabel1, IdLabel2, IdLabel3})
        ShowWindow(Control(Id), Look.Shown ? SW_HIDE : SW_SHOWNA);
    SendMessageW(Control(IdSendBox), BM_SETCHECK, Look.Checked ? BST_CHECKED : BST_UNCHECKED, 0);
    for (const int Id : LinkChoiceBoxes)
        EnableWindow(Control(Id), Look.Enabled);
    const auto Cable = std::find_if(std::begin(LinkCables), std::end(LinkCables),
                                    [&](const char* Name) { return Look.Choice.Cable == Name; });
    SendMessageW(Control(IdCableBox), CB_SETCURSEL, Cable - std::begin(LinkCables), 0);
    SendMessageW(Control(IdPortBox), CB_SETCURSEL, Look.Choice.Port - 1, 0);
    ShowModels(Control(IdCalculatorBox), Look.Calculators, Look.Choice.Calculator);
    SetText(Control(IdLabelFound), Look.Found);
    ShowWindow(Control(IdLabelFound), Look.Shown && !Look.Found.empty() ? SW_SHOWNA : SW_HIDE);
}

void TMainForm::ShowModelChoice(const TModelChoiceLook& Look) {
    // A static control paints its whole width: the heading ends where the box's label begins
    // while the box shows, and is as designed when it is hidden.
    const int HeadingWidth = Look.Shown ? PageDesign::LabelModel.Left - PageDesign::Label6.Left
                                        : PageDesign::Label6.Width;
    SetWindowPos(Control(IdLabel6), nullptr, 0, 0, Scale_(HeadingWidth),
                 Scale_(PageDesign::Label6.Height), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const int Id : {IdLabelModel, IdModelBox})
        ShowWindow(Control(Id), Look.Shown ? SW_SHOWNA : SW_HIDE);
    ShowModels(Control(IdModelBox), Look.Models, Look.Chosen);
}

TLinkChoice TMainForm::LinkChoiceShown() const {
    // A box with nothing chosen gives -1: the first entry.
    auto Chosen = [this](int Id) {
        return std::max(0, int(SendMessageW(Control(Id), CB_GETCURSEL, 0, 0)));
    };
    return {LinkCables[std::min<std::size_t>(Chosen(IdCableBox), std::size(LinkCables) - 1)],
            Chosen(IdPortBox) + 1, ModelShown(Control(IdCalculatorBox))};
}

std::unique_ptr<TProgress> TMainForm::StartProgress(const std::string& Label, bool Cancellable) {
    return std::make_unique<TWindowProgress>(Window_, Label, Cancellable);
}

bool TMainForm::OpenDocument(const std::string& Path) {
    return DocumentOpener(MarkedCopies_.ReadableByNotepad(Path));
}

int TMainForm::ShowMessageKind(const std::string& Text, const std::string& Caption,
                               std::uint8_t Kind, bool Alternative, bool Help,
                               std::int32_t DefaultButton) {
    // The namespace is needed: without it the name would mean this method, which would call itself
    // without end.
    return marrowgate::ShowMessageKind(Text, Caption, Kind, Alternative, Help, DefaultButton);
}

std::optional<std::string> TMainForm::AskNewFolderName() {
    // With no form to ask with, the answer is the same as having no name.
    if (NewFolderForm_ == nullptr) return std::nullopt;
    return NewFolderForm_->Execute(Window_);
}

std::optional<std::string> TMainForm::AskZipFile() {
    if (ZipAsker) return ZipAsker();
    const std::wstring Filter =
        platform::Widen(std::string(ZipFilterName) + '\0' + "*.zip" + '\0' + '\0');
    const std::wstring Title = platform::Widen(OpenZipTitle);
    std::wstring Chosen(32768, L'\0');
    OPENFILENAMEW Dialog{};
    Dialog.lStructSize = sizeof Dialog;
    Dialog.hwndOwner = Window_;
    Dialog.lpstrFilter = Filter.c_str();
    Dialog.lpstrFile = Chosen.data();
    Dialog.nMaxFile = static_cast<DWORD>(Chosen.size());
    Dialog.lpstrTitle = Title.c_str();
    Dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&Dialog)) return std::nullopt;
    Chosen.resize(Chosen.find(L'\0'));
    return platform::Narrow(Chosen);
}

// Hides the window but does not destroy it, so the controls can still be read; the destructor
// destroys it. Result_ is set first, so whoever acts on the hidden window finds the outcome.
void TMainForm::Close(bool Completed) {
    Result_ = Completed;
    ShowWindow(Window_, SW_HIDE);
}

}  // namespace marrowgate
