#pragma once

#include <QSize>
#include <QString>

#include "wizard/LayoutScale.h"

class QFont;
class QWidget;

namespace marrowgate {

/// Gives a dialog the fixed client size of its design, a border that cannot be resized, only
/// the close button in its title bar, and the program's font.
void ApplyDialogLook(QWidget& Dialog, QSize ClientSize);

/// Places a control at its design place (96 dots per inch) and remembers that place, so that
/// FitLayoutToCaptions can scale it. A place sized to its text makes the control follow it.
void PlaceAtDesign(QWidget& Control, const TPlace& At);

/// Places a control at an already scaled place.
void PlaceAtScaled(QWidget& Control, const TPlace& At);

/// `Caption` broken into lines at blanks, each as long as fits a check box `Width` pixels wide
/// in `Font`: a check box has no word wrap of its own.
QString WrappedCheckBoxCaption(const QString& Caption, const QFont& Font, int Width);

/// Scales the layout of `Form` (its size and every control placed by PlaceAtDesign) by the
/// smallest factor at which every caption fits its control at the design's font size (desktop
/// fonts are often wider than the one the layout was drawn for), and returns that scale.
TLayoutScale FitLayoutToCaptions(QWidget& Form);

/// Places a window in the middle of the screen it is on.
void CentreOnScreen(QWidget& Window);

}  // namespace marrowgate
