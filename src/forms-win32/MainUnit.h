// The Win32 wizard window: a thin view that draws what the wizard's rules decide.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "forms-win32/FolderControls.h"
#include "forms-win32/MarkedCopies.h"
#include "forms-win32/Win32Glue.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "wizard/Wizard.h"

namespace marrowgate {

class TNewFolderForm;

/// The four-page wizard window in Win32: it draws what the wizard's rules decide and passes the
/// user's actions to them. Every control's identifier is named after it in the design.
class TMainForm : private TWizardView {
  public:
    /// Builds the window, hidden, and restores the last run from the store (see
    /// TWizard::FormCreate); `Machine` is what it finds on the machine (ThisMachine).
    TMainForm(platform::TFileSystem& Files, platform::TRegistry& Registry, char DecimalSeparator,
              TMachine Machine);
    ~TMainForm() override;
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    /// Shows the window with the keyboard focus on the first control of its page.
    void Show(int ShowCommand);

    /// The dialog that "New Folder..." shows; created after this window, so set afterwards.
    void SetNewFolderForm(TNewFolderForm& Form) { NewFolderForm_ = &Form; }

    /// Shows a package's "Index.txt" (Notepad, through the shell; a UTF-8 one as a copy that
    /// carries a byte-order mark); returns false when it cannot. Tests replace it.
    std::function<bool(const std::string& Path)> DocumentOpener;
    /// Asks for the zip Open Zip opens; the system's Open dialog where none is set (tests set
    /// one).
    std::function<std::optional<std::string>()> ZipAsker;

    HWND Handle() const { return Window_; }
    /// The control with identifier `Id` (a TControlId).
    HWND Control(int Id) const { return Controls_.at(Id); }
    const TWizard& Wizard() const { return Wizard_; }
    /// Set when the window has closed: true after a completed transfer, false when cancelled.
    std::optional<bool> Result() const { return Result_; }

  private:
    static LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
    LRESULT HandleMessage(UINT Message, WPARAM WParam, LPARAM LParam);
    void CreateControls();
    /// What the layout holds at `Scale_` besides the controls' places: item heights, drop-down
    /// heights, the package list's columns, the folder lists' drawing.
    void ApplyScale();
    /// The window moved to a screen of `Dpi` dots an inch: every control, the font and the
    /// picture at the new scale, the window at the size the system suggests (`Suggested`).
    void Rescale(int Dpi, const RECT& Suggested);
    /// The notebook and its pages where the page shown has them, at `Scale_`.
    void PlacePages();
    /// Gives screen readers each control's name as the Qt window says it, and each package
    /// row's tick.
    void NameControlsForScreenReaders();
    void Command(int Id, int Code);
    /// Puts the focus back where it was when the window was last active, or on the page.
    void RestoreFocus();
    /// Gives the button Enter presses the default button's look, and the others the plain one.
    void ShowDefaultLook();
    void PackageListBoxNotify(const NMHDR& Header);
    std::optional<int> SelectedPackage() const;
    TFolderListBox& FolderListBox(TFolderSide Side);
    TDriveComboBox& DriveBox(TFolderSide Side);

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

    HFONT Font_;
    TLayoutScale Scale_;
    HBITMAP Picture_ = nullptr;
    TWizard Wizard_;
    /// The marked copies of documents shown in Notepad, removed when the window goes.
    TMarkedCopies MarkedCopies_;
    HWND Window_ = nullptr;
    std::unordered_map<int, HWND> Controls_;
    std::unique_ptr<TFolderListBox> SourceFolderList_;
    std::unique_ptr<TFolderListBox> DestinationFolderList_;
    std::unique_ptr<TDriveComboBox> SourceDriveBox_;
    std::unique_ptr<TDriveComboBox> DestinationDriveBox_;
    TNewFolderForm* NewFolderForm_ = nullptr;
    int PageShown_ = SourcePage;
    /// How the page shown looks, for drawing it again at another scale.
    TPageLook PageLook_;
    HWND Focused_ = nullptr;
    std::optional<bool> Result_;
};

/// Opens `Path` in Notepad through the shell, maximised; false when the shell reports failure.
bool OpenInNotepad(const std::string& Path);

}  // namespace marrowgate
