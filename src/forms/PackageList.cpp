#include "forms/PackageList.h"

#include <QCollator>
#include <QTreeWidget>
#include <algorithm>

#include "forms/QtGlue.h"

namespace marrowgate {

namespace {

constexpr int PackageRole = Qt::UserRole;

/// A row of the package list.
class TPackageItem : public QTreeWidgetItem {
  public:
    TPackageItem(const TPackageRow& Row, const QString& Caption) : QTreeWidgetItem(UserType) {
        setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        setText(0, Caption);
        setText(1, ToQString(Row.SizeText));
        setToolTip(0, ToQString(Row.ToolTip));
        setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        setData(0, PackageRole, Row.Package);
        setCheckState(0, Row.Checked ? Qt::Checked : Qt::Unchecked);
    }
};

}  // namespace

void FillPackageList(QTreeWidget& List, const std::vector<TPackageRow>& Rows,
                     const QCollator& Collator) {
    // Sorted here, by sort keys made once per caption, and added in order: cheaper than the
    // list asking the collator at every comparison.
    struct TKeyedRow {
        QString Caption;
        QCollatorSortKey Key;
        const TPackageRow* Row;
    };
    std::vector<TKeyedRow> Sorted;
    Sorted.reserve(Rows.size());
    for (const TPackageRow& Row : Rows) {
        QString Caption = ToQString(Row.Caption);
        QCollatorSortKey Key = Collator.sortKey(Caption);
        Sorted.push_back({std::move(Caption), std::move(Key), &Row});
    }
    std::stable_sort(Sorted.begin(), Sorted.end(), [](const TKeyedRow& A, const TKeyedRow& B) {
        return A.Key.compare(B.Key) < 0;
    });

    const UpdatesSuspended Batch(List);
    List.clear();
    QList<QTreeWidgetItem*> Items;
    Items.reserve(static_cast<qsizetype>(Sorted.size()));
    for (const TKeyedRow& Keyed : Sorted)
        Items << new TPackageItem(*Keyed.Row, Keyed.Caption);  // the list takes them
    List.addTopLevelItems(Items);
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
