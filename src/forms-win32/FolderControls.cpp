// The Win32 folder list and drive box, drawn from the wizard's folder lists.
#include "forms-win32/FolderControls.h"

#include <commctrl.h>

#include <cstring>

#include "platform/AsciiText.h"
#include "wizard/FormDesign.h"

namespace marrowgate {

namespace {

constexpr int IndentPerLevel = 8;
constexpr int PictureWidth = 16;

/// Lets Enter reach the list box, where it opens the highlighted folder instead of pressing the
/// window's default button.
LRESULT CALLBACK OpenOnEnter(HWND ListBox, UINT Message, WPARAM WParam, LPARAM LParam, UINT_PTR,
                             DWORD_PTR) {
    // Dialog key handling asks this with the key's message in LParam, which is null for a general
    // question. Claiming only the Enter press leaves Tab, Esc and the arrows as they were.
    if (Message == WM_GETDLGCODE && LParam != 0) {
        const MSG* Key = reinterpret_cast<const MSG*>(LParam);
        if (Key->message == WM_KEYDOWN && Key->wParam == VK_RETURN) return DLGC_WANTMESSAGE;
    }
    if (Message == WM_KEYDOWN && WParam == VK_RETURN) {
        SendMessageW(GetParent(ListBox), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(ListBox), LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(ListBox));
        return 0;
    }
    // The same press also arrives as a character, which the list box would otherwise take for
    // typed text to search by.
    if (Message == WM_CHAR && WParam == VK_RETURN) return 0;
    return DefSubclassProc(ListBox, Message, WParam, LParam);
}

/// A folder, open or closed, in a box of `Size` pixels with its top left at `Left`, `Top`.
void DrawFolder(HDC Context, int Left, int Top, int Size, bool Opened) {
    const HBRUSH Fill = CreateSolidBrush(RGB(240, 200, 80));
    const HPEN Outline = CreatePen(PS_SOLID, 1, RGB(128, 96, 0));
    const HGDIOBJ OldBrush = SelectObject(Context, Fill);
    const HGDIOBJ OldPen = SelectObject(Context, Outline);
    // Points lie on a 16 by 16 grid stretched to Size: with Size 20, X 14 lands 14 * 20 / 16 = 17
    // pixels from Left.
    auto At = [&](int X, int Y) { return POINT{Left + X * Size / 16, Top + Y * Size / 16}; };
    const POINT Back[] = {At(1, 3), At(6, 3), At(7, 5), At(14, 5), At(14, 13), At(1, 13)};
    Polygon(Context, Back, static_cast<int>(std::size(Back)));
    if (Opened) {
        const POINT Front[] = {At(1, 13), At(4, 7), At(15, 7), At(14, 13)};
        Polygon(Context, Front, static_cast<int>(std::size(Front)));
    }
    // GDI objects must not be deleted while selected, so the old ones go back first.
    SelectObject(Context, OldBrush);
    SelectObject(Context, OldPen);
    DeleteObject(Fill);
    DeleteObject(Outline);
}

}  // namespace

TFolderListBox::TFolderListBox(HWND ListBox, const TFolderList& Folder, const TLayoutScale& Scale)
    : ListBox_(ListBox), Folder_(Folder), Scale_(Scale) {
    SetScale(Scale);
    SetWindowSubclass(ListBox_, OpenOnEnter, 0, 0);
    Fill();
}

void TFolderListBox::SetScale(const TLayoutScale& Scale) {
    Scale_ = Scale;
    SendMessageW(ListBox_, LB_SETITEMHEIGHT, 0, Scale_(PageDesign::FolderItemHeight));
    InvalidateRect(ListBox_, nullptr, TRUE);
}

void TFolderListBox::Fill() {
    // Item N of the list box must stay Entries_[N], so the box must not sort its items.
    Entries_ = Folder_.Entries();
    SendMessageW(ListBox_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(ListBox_, LB_RESETCONTENT, 0, 0);
    for (const TFolderEntry& Entry : Entries_)
        SendMessageW(ListBox_, LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(platform::Widen(Entry.Caption).c_str()));
    SendMessageW(ListBox_, LB_SETCURSEL, CurrentEntry(Entries_), 0);
    SendMessageW(ListBox_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(ListBox_, nullptr, TRUE);
}

std::optional<std::string> TFolderListBox::HighlightedPath() const {
    const LRESULT Index = SendMessageW(ListBox_, LB_GETCURSEL, 0, 0);
    if (Index < 0 || static_cast<std::size_t>(Index) >= Entries_.size()) return std::nullopt;
    return Entries_[static_cast<std::size_t>(Index)].Path;
}

void TFolderListBox::Draw(const DRAWITEMSTRUCT& Item) const {
    const bool Highlighted = (Item.itemState & ODS_SELECTED) != 0;
    FillRect(Item.hDC, &Item.rcItem,
             GetSysColorBrush(Highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // An empty list box with the focus asks for item -1, the largest UINT here: it gets a
    // background and nothing more.
    if (Item.itemID >= Entries_.size()) return;
    const TFolderEntry& Entry = Entries_[Item.itemID];
    const int Height = Item.rcItem.bottom - Item.rcItem.top;
    // Level 2 starts 2 + 2 * 8 = 18 design units from the left edge, before scaling.
    const int Left = Item.rcItem.left + Scale_(2 + Entry.Level * IndentPerLevel);
    DrawFolder(Item.hDC, Left, Item.rcItem.top, Height, Entry.Opened);

    RECT Text = Item.rcItem;
    Text.left = Left + Scale_(PictureWidth + 2);
    SetBkMode(Item.hDC, TRANSPARENT);
    SetTextColor(Item.hDC, GetSysColor(Highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextUtf8(Item.hDC, Entry.Caption, Text,
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if ((Item.itemState & ODS_FOCUS) != 0) DrawFocusRect(Item.hDC, &Item.rcItem);
}

TDriveComboBox::TDriveComboBox(HWND ComboBox) : ComboBox_(ComboBox) {
    char Drives[512];
    const DWORD Length = GetLogicalDriveStringsA(sizeof Drives, Drives);
    for (const char* Root = Drives; Length < sizeof Drives && *Root != '\0';
         Root += std::strlen(Root) + 1) {
        Roots_.push_back(platform::AsciiUpper(Root));
        const std::string Shown = Roots_.back().substr(0, 2);  // "C:"
        SendMessageW(ComboBox_, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(platform::Widen(Shown).c_str()));
    }
}

void TDriveComboBox::SelectDriveOf(const std::string& Path) {
    const std::size_t Index = DriveIndexOf(Roots_, Path);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so this may be called while one is being handled.
    if (Index < Roots_.size()) SendMessageW(ComboBox_, CB_SETCURSEL, Index, 0);
}

std::string TDriveComboBox::SelectedRoot() const {
    const LRESULT Index = SendMessageW(ComboBox_, CB_GETCURSEL, 0, 0);
    return Index >= 0 && static_cast<std::size_t>(Index) < Roots_.size()
               ? Roots_[static_cast<std::size_t>(Index)]
               : std::string();
}

}  // namespace marrowgate
