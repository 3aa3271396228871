// How the Qt windows look as designed: fixed sizes, design places, the program's font.
#include "forms/FormLook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <optional>

namespace marrowgate {

namespace {

// The layout was drawn for the design's 8 pt, 11 pixels at 96 dots per inch; text is never drawn
// smaller (a higher resolution is Qt's device pixel ratio).
constexpr int DesignPixelSize = 11;
// Room that a button's or check box's frame, box and margins take beside its caption.
constexpr int ButtonPadding = 12;
constexpr int CheckBoxPadding = 22;
// A control's design place (TPlace as a rectangle; a width of -1 keeps "sized to its text").
const char* const DesignPlaceProperty = "designPlace";
// A check box's caption before it was broken into lines for its width.
const char* const WrappedCaptionProperty = "wrappedCaption";

/// The desktop's sans-serif at the size the fixed layout was drawn for, or at the desktop's own
/// size where that is larger: the layout then grows to fit it.
QFont DesignFont() {
    const QFont Desktop = QApplication::font();
    QFont Font = Desktop;
    Font.setStyleHint(QFont::SansSerif);
    Font.setPixelSize(std::max(DesignPixelSize, QFontInfo(Desktop).pixelSize()));
    return Font;
}

void SetDesignPlace(QWidget& Control, const TPlace& At) {
    Control.setProperty(DesignPlaceProperty, QRect(At.Left, At.Top, At.Width, At.Height));
}

std::optional<TPlace> DesignPlaceOf(const QWidget& Control) {
    const QVariant Place = Control.property(DesignPlaceProperty);
    if (!Place.isValid()) return std::nullopt;
    const QRect Rect = Place.toRect();
    return TPlace{Rect.left(), Rect.top(), Rect.width(), Rect.height()};
}

/// `Caption` broken into lines at blanks, each as long as fits `Room` pixels in `Metrics`.
QString Wrapped(const QString& Caption, const QFontMetrics& Metrics, int Room) {
    QString Lines, Line;
    for (const QString& Word : Caption.split(' ')) {
        const QString Longer = Line.isEmpty() ? Word : Line + ' ' + Word;
        if (!Line.isEmpty() && Metrics.horizontalAdvance(QString(Longer).remove('&')) > Room) {
            Lines += Line + '\n';
            Line = Word;
        } else {
            Line = Longer;
        }
    }
    return Lines + Line;
}

/// The caption a check box shows at `Width`: the wrapped caption broken again for that width,
/// else the text it has.
QString CaptionAt(const QAbstractButton& Button, const QFontMetrics& Metrics, int Width,
                  int Padding) {
    const QVariant Caption = Button.property(WrappedCaptionProperty);
    return Caption.isValid() ? Wrapped(Caption.toString(), Metrics, Width - Padding)
                             : Button.text();
}

/// Whether the caption of `Control` fits it in the layout scaled by `Scale`.
bool CaptionFits(const QWidget& Control, const TPlace& Design, const QFontMetrics& Metrics,
                 const TLayoutScale& Scale) {
    if (Design.SizedToText()) return true;
    const int Width = Scale(Design.Width);
    if (const auto* Label = qobject_cast<const QLabel*>(&Control)) {
        const QString Text = Label->text();
        if (Text.isEmpty() || !Label->pixmap().isNull()) return true;
        if (Label->wordWrap()) {
            const QRect Needed =
                Metrics.boundingRect(QRect(0, 0, Width, INT_MAX), Qt::TextWordWrap, Text);
            return Needed.height() <= Scale(Design.Height);
        }
        return Metrics.horizontalAdvance(Text) <= Width;
    }
    if (const auto* Button = qobject_cast<const QAbstractButton*>(&Control)) {
        const int Padding = Button->inherits("QCheckBox") ? CheckBoxPadding : ButtonPadding;
        const QStringList Lines =
            CaptionAt(*Button, Metrics, Width, Scale(Padding)).remove('&').split('\n');
        if (Lines.size() > 1 && Lines.size() * Metrics.lineSpacing() > Scale(Design.Height))
            return false;
        return std::all_of(Lines.begin(), Lines.end(), [&](const QString& Line) {
            return Metrics.horizontalAdvance(Line) + Scale(Padding) <= Width;
        });
    }
    return true;
}

}  // namespace

void ApplyDialogLook(QWidget& Dialog, QSize ClientSize) {
    Dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint);
    SetDesignPlace(Dialog, {0, 0, ClientSize.width(), ClientSize.height()});
    Dialog.setFixedSize(ClientSize);
    Dialog.setFont(DesignFont());
}

void PlaceAtDesign(QWidget& Control, const TPlace& At) {
    SetDesignPlace(Control, At);
    PlaceAtScaled(Control, At);
}

TLayoutScale FitLayoutToCaptions(QWidget& Form) {
    const QFontMetrics Metrics(Form.font());
    const QList<QWidget*> Controls = Form.findChildren<QWidget*>();
    const double FontGrowth = double(QFontInfo(Form.font()).pixelSize()) / DesignPixelSize;
    const TLayoutScale Scale = FittingScale(
        TLayoutScale(),
        [&](const TLayoutScale& Tried) {
            for (const QWidget* Control : Controls) {
                const std::optional<TPlace> Design = DesignPlaceOf(*Control);
                if (Design && !CaptionFits(*Control, *Design, Metrics, Tried)) return false;
            }
            return true;
        },
        FontGrowth);
    for (QWidget* Control : Controls) {
        const std::optional<TPlace> Design = DesignPlaceOf(*Control);
        if (!Design) continue;
        PlaceAtScaled(*Control, Scale(*Design));
        auto* Button = qobject_cast<QAbstractButton*>(Control);
        if (Button != nullptr && Button->property(WrappedCaptionProperty).isValid())
            Button->setText(
                CaptionAt(*Button, Metrics, Scale(Design->Width), Scale(CheckBoxPadding)));
    }
    if (const std::optional<TPlace> Client = DesignPlaceOf(Form))
        Form.setFixedSize(Scale(Client->Width), Scale(Client->Height));
    return Scale;
}

void SetWrappedCaption(QAbstractButton& CheckBox, const QString& Caption) {
    CheckBox.setProperty(WrappedCaptionProperty, Caption);
    const std::optional<TPlace> Design = DesignPlaceOf(CheckBox);
    CheckBox.setText(CaptionAt(CheckBox, QFontMetrics(CheckBox.font()),
                               Design ? Design->Width : CheckBox.width(), CheckBoxPadding));
}

void PlaceAtScaled(QWidget& Control, const TPlace& At) {
    if (At.SizedToText()) {
        Control.move(At.Left, At.Top);
        Control.adjustSize();
    } else {
        Control.setGeometry(At.Left, At.Top, At.Width, At.Height);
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
