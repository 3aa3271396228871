#include "forms/FolderListBox.h"

#include <QApplication>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

#include "forms/QtGlue.h"
#include "platform/Errors.h"
#include "utils/UtilsDos.h"

namespace marrowgate {

namespace {

constexpr int ItemHeight = 16;
constexpr int IndentPerLevel = 8;
constexpr int PathRole = Qt::UserRole;
constexpr int LevelRole = Qt::UserRole + 1;

/// Draws each entry indented by its depth in the folder tree.
class IndentingDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        QStyleOptionViewItem Indented(Option);
        Indented.rect.adjust(Index.data(LevelRole).toInt() * IndentPerLevel, 0, 0, 0);
        QStyledItemDelegate::paint(Painter, Indented, Index);
    }
};

}  // namespace

TFolderListBox::TFolderListBox(platform::FileSystem& Files, QWidget* Parent)
    : QListWidget(Parent), Files_(Files), Directory_(NormalFolderPath(Files, ".")) {
    setUniformItemSizes(true);
    setItemDelegate(new IndentingDelegate(this));  // owned by this list
    connect(this, &QListWidget::itemActivated, this,
            Guarded([this](QListWidgetItem* Item) { Open(Item); }));
    Fill();
}

void TFolderListBox::SetDirectory(const std::string& Path) {
    const std::string Folder = NormalFolderPath(Files_, Path);
    if (!Files_.DirectoryExists(Folder)) throw EInOutError("Invalid path: " + Path);
    if (Folder == Directory_) return;
    Directory_ = Folder;
    Files_.SetCurrentDirectory(Folder);
    Fill();
    emit DirectoryChanged();
}

void TFolderListBox::Refresh() {
    Fill();
}

void TFolderListBox::Open(QListWidgetItem* Item) {
    SetDirectory(FromQString(Item->data(PathRole).toString()));
}

void TFolderListBox::Fill() {
    const QIcon Opened = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon Closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    auto Add = [&](const std::string& Name, const std::string& Path, int Level, const QIcon& Icon) {
        auto* Item = new QListWidgetItem(Icon, ToQString(Name), this);  // list owns it
        Item->setData(PathRole, ToQString(Path));
        Item->setData(LevelRole, Level);
        Item->setSizeHint(QSize(0, ItemHeight));
        return Item;
    };

    const UpdatesSuspended Batch(*this);
    clear();
    // The chain from the root down, each folder one step further in, then the subfolders.
    const std::string Root = Directory_.substr(0, Directory_.find(platform::PathDelimiter) + 1);
    QListWidgetItem* Current = Add(Root, Root, 0, Opened);
    std::string Path = Root;
    int Level = 1;
    for (std::size_t Start = Root.size(); Start < Directory_.size(); ++Level) {
        const std::size_t End =
            std::min(Directory_.find(platform::PathDelimiter, Start), Directory_.size());
        const std::string Name = Directory_.substr(Start, End - Start);
        Path = AddBackslash(Path) + Name;
        Current = Add(Name, Path, Level, Opened);
        Start = End + 1;
    }
    for (const platform::SearchRecord& Entry :
         Files_.FindEntries(AddBackslash(Directory_) + "*", platform::faDirectory)) {
        if ((Entry.Attr & platform::faDirectory) == 0 || Entry.Name[0] == '.') continue;
        Add(Entry.Name, AddBackslash(Directory_) + Entry.Name, Level, Closed);
    }
    setCurrentItem(Current);
}

}  // namespace marrowgate
