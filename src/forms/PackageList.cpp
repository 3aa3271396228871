#include "forms/PackageList.h"

#include <QCollator>
#include <QHeaderView>
#include <QTreeWidget>

#include "forms/QtGlue.h"

namespace marrowgate {

namespace {

constexpr int PackageRole = Qt::UserRole;

/// A row of the package list; sorts by caption with the window's collator.
class TPackageItem : public QTreeWidgetItem {
  public:
    TPackageItem(const TPackageRow& Row, const QCollator& Collator)
        : QTreeWidgetItem(UserType), Collator_(Collator) {
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        setText(0, ToQString(Row.Caption));
        setText(1, ToQString(Row.SizeText));
        setToolTip(0, ToQString(Row.ToolTip));
        setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        setData(0, PackageRole, Row.Package);
        setCheckState(0, Row.Checked ? Qt::Checked : Qt::Unchecked);
    }

    bool operator<(const QTreeWidgetItem& Other) const override {
        return Collator_.compare(text(0), Other.text(0)) < 0;
    }

  private:
    const QCollator& Collator_;
};

}  // namespace

void FillPackageList(QTreeWidget& List, const std::vector<TPackageRow>& Rows,
                     const QCollator& Collator) {
    const UpdatesSuspended Batch(List);
    List.setSortingEnabled(false);
    List.clear();
    QList<QTreeWidgetItem*> Items;
    Items.reserve(static_cast<qsizetype>(Rows.size()));
    for (const TPackageRow& Row : Rows)
        Items << new TPackageItem(Row, Collator);  // the list takes them
    List.addTopLevelItems(Items);
    List.setSortingEnabled(true);  // sorts once, now
    List.header()->setSectionsClickable(false);
    List.header()->setSortIndicatorShown(false);
}

int PackageOf(const QTreeWidgetItem& Row) {
    return Row.data(0, PackageRole).toInt();
}

std::optional<int> SelectedPackage(const QTreeWidget& List) {
    const QList<QTreeWidgetItem*> Selected = List.selectedItems();
    if (Selected.isEmpty()) return std::nullopt;
    return PackageOf(*Selected.front());
}

}  // namespace marrowgate
