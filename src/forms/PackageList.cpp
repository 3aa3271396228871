// The Qt package list, filled in one batch in the order of its captions.
#include "forms/PackageList.h"

#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "forms/Collation.h"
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
        // What SayCheckState says, made from the row itself rather than read back from the item.
        setData(0, Qt::AccessibleTextRole, ToQString(PackageRowAccessibleText(Row, Row.Checked)));
    }
};

/// Draws each row as the style does, then a frame in the text's colour around its check box:
/// some styles draw an unticked box in a dark theme (or under a dark style sheet) in nearly
/// the colour of the list, so that it cannot be seen at all.
class TFramedCheckDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        QStyledItemDelegate::paint(Painter, Option, Index);
        if (!Index.data(Qt::CheckStateRole).isValid()) return;
        QStyleOptionViewItem Item(Option);
        initStyleOption(&Item, Index);
        const QWidget* List = Option.widget;
        const QStyle* Style = List ? List->style() : QApplication::style();
        const QRect Box = Style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &Item, List);
        if (Box.isEmpty()) return;
        QColor Edge = Option.palette.color(QPalette::Text);
        Edge.setAlphaF(0.55f);
        Painter->save();
        Painter->setPen(Edge);
        Painter->setBrush(Qt::NoBrush);
        Painter->drawRect(Box.adjusted(0, 0, -1, -1));
        Painter->restore();
    }
};

}  // namespace

void FrameCheckBoxes(QTreeWidget& List) {
    List.setItemDelegate(new TFramedCheckDelegate(&List));  // owned by the list
}

void FillPackageList(QTreeWidget& List, const std::vector<TPackageRow>& Rows,
                     const QCollator& Collator) {
    QStringList Captions;
    Captions.reserve(static_cast<qsizetype>(Rows.size()));
    for (const TPackageRow& Row : Rows)
        Captions << ToQString(Row.Caption);
    const TUpdatesSuspended Batch(List);
    List.clear();
    QList<QTreeWidgetItem*> Items;
    Items.reserve(Captions.size());
    // The order holds positions that fit both Captions and Rows: for captions b, a it is 1, 0, and
    // Rows[1] is added first.
    for (const qsizetype I : CollatedOrder(Captions, Collator)) {
        Items << new TPackageItem(Rows[static_cast<std::size_t>(I)], Captions[I]);  // for the list
    }
    List.addTopLevelItems(Items);
}

void SayCheckState(QTreeWidgetItem& Row, bool Checked) {
    const TPackageRow Shown{FromQString(Row.text(0)), FromQString(Row.text(1)), {}, Checked, 0};
    const QString Said = ToQString(PackageRowAccessibleText(Shown, Checked));
    // Setting the same text again would report a change of the row once more.
    if (Row.data(0, Qt::AccessibleTextRole).toString() != Said)
        Row.setData(0, Qt::AccessibleTextRole, Said);
}

int PackageOf(const QTreeWidgetItem& Row) {
    return Row.data(0, PackageRole).toInt();
}

std::optional<int> SelectedPackage(const QTreeWidget& List) {
    const QList<QTreeWidgetItem*> Selected = List.selectedItems();
    // An empty result keeps "no row" apart from package 0.
    if (Selected.isEmpty()) return std::nullopt;
    return PackageOf(*Selected.front());
}

}  // namespace marrowgate
