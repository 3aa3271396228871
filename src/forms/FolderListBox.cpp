// The Qt folder list: the chain of folders down to the directory, then its subfolders.
#include "forms/FolderListBox.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include "forms/QtGlue.h"
#include "wizard/FormDesign.h"

namespace marrowgate {

namespace {

constexpr int IndentPerLevel = 8;
constexpr int PathRole = Qt::UserRole;
constexpr int LevelRole = Qt::UserRole + 1;

/// Draws each entry indented by its depth in the folder tree.
class TIndentingDelegate : public QStyledItemDelegate {
  public:
    TIndentingDelegate(const TLayoutScale& Scale, QObject* Parent)
        : QStyledItemDelegate(Parent), Scale_(Scale) {}
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        QStyleOptionViewItem Indented(Option);
        // Only the left edge moves, so the row still ends at the list's right edge. At scale 1,
        // level 3 starts 3 * 8 = 24 pixels in.
        Indented.rect.adjust(Scale_(Index.data(LevelRole).toInt() * IndentPerLevel), 0, 0, 0);
        QStyledItemDelegate::paint(Painter, Indented, Index);
    }

  private:
    // Refers to the list's own scale, so a change made by SetScale shows at the next painting.
    const TLayoutScale& Scale_;
};

}  // namespace

TFolderListBox::TFolderListBox(const TFolderList& Folder, QWidget* Parent)
    : QListWidget(Parent), Folder_(Folder) {
    setUniformItemSizes(true);
    setItemDelegate(new TIndentingDelegate(Scale_, this));  // owned by this list
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* Item) {
        emit Opened(FromQString(Item->data(PathRole).toString()));
    });
    Fill();
}

void TFolderListBox::keyPressEvent(QKeyEvent* Event) {
    const bool Enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    if (!Enter || currentItem() == nullptr) {
        QListWidget::keyPressEvent(Event);
        return;
    }
    Event->accept();
    // The path is a copy, so a handler may call Fill, which deletes this item.
    emit Opened(FromQString(currentItem()->data(PathRole).toString()));
}

void TFolderListBox::SetScale(const TLayoutScale& Scale) {
    Scale_ = Scale;
    // Row heights are set when the rows are made, so a new scale needs new rows.
    Fill();
}

void TFolderListBox::Fill() {
    const QIcon OpenedIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon ClosedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // Read before clear(), so that the old rows stay if reading throws.
    const std::vector<TFolderEntry> Entries = Folder_.Entries();

    const TUpdatesSuspended Batch(*this);
    clear();
    for (const TFolderEntry& Entry : Entries) {
        auto* Item = new QListWidgetItem(Entry.Opened ? OpenedIcon : ClosedIcon,
                                         ToQString(Entry.Caption), this);  // the list owns it
        Item->setData(PathRole, ToQString(Entry.Path));
        Item->setData(LevelRole, Entry.Level);
        Item->setSizeHint(QSize(0, Scale_(PageDesign::FolderItemHeight)));
    }
    setCurrentRow(static_cast<int>(CurrentEntry(Entries)));
}

}  // namespace marrowgate
