#include "forms/DriveComboBox.h"

#include <QDir>
#include <QStorageInfo>
#include <algorithm>

#include "forms/QtGlue.h"
#include "wizard/FolderList.h"

namespace marrowgate {

namespace {

std::vector<std::string> DriveRoots() {
    std::vector<std::string> Roots;
#ifdef _WIN32
    for (const QFileInfo& Drive : QDir::drives())
        Roots.push_back(FromQString(QDir::toNativeSeparators(Drive.path()).toUpper()));
#else
    for (const QStorageInfo& Volume : QStorageInfo::mountedVolumes()) {
        if (Volume.isValid() && Volume.isReady()) Roots.push_back(FromQString(Volume.rootPath()));
    }
    std::sort(Roots.begin(), Roots.end());
    Roots.erase(std::unique(Roots.begin(), Roots.end()), Roots.end());
#endif
    return Roots;
}

}  // namespace

TDriveComboBox::TDriveComboBox(QWidget* Parent) : QComboBox(Parent), Roots_(DriveRoots()) {
    for (const std::string& Root : Roots_)
        addItem(ToQString(Root));
    connect(this, &QComboBox::activated, this,
            [this](int Index) { emit DriveChosen(Roots_.at(static_cast<std::size_t>(Index))); });
}

void TDriveComboBox::SelectDriveOf(const std::string& Path) {
    const std::size_t Index = DriveIndexOf(Roots_, Path);
    if (Index < Roots_.size()) setCurrentIndex(static_cast<int>(Index));
}

}  // namespace marrowgate
