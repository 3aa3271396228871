#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "catalogue/Package.h"
#include "catalogue/Store.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace marrowgate {

class TDriveComboBox;
class TFolderListBox;
class TNewFolderForm;

/// The four-page wizard: source folder, destination folder, packages, transfer. It owns the
/// catalogue and turns the user's clicks into scans, lists and the transfer. Every widget's
/// objectName is its name in the design.
class TMainForm : public QDialog {
    Q_OBJECT

  public:
    /// Builds the window and restores the last run from the store (see FormCreate).
    TMainForm(platform::FileSystem& Files, platform::TRegistry& Registry, char DecimalSeparator,
              QWidget* Parent = nullptr);
    ~TMainForm() override;

    /// The dialog that "New Folder..." shows; created after this window, so set afterwards.
    void SetNewFolderForm(TNewFolderForm& Form) { NewFolderForm_ = &Form; }

    /// Shows a package's "Index.txt"; returns false when it cannot. Tests replace it.
    std::function<bool(const std::string& Path)> OpenDocument;

    const TPackages& Packages() const { return Packages_; }

  protected:
    void showEvent(QShowEvent* Event) override;

  private:
    void CreateControls();
    void CreatePages();
    void ConnectHandlers();

    void FormCreate();
    void LoadPackages();
    void UpdateTotals();

    void PageControllerPageChanged(int Index);
    void ButtonNextClick();
    void ButtonBackClick();
    void ButtonCancelClick();
    void SourceFolderListChange();
    void PackageListBoxSelectItem();
    void PackageListBoxChange(QTreeWidgetItem* Item);
    void ButtonIndexClick();
    void ButtonNewFolderClick();
    void TransferAndClose();

    platform::FileSystem& Files_;
    TStore Store_;
    TPackages Packages_;
    std::string NextCaption_;
    bool FillingList_ = false;
    TNewFolderForm* NewFolderForm_ = nullptr;

    // Widgets, owned by their Qt parents.
    QFrame* Bevel1;
    QFrame* Bevel2;
    QFrame* Panel1;
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QPushButton* ButtonBack;
    QPushButton* ButtonNext;
    QPushButton* ButtonCancel;
    QStackedWidget* PageController;
    QLabel* Label4;
    QLabel* Label5;
    TFolderListBox* SourceFolderList;
    TDriveComboBox* SourceDriveBox;
    QLabel* Label7;
    TFolderListBox* DestinationFolderList;
    QPushButton* ButtonNewFolder;
    TDriveComboBox* DestinationDriveBox;
    QLabel* Label6;
    QTreeWidget* PackageListBox;
    QPushButton* ButtonIndex;
    QLabel* LabelTotal;
    QLabel* LabelAdditional;
    QLabel* Label8;
    QCheckBox* ReinstallBox;
    QLabel* Label9;
    QListWidget* DeleteBox;
    QLabel* Label10;
    QListWidget* NoArchiveBox;
};

}  // namespace marrowgate
