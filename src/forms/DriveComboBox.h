#pragma once

#include <QComboBox>
#include <string>

namespace marrowgate {

class TFolderListBox;

/// A drive selector: the drives on Windows, the mounted volumes' root folders elsewhere.
/// Choosing one makes it the directory of the folder list it drives.
class TDriveComboBox : public QComboBox {
    Q_OBJECT

  public:
    TDriveComboBox(TFolderListBox& FolderList, QWidget* Parent = nullptr);

    /// Shows the drive (the volume) that holds `Path`, without changing the folder list.
    void SelectDriveOf(const std::string& Path);

  private:
    void DriveChosen(int Index);

    TFolderListBox& FolderList_;
};

}  // namespace marrowgate
