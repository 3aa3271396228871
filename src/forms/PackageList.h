#pragma once

#include "catalogue/Package.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace marrowgate {

/// Fills the package list in one batch (repainting and sorting suspended): one checkable row
/// per package, captioned with its name (and " (Required)"), its size in the second column,
/// ticked when the package is selected. The list then sorts once by caption, case-sensitively
/// and locale-aware. The rows refer to the packages without owning them.
void FillPackageList(QTreeWidget& List, const TPackages& Packages);

/// The package a row of a filled package list refers to.
TFilePackage& PackageOf(QTreeWidgetItem& Row);

}  // namespace marrowgate
