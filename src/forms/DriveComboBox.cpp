// The Qt drive box: the root, the home folder and the user's volumes.
#include "forms/DriveComboBox.h"

#include <QDir>
#include <QStorageInfo>

#include "forms/QtGlue.h"
#include "wizard/Drives.h"
#include "wizard/FolderList.h"

namespace marrowgate {

namespace {

std::vector<TDrive> Drives() {
    std::vector<TMount> Mounts;
    for (const QStorageInfo& Volume : QStorageInfo::mountedVolumes()) {
        if (!Volume.isValid() || !Volume.isReady()) continue;
        Mounts.push_back({FromQString(Volume.rootPath()), Volume.fileSystemType().toStdString(),
                          FromQString(Volume.name())});
    }
    return UserDrives(Mounts, FromQString(QDir::homePath()));
}

}  // namespace

TDriveComboBox::TDriveComboBox(QWidget* Parent) : QComboBox(Parent) {
    const std::vector<TDrive> Offered = Drives();
    for (const TDrive& Drive : Offered)
        addItem(ToQString(Drive.Label));
    // Row numbers index this vector, so its order must match the items added above.
    Roots_ = DrivePaths(Offered);
    // Qt emits activated for the user's choice only, so SelectDriveOf does not set off
    // DriveChosen.
    connect(this, &QComboBox::activated, this,
            [this](int Index) { emit DriveChosen(Roots_.at(static_cast<std::size_t>(Index))); });
}

void TDriveComboBox::SelectDriveOf(const std::string& Path) {
    const std::size_t Index = DriveIndexOf(Roots_, Path);
    if (Index < Roots_.size()) setCurrentIndex(static_cast<int>(Index));
}

}  // namespace marrowgate
