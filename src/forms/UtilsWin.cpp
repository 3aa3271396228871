// Message boxes by kind, in Qt.
#include "forms/UtilsWin.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "wizard/FormDesign.h"

namespace marrowgate {

namespace {

// Identifiers without a case become Ok. Two identifiers of one style must not share a button, or
// ShowMessageBox would return the first of them for either.
QMessageBox::StandardButton ButtonOf(int Identifier) {
    switch (Identifier) {
        case IdCancel:
            return QMessageBox::Cancel;
        case IdAbort:
            return QMessageBox::Abort;
        case IdRetry:
            return QMessageBox::Retry;
        case IdIgnore:
            return QMessageBox::Ignore;
        case IdYes:
            return QMessageBox::Yes;
        case IdNo:
            return QMessageBox::No;
        default:
            return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconOf(std::uint32_t Flags) {
    // The masked bits are compared as one value; a value without a case shows no icon.
    switch (Flags & MessageIconMask) {
        case MessageIconError:
            return QMessageBox::Critical;
        case MessageIconQuestion:
            return QMessageBox::Question;
        case MessageIconWarning:
            return QMessageBox::Warning;
        case MessageIconInformation:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

}  // namespace

std::unique_ptr<QMessageBox> CreateMessageBox(const QString& Text, const QString& Caption,
                                              std::uint32_t Flags) {
    // The box starts without buttons, which the style supplies below. With no active window it has
    // no parent.
    auto Box = std::make_unique<QMessageBox>(IconOf(Flags), Caption, Text, QMessageBox::NoButton,
                                             QApplication::activeWindow());
    for (int Identifier : MessageButtons(Flags))
        Box->addButton(ButtonOf(Identifier));
    if ((Flags & MessageHelp) != 0) Box->addButton(QMessageBox::Help);
    // Must follow the adding of buttons, since Qt looks the default up among those already in the
    // box.
    Box->setDefaultButton(ButtonOf(MessageDefaultButton(Flags)));
    Box->setWindowModality(Qt::ApplicationModal);
    // Set before the box is shown, because changing a window flag hides a visible window.
    if ((Flags & MessageSystemModal) != 0) Box->setWindowFlag(Qt::WindowStaysOnTopHint);
    return Box;
}

int ShowMessageBox(const QString& Text, const QString& Caption, std::uint8_t Buttons,
                   std::uint8_t Icon, std::uint8_t Modality, bool Help, std::int32_t DefaultButton,
                   std::uint32_t ExtraFlags) {
    const std::uint32_t Flags =
        MessageBoxFlags(Buttons, Icon, Modality, Help, DefaultButton) | ExtraFlags;
    const auto Box = CreateMessageBox(Text, Caption, Flags);
    Box->exec();
    const auto Pressed = Box->standardButton(Box->clickedButton());
    for (int Identifier : MessageButtons(Flags)) {
        // In a Yes/No box, a press of No fails to match IdYes, then matches IdNo, which is
        // returned.
        if (ButtonOf(Identifier) == Pressed) return Identifier;
    }
    // Reached when the press matches none of the style's identifiers, as with Help.
    return MessageDismissButton(Flags);
}

int ShowMessageKind(const QString& Text, const QString& Caption, std::uint8_t Kind,
                    bool Alternative, bool Help, std::int32_t DefaultButton) {
    const TMessageKindCodes Codes = MessageKindCodes(Kind, Alternative);
    return ShowMessageBox(Text, Caption, Codes.Buttons, Codes.Icon, mmApplication, Help,
                          DefaultButton, 0);
}

void ShowErrorMessage(const QString& Text) {
    ShowMessageBox(Text, QString::fromLatin1(ApplicationTitle), mbOk, miError, mmApplication, false,
                   0, 0);
}

}  // namespace marrowgate
