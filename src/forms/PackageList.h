// The Qt package list, filled in one batch in the order of its captions.
#pragma once

#include <optional>
#include <vector>

#include "wizard/Wizard.h"

class QCollator;
class QTreeWidget;
class QTreeWidgetItem;

namespace marrowgate {

/// Fills the package list in one batch (repainting suspended): one checkable row per package
/// row, caption in the first column and size in the second, in the order of the captions by
/// `Collator`. The list itself does not sort.
void FillPackageList(QTreeWidget& List, const std::vector<TPackageRow>& Rows,
                     const QCollator& Collator);

/// Draws the rows of `List` with a visible frame around each check box, whatever the theme.
void FrameCheckBoxes(QTreeWidget& List);

/// Gives a row the text a screen reader says of it, with its check mark (`Checked`): caption,
/// "ticked" or "not ticked", size.
void SayCheckState(QTreeWidgetItem& Row, bool Checked);

/// The catalogue index of the package a row stands for.
int PackageOf(const QTreeWidgetItem& Row);

/// The package of the list's highlighted row, if a row is highlighted.
std::optional<int> SelectedPackage(const QTreeWidget& List);

}  // namespace marrowgate
