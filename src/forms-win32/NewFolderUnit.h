// The Win32 new-folder dialog.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "forms-win32/Win32Glue.h"

namespace marrowgate {

/// Asks for the name of a new folder. Made hidden once and reused, so the name typed last time
/// is still there the next time.
class TNewFolderForm {
  public:
    TNewFolderForm();
    ~TNewFolderForm();
    TNewFolderForm(const TNewFolderForm&) = delete;
    TNewFolderForm& operator=(const TNewFolderForm&) = delete;

    /// Shows the dialog modally over `Owner` until OK, Cancel, Esc or the close button; the
    /// text of the input box when it was OK.
    std::optional<std::string> Execute(HWND Owner);

    HWND Handle() const { return Window_; }

  private:
    static LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
    LRESULT HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam);
    void InputBoxChange();
    void Finish(bool Confirmed);

    HFONT Font_;
    TLayoutScale Scale_;
    HWND Window_ = nullptr;
    HWND InputBox_ = nullptr;
    HWND ButtonOK_ = nullptr;
    HWND Focus_ = nullptr;
    bool Running_ = false;
    bool Confirmed_ = false;
};

}  // namespace marrowgate
