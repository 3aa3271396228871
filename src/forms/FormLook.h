// How the Qt windows look as designed: fixed sizes, design places, the program's font.
#pragma once

#include <QSize>
#include <QString>

#include "wizard/LayoutScale.h"

class QAbstractButton;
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

/// Gives a check box placed by PlaceAtDesign the caption `Caption` broken into lines at blanks,
/// each as long as fits its width (a check box has no word wrap of its own); broken again for
/// the width FitLayoutToCaptions gives it.
void SetWrappedCaption(QAbstractButton& CheckBox, const QString& Caption);

/// Scales the layout of `Form` (its size and every control placed by PlaceAtDesign) by the
/// smallest factor at which every caption fits its control at the design's font size (desktop
/// fonts are often wider than the one the layout was drawn for), and returns that scale.
TLayoutScale FitLayoutToCaptions(QWidget& Form);

/// Places a window in the middle of the screen it is on.
void CentreOnScreen(QWidget& Window);

}  // namespace marrowgate
