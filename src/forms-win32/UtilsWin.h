// Message boxes by kind, in Win32.
#pragma once

#include <cstdint>
#include <string>

#include "wizard/MessageBoxStyle.h"

namespace marrowgate {

/// Shows a modal message box owned by the active window, with `MessageBoxFlags(...) |
/// ExtraFlags` as its style, and returns the identifier of the button pressed.
int ShowMessageBox(const std::string& Text, const std::string& Caption, std::uint8_t Buttons,
                   std::uint8_t Icon, std::uint8_t Modality, bool Help, std::int32_t DefaultButton,
                   std::uint32_t ExtraFlags);

/// Shows a message box of a kind (see MessageKindCodes).
int ShowMessageKind(const std::string& Text, const std::string& Caption, std::uint8_t Kind,
                    bool Alternative, bool Help, std::int32_t DefaultButton);

/// The program's standard error display: the text in an error box titled "Setup".
void ShowErrorMessage(const std::string& Text);

}  // namespace marrowgate
