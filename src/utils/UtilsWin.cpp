/*
 * Builds and shows Qt message boxes described by Windows style bits, and turns the pressed button
 * back into a Windows identifier. Small codes go in, MessageBoxFlags packs them into one 32-bit
 * style, and CreateMessageBox unpacks that style into a QMessageBox. ShowMessageBox joins the two,
 * runs the box and reads the answer; the other two Show functions choose the codes for it.
 * ButtonsOf is consulted both to build the box and to read the answer, so both calls must get the
 * same flags.
 */
#include "utils/UtilsWin.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace marrowgate {

namespace {

// Windows style bits.
constexpr std::uint32_t MB_TYPEMASK = 0x0F, MB_ICONMASK = 0xF0, MB_DEFMASK = 0xF00;
constexpr std::uint32_t MB_SYSTEMMODAL = 0x1000, MB_HELP = 0x4000;
constexpr std::uint32_t MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
                        MB_ICONASTERISK = 0x40;

struct ButtonChoice {
    QMessageBox::StandardButton Button;
    int Identifier;
};
const ButtonChoice Ok{QMessageBox::Ok, IDOK}, Cancel{QMessageBox::Cancel, IDCANCEL},
    Yes{QMessageBox::Yes, IDYES}, No{QMessageBox::No, IDNO}, Retry{QMessageBox::Retry, IDRETRY},
    Abort{QMessageBox::Abort, IDABORT}, Ignore{QMessageBox::Ignore, IDIGNORE};

/// The buttons of a style, in the order Windows places them (which numbers the default).
std::vector<ButtonChoice> ButtonsOf(std::uint32_t Flags) {
    // These are style values, not the button codes MessageBoxFlags takes: code 2 arrives here as
    // 0x04 and code 5 as 0x02. The default case keeps the list from ever being empty, which
    // callers rely on when they take its first element.
    switch (Flags & MB_TYPEMASK) {
        case 0x01:
            return {Ok, Cancel};
        case 0x02:
            return {Abort, Retry, Ignore};
        case 0x03:
            return {Yes, No, Cancel};
        case 0x04:
            return {Yes, No};
        case 0x05:
            return {Retry, Cancel};
        default:
            return {Ok};
    }
}

QMessageBox::Icon IconOf(std::uint32_t Flags) {
    // The field is compared as a whole because the values share bits: 0x30 is 0x10 and 0x20
    // together.
    switch (Flags & MB_ICONMASK) {
        case MB_ICONHAND:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONASTERISK:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// Codes as MessageBoxFlags takes them, so these numbers index its two tables. Kind 2 with the
// alternative buttons gives icon 3 and buttons 3, hence style 0x23.
struct KindStyle {
    std::uint8_t Icon, Buttons, AlternativeButtons;
};
KindStyle StyleOfKind(std::uint8_t Kind) {
    switch (Kind) {
        case 1:
            return {2, 0, 1};
        case 2:
            return {3, 2, 3};
        case 3:
            return {5, 0, 1};
        case 4:
            return {8, 0, 1};
        case 5:
            return {8, 5, 4};
        default:
            return {0, 0, 1};
    }
}

}  // namespace

std::uint32_t MessageBoxFlags(std::uint8_t Buttons, std::uint8_t Icon, std::uint8_t Modality,
                              bool Help, std::int32_t DefaultButton) {
    static const std::uint32_t ButtonStyles[] = {0x00, 0x01, 0x04, 0x03, 0x05, 0x02};
    static const std::uint32_t IconStyles[] = {0, 0x40, 0x40, 0x20, 0x30, 0x30, 0x10, 0x10, 0x10};
    std::uint32_t Flags = Buttons < std::size(ButtonStyles) ? ButtonStyles[Buttons] : 0;
    // Adding works like OR here, since each part fills bits that no other part uses.
    Flags += Icon < std::size(IconStyles) ? IconStyles[Icon] : 0;
    if (Modality == 2) Flags += 0x1000;
    if (Modality == 3) Flags += 0x2000;
    if (Help) Flags += MB_HELP;
    if (DefaultButton >= 2 && DefaultButton <= 4) {
        // Button 2 becomes 0x100, a zero-based index in the third hex digit; button 1 and
        // out-of-range values add nothing and so mean the first.
        Flags += static_cast<std::uint32_t>(DefaultButton - 1) * 0x100;
    }
    return Flags;
}

std::unique_ptr<QMessageBox> CreateMessageBox(const QString& Text, const QString& Caption,
                                              std::uint32_t Flags) {
    auto Box = std::make_unique<QMessageBox>(IconOf(Flags), Caption, Text, QMessageBox::NoButton,
                                             QApplication::activeWindow());
    const std::vector<ButtonChoice> Choices = ButtonsOf(Flags);
    for (const ButtonChoice& Choice : Choices)
        Box->addButton(Choice.Button);
    if ((Flags & MB_HELP) != 0) Box->addButton(QMessageBox::Help);
    const std::size_t Default = (Flags & MB_DEFMASK) >> 8;
    // Qt accepts a default button only once it has been added, so this follows the loop. An index
    // past the list falls back to the first button.
    Box->setDefaultButton(Choices[Default < Choices.size() ? Default : 0].Button);
    // Every box blocks the whole application, whatever its modality bits; system modal adds
    // staying on top.
    Box->setWindowModality(Qt::ApplicationModal);
    if ((Flags & MB_SYSTEMMODAL) != 0) Box->setWindowFlag(Qt::WindowStaysOnTopHint);
    return Box;
}

int ShowMessageBox(const QString& Text, const QString& Caption, std::uint8_t Buttons,
                   std::uint8_t Icon, std::uint8_t Modality, bool Help, std::int32_t DefaultButton,
                   std::uint32_t ExtraFlags) {
    const std::uint32_t Flags =
        MessageBoxFlags(Buttons, Icon, Modality, Help, DefaultButton) | ExtraFlags;
    const auto Box = CreateMessageBox(Text, Caption, Flags);
    Box->exec();
    const std::vector<ButtonChoice> Choices = ButtonsOf(Flags);
    // Valid only after exec, and while Box is still alive, because the box owns its buttons.
    const auto Pressed = Box->standardButton(Box->clickedButton());
    for (const ButtonChoice& Choice : Choices) {
        if (Choice.Button == Pressed) return Choice.Identifier;
    }
    // Closed by the title bar or Esc: Windows answers Cancel where there is one, else OK.
    for (const ButtonChoice& Choice : Choices) {
        if (Choice.Identifier == IDCANCEL) return IDCANCEL;
    }
    return Choices.front().Identifier;
}

int ShowMessageKind(const QString& Text, const QString& Caption, std::uint8_t Kind,
                    bool Alternative, bool Help, std::int32_t DefaultButton) {
    const KindStyle Style = StyleOfKind(Kind);
    return ShowMessageBox(Text, Caption, Alternative ? Style.AlternativeButtons : Style.Buttons,
                          Style.Icon, 0, Help, DefaultButton, 0);
}

void ShowErrorMessage(const QString& Text) {
    ShowMessageBox(Text, QApplication::applicationDisplayName(), 0, 6, 0, false, 0, 0);
}

}  // namespace marrowgate
