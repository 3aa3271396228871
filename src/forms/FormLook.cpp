#include "forms/FormLook.h"

#include <QAbstractButton>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <climits>

namespace marrowgate {

namespace {

// The layout was drawn for a font of 11 pixels; smaller than 8 is no longer comfortable.
constexpr int DesignPixelSize = 11;
constexpr int SmallestPixelSize = 8;
// Room that a button's or check box's frame, box and margins take beside its caption.
constexpr int ButtonPadding = 12;
constexpr int CheckBoxPadding = 22;
const char* const SizedToTextProperty = "sizedToText";

/// The desktop's sans-serif at the size the fixed layout was drawn for.
QFont DesignFont() {
    QFont Font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    Font.setStyleHint(QFont::SansSerif);
    Font.setPixelSize(DesignPixelSize);
    return Font;
}

bool CaptionFits(const QWidget& Control, const QFontMetrics& Metrics) {
    if (Control.property(SizedToTextProperty).toBool()) return true;
    if (const auto* Label = qobject_cast<const QLabel*>(&Control)) {
        const QString Text = Label->text();
        if (Text.isEmpty() || !Label->pixmap().isNull()) return true;
        if (Label->wordWrap()) {
            const QRect Needed =
                Metrics.boundingRect(QRect(0, 0, Label->width(), INT_MAX), Qt::TextWordWrap, Text);
            return Needed.height() <= Label->height();
        }
        return Metrics.horizontalAdvance(Text) <= Label->width();
    }
    if (const auto* Button = qobject_cast<const QAbstractButton*>(&Control)) {
        const int Padding = Button->inherits("QCheckBox") ? CheckBoxPadding : ButtonPadding;
        return Metrics.horizontalAdvance(QString(Button->text()).remove('&')) + Padding <=
               Button->width();
    }
    return true;
}

bool AllCaptionsFit(const QWidget& Form, const QFont& Font) {
    const QFontMetrics Metrics(Font);
    for (const QWidget* Control : Form.findChildren<QWidget*>()) {
        if (!CaptionFits(*Control, Metrics)) return false;
    }
    return true;
}

}  // namespace

void ApplyDialogLook(QWidget& Dialog, QSize ClientSize) {
    Dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    Dialog.setFixedSize(ClientSize);
    Dialog.setFont(DesignFont());
}

void SetSizedToText(QWidget& Label) {
    Label.setProperty(SizedToTextProperty, true);
}

void FitFontToCaptions(QWidget& Form) {
    QFont Font = Form.font();
    for (int Size = DesignPixelSize; Size > SmallestPixelSize; --Size) {
        Font.setPixelSize(Size);
        if (AllCaptionsFit(Form, Font)) break;
    }
    Form.setFont(Font);
    for (QWidget* Control : Form.findChildren<QWidget*>()) {
        if (Control->property(SizedToTextProperty).toBool()) Control->adjustSize();
    }
}

void CentreOnScreen(QWidget& Window) {
    const QScreen* Screen = Window.screen() ? Window.screen() : QGuiApplication::primaryScreen();
    if (Screen == nullptr) return;
    QRect Frame = Window.frameGeometry();
    Frame.moveCenter(Screen->availableGeometry().center());
    Window.move(Frame.topLeft());
}

}  // namespace marrowgate
