#include "forms/DriveComboBox.h"

#include <QDir>
#include <QStorageInfo>

#include "forms/FolderListBox.h"
#include "forms/QtGlue.h"

namespace marrowgate {

namespace {

QStringList DriveRoots() {
    QStringList Roots;
#ifdef _WIN32
    for (const QFileInfo& Drive : QDir::drives()) {
        Roots << QDir::toNativeSeparators(Drive.path()).toUpper();
    }
#else
    for (const QStorageInfo& Volume : QStorageInfo::mountedVolumes()) {
        if (Volume.isValid() && Volume.isReady()) Roots << Volume.rootPath();
    }
    Roots.removeDuplicates();
    Roots.sort();
#endif
    return Roots;
}

}  // namespace

TDriveComboBox::TDriveComboBox(TFolderListBox& FolderList, QWidget* Parent)
    : QComboBox(Parent), FolderList_(FolderList) {
    addItems(DriveRoots());
    SelectDriveOf(FolderList_.Directory());
    // Only the user's choice moves the folder list; following the list moves nothing.
    connect(this, &QComboBox::activated, this, Guarded([this](int Index) { DriveChosen(Index); }));
    connect(&FolderList_, &TFolderListBox::DirectoryChanged, this,
            [this] { SelectDriveOf(FolderList_.Directory()); });
}

void TDriveComboBox::SelectDriveOf(const std::string& Path) {
    const QString Folder = ToQString(Path);
    int Best = -1;
    for (int I = 0; I < count(); ++I) {
        const QString Root = itemText(I);
        const bool Holds = Folder.startsWith(Root, Qt::CaseInsensitive) &&
                           (Root.endsWith(QDir::separator()) || Folder.size() == Root.size() ||
                            Folder[Root.size()] == QDir::separator());
        if (Holds && (Best < 0 || Root.size() > itemText(Best).size())) Best = I;
    }
    if (Best >= 0) setCurrentIndex(Best);
}

void TDriveComboBox::DriveChosen(int Index) {
    const std::string Root = FromQString(itemText(Index));
    // Until the list has moved, the box shows the drive it is on.
    SelectDriveOf(FolderList_.Directory());
    FolderList_.SetDirectory(Root);
}

}  // namespace marrowgate
