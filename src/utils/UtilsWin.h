#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class QMessageBox;

namespace marrowgate {

/// Identifiers of the button that closed a message box, as Windows numbers them.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

/// The Windows message box style of the given codes: buttons (0 OK, 1 OK/Cancel, 2 Yes/No,
/// 3 Yes/No/Cancel, 4 Retry/Cancel, 5 Abort/Retry/Ignore), icon (1-2 information, 3 question,
/// 4-5 warning, 6-8 error, else none), modality (2 system, 3 task, else application), help, and
/// the 1-based default button. Unknown codes mean the first choice of each table.
std::uint32_t MessageBoxFlags(std::uint8_t Buttons, std::uint8_t Icon, std::uint8_t Modality,
                              bool Help, std::int32_t DefaultButton);

/// A message box whose buttons, icon, default button and modality follow the style bits
/// `Flags`; owned by the caller, not shown yet.
std::unique_ptr<QMessageBox> CreateMessageBox(const QString& Text, const QString& Caption,
                                              std::uint32_t Flags);

/// Shows a modal message box with `MessageBoxFlags(...) | ExtraFlags` as its style and returns
/// the identifier of the button pressed (IDOK, IDCANCEL, ...).
int ShowMessageBox(const QString& Text, const QString& Caption, std::uint8_t Buttons,
                   std::uint8_t Icon, std::uint8_t Modality, bool Help, std::int32_t DefaultButton,
                   std::uint32_t ExtraFlags);

/// Shows a message box of a kind (1 information, 2 question, 3 warning, 4 error, 5 error with
/// retry, else plain); `Alternative` adds Cancel (or swaps the buttons, for kinds 2 and 5).
int ShowMessageKind(const QString& Text, const QString& Caption, std::uint8_t Kind,
                    bool Alternative, bool Help, std::int32_t DefaultButton);

/// The program's standard error display: the text in an error box titled with the
/// application's display name.
void ShowErrorMessage(const QString& Text);

}  // namespace marrowgate
