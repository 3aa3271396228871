// What screen readers hear of the Win32 window's controls, where the system's answer will not do.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace marrowgate {

/// What a screen reader is to hear of a control where the system's own answer will not do.
struct TAccessibleNames {
    /// The control's name; nothing where the system's own stands.
    std::function<std::optional<std::string>()> Name;
    /// For a control of rows (a list view): row `Index`'s name (from 0) and whether it is
    /// ticked; empty functions where the system's own answers stand.
    std::function<std::string(int Index)> RowName;
    std::function<bool(int Index)> RowTicked;
    /// A longer text on what the control is for; nothing where the system's own stands.
    std::optional<std::string> Description = std::nullopt;
};

/// Makes `Control` answer screen readers (Microsoft Active Accessibility, asked through
/// WM_GETOBJECT) with `Names`, and with everything else as the system's own object for the
/// control answers. Lasts as long as the control.
void NameForScreenReaders(HWND Control, TAccessibleNames Names);

}  // namespace marrowgate
