// The wizard's rules: its pages, what each button does, what each list and label shows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/Package.h"
#include "catalogue/Progress.h"
#include "catalogue/Store.h"
#include "catalogue/VariableLists.h"
#include "link/CableDetection.h"
#include "link/LinkProgram.h"
#include "link/Send.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "wizard/FolderList.h"
#include "wizard/FormDesign.h"
#include "wizard/Texts.h"

namespace marrowgate {

/// The pages of the wizard, by index.
enum TPageIndex : int { SourcePage = 0, DestinationPage = 1, PackagePage = 2, TransferPage = 3 };
inline constexpr int PageCount = 4;

/// Which of the two folder lists.
enum class TFolderSide { Source, Destination };

/// How the window looks on a page: where the notebook lies, the window's caption, and the two
/// buttons that change with the page.
struct TPageLook {
    TPlace PageController;
    std::string Caption;
    bool BackEnabled = false;
    std::string NextCaption;
};

/// One row of the package list. The rows come in catalogue order; the list sorts them itself.
struct TPackageRow {
    std::string Caption;
    std::string SizeText;
    /// The whole caption and the package's state, for when the caption does not fit.
    std::string ToolTip;
    bool Checked = false;
    /// The package's index in the catalogue.
    int Package = 0;
};

/// How the choice to send the staged files is drawn: where a link program is found, on the
/// transfer page, the check box "Send the files to the calculator when done" and under it the
/// cable, port and calculator (enabled while the box is ticked) take the place of the labels
/// under the picture; elsewhere the window is as designed. The calculator box offers the
/// calculators that take the files read (CalculatorsTaking).
struct TSendChoiceLook {
    bool Shown = false;
    bool Checked = false;
    bool Enabled = false;
    TLinkChoice Choice;
    std::vector<TModel> Calculators = {mdTi89, mdTi89Titanium};
    /// Under the boxes, what was found plugged in for the cable chosen (FoundLine); empty where
    /// nothing can be said.
    std::string Found = {};
    bool operator==(const TSendChoiceLook&) const = default;
};

/// How the package page's calculator box ("Calculator:", right of Label6) is drawn: shown only
/// where the distribution holds files for more than one model, offering those (ModelsServed),
/// with the one whose files are read chosen. Hidden, the page is as designed.
struct TModelChoiceLook {
    bool Shown = false;
    std::vector<TModel> Models;
    TModel Chosen = mdTi89;
    bool operator==(const TModelChoiceLook&) const = default;
};

/// What the wizard finds on the machine besides its files and its store.
struct TMachine {
    /// The link program it sends with, if one was found.
    std::optional<TLinkProgram> LinkProgram;
    /// The install log that each Finish adds its record to.
    std::optional<std::string> LogFile;
    /// Where the system unpacks a file the user opens inside a compressed folder (see
    /// StartedInsideCompressedFolder).
    std::vector<std::string> TemporaryFolders;
    /// What the system says of its USB devices, asked each time the send is to be shown or
    /// started; empty where cables cannot be detected.
    TUsbReader ReadUsb = {};
    /// How the user starts the command-line program to send the staged files later.
    std::string CommandLineProgram = "marrowgate";
    /// Where a zip opened as the distribution is extracted; none where the user has no cache.
    std::optional<std::string> CacheFolder = std::nullopt;
    /// What the program was started to open (a distribution's zip or folder), if anything.
    std::optional<std::string> OpenedFile = std::nullopt;
    /// Where a downloaded zip is likely to be (see ZipStartedInside).
    std::vector<std::string> DownloadFolders = {};
};

/// This machine's: the link program found on it, the install log beside the store,
/// the system's temporary folders, its USB devices, its command-line program.
TMachine ThisMachine(platform::TFileSystem& Files);

/// Whether the wizard was started inside a compressed folder, where it can install nothing:
/// Windows' Explorer, asked to run a program inside a zip, extracts that one file into the
/// temporary folder and runs it there. So: `StartFolder` holds no "Readme.txt" and lies inside
/// one of `TemporaryFolders` (compared as the folders they reach, whatever form names them).
bool StartedInsideCompressedFolder(platform::TFileSystem& Files, const std::string& StartFolder,
                                   const std::vector<std::string>& TemporaryFolders);

/// The zip Explorer extracted `StartFolder` from ("...\\Temp1_kit.zip\\..." names kit.zip), where
/// it lies in one of `DownloadFolders`; nothing where none does.
std::optional<std::string> ZipStartedInside(platform::TFileSystem& Files,
                                            const std::string& StartFolder,
                                            const std::vector<std::string>& DownloadFolders);

/// Whether `Folder` lies inside one of `TemporaryFolders`, where an archiver extracts a whole
/// zip and deletes it again once it closes: files staged there are lost (compared as the folders
/// they reach).
bool LiesInTemporaryFolder(platform::TFileSystem& Files, const std::string& Folder,
                           const std::vector<std::string>& TemporaryFolders);

/// What the wizard's rules ask of a window. A window draws what it is told and passes the user's
/// actions to TWizard; it decides nothing itself.
class TWizardView {
  public:
    virtual ~TWizardView() = default;

    /// Switches the notebook to page `Index` and gives the window the look of that page.
    virtual void ShowPage(int Index, const TPageLook& Look) = 0;
    /// The folder list of `Side` has a new directory: show its entries and its drive.
    virtual void ShowFolder(TFolderSide Side) = 0;
    /// The drive box of `Side` is to show the drive of its folder list's directory.
    virtual void ShowDrive(TFolderSide Side) = 0;
    virtual void SetNextEnabled(bool Enabled) = 0;
    virtual void SetIndexEnabled(bool Enabled) = 0;
    /// Refills the package list in one batch. Check-mark events the list raises meanwhile reach
    /// PackageListBoxChange, which ignores them.
    virtual void ShowPackageRows(const std::vector<TPackageRow>& Rows) = 0;
    virtual void ShowTotals(const std::string& Total, const std::string& Additional) = 0;
    /// Draws the package page's calculator box as `Look` says.
    virtual void ShowModelChoice(const TModelChoiceLook& Look) = 0;
    virtual void ShowDeleteList(const std::vector<std::string>& Variables) = 0;
    /// The text at the top of the transfer page (`Label8`).
    virtual void ShowTransferText(const std::string& Text) = 0;
    virtual void ShowNoArchiveList(const std::vector<std::string>& Variables) = 0;
    /// The state of "Complete Reinstallation".
    virtual bool ReinstallChecked() = 0;
    /// Draws the choice to send the staged files as `Look` says.
    virtual void ShowSendChoice(const TSendChoiceLook& Look) = 0;
    /// Progress for a long operation, shown once it has run for a while, with a Cancel button
    /// when `Cancellable`; ends with the object.
    virtual std::unique_ptr<TProgress> StartProgress(const std::string& Label,
                                                     bool Cancellable) = 0;
    /// Shows a text file to the user; false when that fails.
    virtual bool OpenDocument(const std::string& Path) = 0;
    /// A modal message box of a kind (see MessageKindCodes); returns the button pressed.
    virtual int ShowMessageKind(const std::string& Text, const std::string& Caption,
                                std::uint8_t Kind, bool Alternative, bool Help,
                                std::int32_t DefaultButton) = 0;
    /// Asks for the name of a new folder; nothing when the user cancels.
    virtual std::optional<std::string> AskNewFolderName() = 0;
    /// Asks for a zip to open; nothing when the user cancels.
    virtual std::optional<std::string> AskZipFile() = 0;
    /// Closes the window, which ends the program: `Completed` after a transfer, false when the
    /// user cancelled.
    virtual void Close(bool Completed) = 0;
};

/// The wizard's rules: its pages, what each button does, what each list and label shows. It owns
/// the catalogue, the two folder lists and the store; errors it does not handle itself escape
/// the handler to the window's standard error display.
class TWizard {
  public:
    /// `Machine` is what it finds on the machine (ThisMachine).
    TWizard(TWizardView& View, platform::TFileSystem& Files, platform::TRegistry& Registry,
            char DecimalSeparator, TMachine Machine);

    /// Restores the last run: both stored folders, the catalogue and the package page; or, when
    /// that fails part-way, stays on the first page with Next enabled as its folder decides.
    /// Never throws.
    void FormCreate();

    void ButtonNextClick();
    void ButtonBackClick();
    void ButtonCancelClick();
    /// A folder list is to show `Path` (the user opened a folder or picked a drive): when that
    /// changes its directory, the window shows it, and for the source Next follows the folder.
    /// Throws EInOutError when `Path` is not a folder.
    void OpenFolder(TFolderSide Side, const std::string& Path);
    /// The user picked the drive `Root` in the drive box of `Side`: its folder list opens it.
    /// Throws as OpenFolder does; until the list has moved, the box shows the drive it is on.
    void DriveBoxChange(TFolderSide Side, const std::string& Root);
    /// The list's highlighted row changed; `Selected` is its package index, or nothing.
    void PackageListBoxSelectItem(std::optional<int> Selected);
    /// The list reported a change of a row; `Checked` is its check mark now.
    void PackageListBoxChange(int Package, bool Checked);
    void ButtonIndexClick(std::optional<int> Selected);
    void ButtonNewFolderClick();
    /// Open Zip on the source page: the zip the user picks is extracted and becomes the source.
    void ButtonOpenZipClick();
    /// The user ticked or unticked "Send the files to the calculator when done".
    void SendBoxClick(bool Checked);
    /// The user ticked or unticked "Complete Reinstallation": the text above it follows.
    void ReinstallBoxClick();
    /// The user chose another cable, port or calculator.
    void LinkChoiceChange(const TLinkChoice& Choice);
    /// The user chose the calculator `Model` on the package page: the packages are read again
    /// for it (the ticks kept by name), and the sizes and totals with them.
    void ModelBoxChange(TModel Model);

    int PageIndex() const { return PageIndex_; }
    const TFolderList& Folder(TFolderSide Side) const;
    const TPackages& Packages() const { return Packages_; }
    /// The design caption of Next, saved at creation.
    const std::string& NextCaption() const { return NextCaption_; }
    /// The send choice as the window draws it now.
    TSendChoiceLook SendChoiceLook() const;
    /// The package page's calculator box as the window draws it now.
    TModelChoiceLook ModelChoiceLook() const;
    /// The calculator the packages are read for and the files sent to.
    TModel Calculator() const { return LinkChoice_.Calculator; }

  private:
    /// Whether the program started in a distribution other than the stored source folder.
    bool StartedInAnotherDistribution();
    /// Extracts the zip `Path` into the cache and shows it as the source folder; says why not
    /// where it cannot.
    void OpenZip(const std::string& Path);
    /// Whether the destination may take the staged files; says why not when it may not.
    bool StagingFolderAccepted();
    /// The send choice as the store left it: off until the user ticks it once; the calculator
    /// the one last installed for.
    void RestoreSendChoice();
    /// Asks again what is plugged in; the cable and calculator follow it (ChoiceForDevices)
    /// until the user chooses by hand.
    void DetectCables();
    void ShowSendChoice();
    /// The text at the top of the transfer page, for the packages and the send box as they are.
    void ShowTransferText();
    /// A message box with OK (or Yes and No for a question), the first button the default.
    int ShowMessage(const std::string& Text, const std::string& Caption, std::uint8_t Kind,
                    std::int32_t DefaultButton = 0);
    void LoadPackages();
    void UpdateTotals();
    void SetPageIndex(int Index);
    void PageControllerPageChanged();
    void SourceFolderListChange();
    void TransferAndClose();
    TFolderList& FolderOf(TFolderSide Side);

    TWizardView& View_;
    platform::TFileSystem& Files_;
    TStore Store_;
    TPackages Packages_;
    /// The archive marks the staged copies clear: what the no-archive list names.
    std::vector<TUnarchived> Unarchived_;
    /// The delete list the transfer page shows.
    std::vector<std::string> DeleteList_;
    TFolderList SourceFolderList_;
    TFolderList DestinationFolderList_;
    std::string NextCaption_;
    TMachine Machine_;
    bool SendChecked_ = false;
    /// Its calculator is the one the packages are read for.
    TLinkChoice LinkChoice_;
    /// What was plugged in when last asked.
    TCableReport Cables_;
    /// The user chose the cable, port or calculator on the transfer page.
    bool LinkChosenByHand_ = false;
    /// The families of calculator files the distribution holds, as the last scan found them.
    std::uint8_t Families_ = 0;
    bool FillingList_ = false;
    int PageIndex_ = SourcePage;
};

/// The look of page `Index`: on the package page the notebook covers the picture.
TPageLook PageLook(int Index, const std::string& NextCaption);

/// The package list's rows: caption (name, and " (Required)"), size text, tooltip, check mark.
std::vector<TPackageRow> PackageRows(const TPackages& Packages);

/// What a screen reader says of a package row: its caption, whether it is ticked, its size.
std::string PackageRowAccessibleText(const TPackageRow& Row, bool Checked);

/// Where a package's description lies.
std::string IndexFilePath(const TFilePackage& Package);

/// The path of a new folder named `Name` in `Folder`.
std::string NewFolderPath(const std::string& Folder, const std::string& Name);

}  // namespace marrowgate
