#pragma once

#include <optional>
#include <vector>

#include "wizard/Wizard.h"

class QCollator;
class QTreeWidget;
class QTreeWidgetItem;

namespace marrowgate {

/// Fills the package list in one batch (repainting and sorting suspended): one checkable row
/// per package row, caption in the first column and size in the second. The list then sorts
/// once by caption with `Collator`, which must outlive the rows.
void FillPackageList(QTreeWidget& List, const std::vector<TPackageRow>& Rows,
                     const QCollator& Collator);

/// The catalogue index of the package a row stands for.
int PackageOf(const QTreeWidgetItem& Row);

/// The package of the list's highlighted row, if a row is highlighted.
std::optional<int> SelectedPackage(const QTreeWidget& List);

}  // namespace marrowgate
