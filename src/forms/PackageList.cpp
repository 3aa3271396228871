#include "forms/PackageList.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "forms/QtGlue.h"

namespace marrowgate {

namespace {

/// A row of the package list; sorts by caption with the platform's case-sensitive,
/// locale-aware comparison.
class TPackageItem : public QTreeWidgetItem {
  public:
    explicit TPackageItem(TFilePackage& Package) : QTreeWidgetItem(UserType), Package(Package) {
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        setText(0, ToQString(Package.Name) +
                       (Package.Required ? QStringLiteral(" (Required)") : QString()));
        setText(1, QString::number(Package.Size) + QStringLiteral(" Bytes"));
        setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        setCheckState(0, Package.Selected ? Qt::Checked : Qt::Unchecked);
    }

    bool operator<(const QTreeWidgetItem& Other) const override {
        return QString::localeAwareCompare(text(0), Other.text(0)) < 0;
    }

    TFilePackage& Package;
};

}  // namespace

void FillPackageList(QTreeWidget& List, const TPackages& Packages) {
    const UpdatesSuspended Batch(List);
    List.setSortingEnabled(false);
    List.clear();
    QList<QTreeWidgetItem*> Rows;
    Rows.reserve(static_cast<qsizetype>(Packages.size()));
    for (const auto& P : Packages)
        Rows << new TPackageItem(*P);  // the list takes them
    List.addTopLevelItems(Rows);
    List.setSortingEnabled(true);  // sorts once, now
    List.header()->setSectionsClickable(false);
    List.header()->setSortIndicatorShown(false);
}

TFilePackage& PackageOf(QTreeWidgetItem& Row) {
    return static_cast<TPackageItem&>(Row).Package;
}

}  // namespace marrowgate
