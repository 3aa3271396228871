// The picture beside the pages: the calculator's screen, drawn in code.
#include "wizard/CalculatorScreen.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace marrowgate {

namespace {

constexpr int ToolBarHeight = 11;
constexpr int StatusHeight = 9;
constexpr int GlyphWidth = 3;
constexpr int GlyphHeight = 5;

/// The calculator's small font, three pixels by five, for the characters the picture writes.
struct TGlyph {
    char Character;
    // Each row needs exactly GlyphWidth characters, because Text reads them by index; '#' is a
    // dark pixel.
    const char* Rows[GlyphHeight];
};
constexpr TGlyph Font[] = {
    {'1', {".#.", "##.", ".#.", ".#.", "###"}}, {'2', {"##.", "..#", ".#.", "#..", "###"}},
    {'3', {"##.", "..#", ".#.", "..#", "##."}}, {'4', {"#.#", "#.#", "###", "..#", "..#"}},
    {'5', {"###", "#..", "##.", "..#", "##."}}, {'6', {".##", "#..", "###", "#.#", "###"}},
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'C', {".##", "#..", "#..", "#..", ".##"}},
    {'D', {"##.", "#.#", "#.#", "#.#", "##."}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'M', {"#.#", "###", "###", "#.#", "#.#"}},
    {'N', {"#.#", "###", "###", "###", "#.#"}}, {'O', {".#.", "#.#", "#.#", "#.#", ".#."}},
    {'R', {"##.", "#.#", "##.", "#.#", "#.#"}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
};

// A canvas of one byte a pixel, stored row by row: the pixel at X 2, Y 1 is byte 166.
class TScreen {
  public:
    TScreen() : Pixels_(CalculatorPictureWidth * CalculatorPictureHeight, 0) {}

    void Set(int X, int Y) {
        if (X >= 0 && X < CalculatorPictureWidth && Y >= 0 && Y < CalculatorPictureHeight) {
            Pixels_[static_cast<std::size_t>(Y * CalculatorPictureWidth + X)] = 1;
        }
    }

    // Bresenham's algorithm for any direction, both ends included. From (0, 0) to (2, 1) it sets
    // (0, 0), (1, 1) and (2, 1).
    void Line(int X0, int Y0, int X1, int Y1) {
        const int Dx = std::abs(X1 - X0), Dy = -std::abs(Y1 - Y0);
        const int Sx = X0 < X1 ? 1 : -1, Sy = Y0 < Y1 ? 1 : -1;
        for (int Error = Dx + Dy;;) {
            Set(X0, Y0);
            if (X0 == X1 && Y0 == Y1) return;
            // Both tests need the error from before either step; testing the updated value would
            // spoil diagonal moves.
            const int Twice = 2 * Error;
            if (Twice >= Dy) Error += Dy, X0 += Sx;
            if (Twice <= Dx) Error += Dx, Y0 += Sy;
        }
    }

    void Frame(int Left, int Top, int Right, int Bottom) {
        Line(Left, Top, Right, Top);
        Line(Right, Top, Right, Bottom);
        Line(Right, Bottom, Left, Bottom);
        Line(Left, Bottom, Left, Top);
    }

    // Each character takes four columns with its gap, less the gap after the last one: "F1" is 7
    // wide.
    static int TextWidth(std::string_view Text) {
        return static_cast<int>(Text.size()) * (GlyphWidth + 1) - 1;
    }

    void Text(int Left, int Top, std::string_view Text) {
        for (char C : Text) {
            for (const TGlyph& G : Font) {
                if (G.Character != C) continue;
                for (int Y = 0; Y < GlyphHeight; ++Y) {
                    for (int X = 0; X < GlyphWidth; ++X) {
                        if (G.Rows[Y][X] == '#') Set(Left + X, Top + Y);
                    }
                }
            }
            // A character without a glyph, such as the space in "RAD AUTO", draws nothing but
            // still advances. New wording may need new glyphs in Font.
            Left += GlyphWidth + 1;
        }
    }

    // Must be the last call on the object, since Set still indexes the buffer at its full size.
    std::vector<std::uint8_t> Take() { return std::move(Pixels_); }

  private:
    std::vector<std::uint8_t> Pixels_;
};

void DrawToolBar(TScreen& S) {
    const char* const Tabs[] = {"F1", "F2", "F3", "F4", "F5", "F6"};
    const int TabWidth = CalculatorPictureWidth / static_cast<int>(std::size(Tabs));
    for (int I = 0; I < static_cast<int>(std::size(Tabs)); ++I) {
        const int Left = I * TabWidth;
        // Tabs are 27 pixels apart and their frames 26 wide, which leaves one blank column between
        // neighbours.
        S.Frame(Left, 0, Left + TabWidth - 2, ToolBarHeight - 3);
        S.Text(Left + (TabWidth - 1 - TScreen::TextWidth(Tabs[I])) / 2, 2, Tabs[I]);
    }
    S.Line(0, ToolBarHeight - 1, CalculatorPictureWidth - 1, ToolBarHeight - 1);
}

void DrawGraph(TScreen& S) {
    const int Top = ToolBarHeight + 1;
    // The plot area runs from row 12 to row 93, just above the status rule at row 94; the axes
    // cross at (82, 52).
    const int Bottom = CalculatorPictureHeight - StatusHeight - 2;
    const int MidY = (Top + Bottom) / 2;
    const int MidX = CalculatorPictureWidth / 2;
    S.Line(0, MidY, CalculatorPictureWidth - 1, MidY);
    S.Line(MidX, Top, MidX, Bottom);
    // Starting at the remainder puts the marks at 2, 12, ... 82, ..., so they stay in step with
    // the axis, one per unit.
    for (int X = MidX % 10; X < CalculatorPictureWidth; X += 10)
        S.Set(X, MidY - 1);
    for (int Y = Top + (MidY - Top) % 10; Y < Bottom; Y += 10)
        S.Set(MidX + 1, Y);

    // y = 2 sin(x) and y = x^2 / 4 - 3, one unit to ten pixels.
    auto Plot = [&](auto Function) {
        bool Started = false;
        int LastY = 0;
        for (int X = 0; X < CalculatorPictureWidth; ++X) {
            // Rows grow downwards, so the value is subtracted. At column 92, x is 1 and 2 sin(1)
            // is about 1.68, giving row 35.
            const int Y = static_cast<int>(std::lround(MidY - 10 * Function((X - MidX) / 10.0)));
            if (Y < Top || Y > Bottom) {
                // Leaving the area breaks the curve, so re-entry starts with a single point
                // instead of a line from an old position. The parabola is therefore drawn from
                // column 29 to 135.
                Started = false;
                continue;
            }
            // Joining neighbouring columns keeps steep stretches unbroken.
            if (Started) {
                S.Line(X - 1, LastY, X, Y);
            } else {
                S.Set(X, Y);
            }
            Started = true;
            LastY = Y;
        }
    };
    Plot([](double X) { return 2 * std::sin(X); });
    Plot([](double X) { return X * X / 4 - 3; });
}

void DrawStatusLine(TScreen& S) {
    const int Top = CalculatorPictureHeight - StatusHeight;
    S.Line(0, Top - 1, CalculatorPictureWidth - 1, Top - 1);
    const int TextTop = Top + (StatusHeight - GlyphHeight) / 2;
    S.Text(2, TextTop, "MAIN");
    S.Text((CalculatorPictureWidth - TScreen::TextWidth("RAD AUTO")) / 2, TextTop, "RAD AUTO");
    // Ends two columns short of the right edge, matching the margin left of "MAIN".
    S.Text(CalculatorPictureWidth - 2 - TScreen::TextWidth("FUNC"), TextTop, "FUNC");
}

}  // namespace

std::vector<std::uint8_t> CalculatorScreenPixels() {
    TScreen S;
    DrawToolBar(S);
    DrawGraph(S);
    DrawStatusLine(S);
    return S.Take();
}

}  // namespace marrowgate
