// The Qt wizard window: a thin view that draws what the wizard's rules decide.
#pragma once

#include <QCollator>
#include <QDialog>
#include <QKeySequence>
#include <functional>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "wizard/LayoutScale.h"
#include "wizard/Wizard.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace marrowgate {

class TDriveComboBox;
class TFolderListBox;
class TNewFolderForm;

/// The four-page wizard window: it draws what the wizard's rules decide and passes the user's
/// actions to them. Every widget's objectName is its name in the design.
class TMainForm : public QDialog, private TWizardView {
    Q_OBJECT

  public:
    /// Builds the window and restores the last run from the store (see TWizard::FormCreate);
    /// `Machine` is what it finds on the machine (ThisMachine).
    TMainForm(platform::TFileSystem& Files, platform::TRegistry& Registry, char DecimalSeparator,
              TMachine Machine, QWidget* Parent = nullptr);
    ~TMainForm() override;

    /// The dialog that "New Folder..." shows; created after this window, so set afterwards.
    void SetNewFolderForm(TNewFolderForm& Form) { NewFolderForm_ = &Form; }

    /// Shows a package's "Index.txt" in the desktop's viewer; returns false when there is none
    /// (the window then shows it itself). Tests replace it.
    std::function<bool(const std::string& Path)> DocumentOpener;
    /// Asks for the zip Open Zip opens; the desktop's file dialog where none is set (tests set
    /// one).
    std::function<std::optional<std::string>()> ZipAsker;

    const TWizard& Wizard() const { return Wizard_; }
    /// The factor the design's layout was scaled by so that every caption fits.
    const TLayoutScale& LayoutScale() const { return Scale_; }

  protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    /// The visible, enabled controls whose caption (or label's) has the mnemonic `Letter`: the
    /// page's first, then the window's.
    std::vector<QWidget*> ControlsOfMnemonic(const QKeySequence& Letter) const;

  private:
    void CreateControls();
    /// Gives the keyboard focus to the first control of `Page` in tab order.
    void FocusFirstControlOf(QWidget& Page);
    void CreatePages();
    void CreateSendChoice();
    /// Takes the scale of the fitted layout for what it holds besides the controls' places.
    void ApplyScale(const TLayoutScale& Scale);
    void ConnectHandlers();

    // What the rules ask of the window.
    void ShowPage(int Index, const TPageLook& Look) override;
    void ShowFolder(TFolderSide Side) override;
    void ShowDrive(TFolderSide Side) override;
    void SetNextEnabled(bool Enabled) override;
    void SetIndexEnabled(bool Enabled) override;
    void ShowPackageRows(const std::vector<TPackageRow>& Rows) override;
    void ShowTotals(const std::string& Total, const std::string& Additional) override;
    void ShowModelChoice(const TModelChoiceLook& Look) override;
    void ShowDeleteList(const std::vector<std::string>& Variables) override;
    void ShowTransferText(const std::string& Text) override;
    void ShowNoArchiveList(const std::vector<std::string>& Variables) override;
    bool ReinstallChecked() override;
    void ShowSendChoice(const TSendChoiceLook& Look) override;
    /// The cable, port and calculator the boxes show.
    TLinkChoice LinkChoiceShown() const;
    std::unique_ptr<TProgress> StartProgress(const std::string& Label, bool Cancellable) override;
    bool OpenDocument(const std::string& Path) override;
    int ShowMessageKind(const std::string& Text, const std::string& Caption, std::uint8_t Kind,
                        bool Alternative, bool Help, std::int32_t DefaultButton) override;
    std::optional<std::string> AskNewFolderName() override;
    std::optional<std::string> AskZipFile() override;
    void Close(bool Completed) override;

    platform::TFileSystem& Files_;
    QCollator Collator_;
    TWizard Wizard_;
    TNewFolderForm* NewFolderForm_ = nullptr;
    TLayoutScale Scale_;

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
    QPushButton* ButtonOpenZip;
    TDriveComboBox* DestinationDriveBox;
    QLabel* Label6;
    QTreeWidget* PackageListBox;
    QPushButton* ButtonIndex;
    QLabel* LabelTotal;
    QLabel* LabelAdditional;
    QLabel* LabelModel;
    QComboBox* ModelBox;
    QLabel* Label8;
    QCheckBox* ReinstallBox;
    QLabel* Label9;
    QListWidget* DeleteBox;
    QLabel* Label10;
    QListWidget* NoArchiveBox;
    QCheckBox* SendBox;
    QLabel* LabelCable;
    QComboBox* CableBox;
    QLabel* LabelPort;
    QComboBox* PortBox;
    QLabel* LabelCalculator;
    QComboBox* CalculatorBox;
    QLabel* LabelFound;
};

}  // namespace marrowgate
