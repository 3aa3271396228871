// The Qt drive box: the root, the home folder and the user's volumes.
#pragma once

#include <QComboBox>
#include <string>
#include <vector>

namespace marrowgate {

/// A drive selector: the root, the home folder and the volumes a user keeps files on, each with
/// a readable label. Choosing one asks for its folder through `DriveChosen`.
class TDriveComboBox : public QComboBox {
    Q_OBJECT

  public:
    explicit TDriveComboBox(QWidget* Parent = nullptr);

    /// Shows the drive (the volume) that holds `Path`.
    void SelectDriveOf(const std::string& Path);

  signals:
    void DriveChosen(const std::string& Root);

  private:
    std::vector<std::string> Roots_;
};

}  // namespace marrowgate
