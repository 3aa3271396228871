// The Win32 folder list and drive box, drawn from the wizard's folder lists.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "forms-win32/Win32Glue.h"
#include "wizard/FolderList.h"

namespace marrowgate {

/// Shows a folder list in an owner-drawn list box: the chain of folders from the drive down,
/// then the subfolders, each indented by its depth behind a folder picture. Double click and
/// Enter open the highlighted entry: the list box then sends its parent LBN_DBLCLK.
class TFolderListBox {
  public:
    TFolderListBox(HWND ListBox, const TFolderList& Folder, const TLayoutScale& Scale);
    TFolderListBox(const TFolderListBox&) = delete;
    TFolderListBox& operator=(const TFolderListBox&) = delete;

    /// Lists the folder's entries again.
    void Fill();
    /// Draws the entries at `Scale` from now on (the window moved to a screen of another DPI).
    void SetScale(const TLayoutScale& Scale);
    /// The folder of the highlighted entry.
    std::optional<std::string> HighlightedPath() const;
    /// Draws one entry (WM_DRAWITEM).
    void Draw(const DRAWITEMSTRUCT& Item) const;

  private:
    HWND ListBox_;
    const TFolderList& Folder_;
    TLayoutScale Scale_;
    std::vector<TFolderEntry> Entries_;
};

/// A drive selector: the drive letters of the machine, in upper case.
class TDriveComboBox {
  public:
    explicit TDriveComboBox(HWND ComboBox);

    /// Shows the drive that holds `Path`.
    void SelectDriveOf(const std::string& Path);
    /// The root folder of the drive shown.
    std::string SelectedRoot() const;

  private:
    HWND ComboBox_;
    std::vector<std::string> Roots_;
};

}  // namespace marrowgate
