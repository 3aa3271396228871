#include "forms/CalculatorPicture.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace marrowgate {

namespace {

constexpr int ToolBarHeight = 11;
constexpr int StatusHeight = 9;

QFont PixelFont() {
    QFont Font(QStringLiteral("Sans Serif"));
    Font.setPixelSize(7);
    Font.setStyleStrategy(QFont::NoAntialias);
    return Font;
}

void DrawToolBar(QPainter& Painter) {
    static const char* const Tabs[] = {"F1", "F2", "F3", "F4", "F5", "F6"};
    const int TabWidth = CalculatorPictureWidth / static_cast<int>(std::size(Tabs));
    for (int I = 0; I < static_cast<int>(std::size(Tabs)); ++I) {
        const QRect Tab(I * TabWidth, 0, TabWidth - 1, ToolBarHeight - 2);
        Painter.drawRect(Tab);
        Painter.drawText(Tab, Qt::AlignCenter, Tabs[I]);
    }
    Painter.drawLine(0, ToolBarHeight - 1, CalculatorPictureWidth, ToolBarHeight - 1);
}

void DrawGraph(QPainter& Painter) {
    const int Top = ToolBarHeight + 1;
    const int Bottom = CalculatorPictureHeight - StatusHeight - 2;
    const int MidY = (Top + Bottom) / 2;
    const int MidX = CalculatorPictureWidth / 2;
    Painter.drawLine(0, MidY, CalculatorPictureWidth, MidY);
    Painter.drawLine(MidX, Top, MidX, Bottom);
    for (int X = MidX % 10; X < CalculatorPictureWidth; X += 10)
        Painter.drawPoint(X, MidY - 1);
    for (int Y = Top + (MidY - Top) % 10; Y < Bottom; Y += 10)
        Painter.drawPoint(MidX + 1, Y);

    // y = 2 sin(x) and y = x^2 / 4 - 3, one unit to ten pixels.
    auto Plot = [&](auto Function) {
        QPainterPath Path;
        bool Started = false;
        for (int X = 0; X < CalculatorPictureWidth; ++X) {
            const double Y = MidY - 10 * Function((X - MidX) / 10.0);
            if (Y < Top || Y > Bottom) {
                Started = false;
                continue;
            }
            if (Started) {
                Path.lineTo(X, Y);
            } else {
                Path.moveTo(X, Y);
                Started = true;
            }
        }
        Painter.drawPath(Path);
    };
    Plot([](double X) { return 2 * std::sin(X); });
    Plot([](double X) { return X * X / 4 - 3; });
}

void DrawStatusLine(QPainter& Painter) {
    const int Top = CalculatorPictureHeight - StatusHeight;
    Painter.drawLine(0, Top - 1, CalculatorPictureWidth, Top - 1);
    const QRect Line(2, Top, CalculatorPictureWidth - 4, StatusHeight);
    Painter.drawText(Line, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("MAIN"));
    Painter.drawText(Line, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("RAD AUTO"));
    Painter.drawText(Line, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("FUNC"));
}

}  // namespace

QPixmap CalculatorScreenPicture() {
    QImage Screen(CalculatorPictureWidth, CalculatorPictureHeight, QImage::Format_RGB32);
    Screen.fill(Qt::white);
    {
        QPainter Painter(&Screen);
        Painter.setRenderHint(QPainter::Antialiasing, false);
        Painter.setPen(QPen(Qt::black, 1));
        Painter.setFont(PixelFont());
        DrawToolBar(Painter);
        DrawGraph(Painter);
        DrawStatusLine(Painter);
    }
    return QPixmap::fromImage(Screen.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither));
}

}  // namespace marrowgate
