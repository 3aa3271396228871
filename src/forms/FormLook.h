#pragma once

#include <QSize>

class QWidget;

namespace marrowgate {

/// Gives a dialog the fixed client size of its design, a border that cannot be resized, only
/// the close button in its title bar, and the program's font.
void ApplyDialogLook(QWidget& Dialog, QSize ClientSize);

/// Gives `Form` the largest size of its font, up to the designed one, at which every caption
/// fits its control's fixed size (desktop fonts are often wider than the one the layout was
/// drawn for), then sizes the labels that follow their text.
void FitFontToCaptions(QWidget& Form);

/// Marks a label as sized to its text: FitFontToCaptions resizes it rather than testing it.
void SetSizedToText(QWidget& Label);

/// Places a window in the middle of the screen it is on.
void CentreOnScreen(QWidget& Window);

}  // namespace marrowgate
