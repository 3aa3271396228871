// Message boxes by kind, in Qt.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "wizard/MessageBoxStyle.h"

class QMessageBox;

namespace marrowgate {

/// A message box whose buttons, icon, default button and modality follow the Windows style
/// bits `Flags`; owned by the caller, not shown yet.
std::unique_ptr<QMessageBox> CreateMessageBox(const QString& Text, const QString& Caption,
                                              std::uint32_t Flags);

/// Shows a modal message box with `MessageBoxFlags(...) | ExtraFlags` as its style and returns
/// the identifier of the button pressed (IdOk, IdCancel, ...).
int ShowMessageBox(const QString& Text, const QString& Caption, std::uint8_t Buttons,
                   std::uint8_t Icon, std::uint8_t Modality, bool Help, std::int32_t DefaultButton,
                   std::uint32_t ExtraFlags);

/// Shows a message box of a kind (see MessageKindCodes).
int ShowMessageKind(const QString& Text, const QString& Caption, std::uint8_t Kind,
                    bool Alternative, bool Help, std::int32_t DefaultButton);

/// The program's standard error display: the text in an error box titled "Setup".
void ShowErrorMessage(const QString& Text);

}  // namespace marrowgate
