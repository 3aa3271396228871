#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/Package.h"
#include "catalogue/Progress.h"
#include "catalogue/Store.h"
#include "catalogue/Transfer.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "wizard/FolderList.h"
#include "wizard/FormDesign.h"
#include "wizard/LinkProgram.h"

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

/// What the wizard's rules ask of a window. A window draws what it is told and passes the user's
/// actions to TWizard; it decides nothing itself.
class TWizardView {
  public:
    virtual ~TWizardView() = default;

    /// Switches the notebook to page `Index` and gives the window the look of that page.
    virtual void ShowPage(int Index, const TPageLook& Look) = 0;
    /// The folder list of `Side` has a new directory: show its entries and its drive.
    virtual void ShowFolder(TFolderSide Side) = 0;
    virtual void SetNextEnabled(bool Enabled) = 0;
    virtual void SetIndexEnabled(bool Enabled) = 0;
    /// Refills the package list in one batch. Check-mark events the list raises meanwhile reach
    /// PackageListBoxChange, which ignores them.
    virtual void ShowPackageRows(const std::vector<TPackageRow>& Rows) = 0;
    virtual void ShowTotals(const std::string& Total, const std::string& Additional) = 0;
    virtual void ShowDeleteList(const std::vector<std::string>& Variables) = 0;
    /// The text at the top of the transfer page (`Label8`).
    virtual void ShowTransferText(const std::string& Text) = 0;
    virtual void ShowNoArchiveList(const std::vector<std::string>& Variables) = 0;
    /// The state of "Complete Reinstallation".
    virtual bool ReinstallChecked() = 0;
    /// Where a link program was found, shows on the transfer page the check box "Send the files
    /// to the calculator when done" in the state `Send` with `Choice` beside it, in place of the
    /// labels under the picture; where none was found (`Available` false), the page stays as
    /// designed.
    virtual void ShowSendChoice(bool Available, bool Send, const TLinkChoice& Choice) = 0;
    /// Enables the choice of cable, port and calculator.
    virtual void SetLinkChoiceEnabled(bool Enabled) = 0;
    /// The state of the send check box, and the cable, port and calculator chosen.
    virtual bool SendChecked() = 0;
    virtual TLinkChoice LinkChoice() = 0;
    /// Progress for a long operation, shown once it has run for a while; ends with the object.
    virtual std::unique_ptr<TProgress> StartProgress(const std::string& Label) = 0;
    /// Shows a text file to the user; false when that fails.
    virtual bool OpenDocument(const std::string& Path) = 0;
    /// A modal message box of a kind (see MessageKindCodes); returns the button pressed.
    virtual int ShowMessageKind(const std::string& Text, const std::string& Caption,
                                std::uint8_t Kind, bool Alternative, bool Help,
                                std::int32_t DefaultButton) = 0;
    /// Asks for the name of a new folder; nothing when the user cancels.
    virtual std::optional<std::string> AskNewFolderName() = 0;
    /// Closes the window, which ends the program: `Completed` after a transfer, false when the
    /// user cancelled.
    virtual void Close(bool Completed) = 0;
};

/// The wizard's rules: its pages, what each button does, what each list and label shows. It owns
/// the catalogue, the two folder lists and the store; errors it does not handle itself escape
/// the handler to the window's standard error display.
class TWizard {
  public:
    /// `LinkProgram` is the link program found on this machine (FindLinkProgram), if any.
    TWizard(TWizardView& View, platform::TFileSystem& Files, platform::TRegistry& Registry,
            char DecimalSeparator, std::optional<TLinkProgram> LinkProgram);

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
    /// The list's highlighted row changed; `Selected` is its package index, or nothing.
    void PackageListBoxSelectItem(std::optional<int> Selected);
    /// The list reported a change of a row; `Checked` is its check mark now.
    void PackageListBoxChange(int Package, bool Checked);
    void ButtonIndexClick(std::optional<int> Selected);
    void ButtonNewFolderClick();
    /// The user ticked or unticked "Send the files to the calculator when done".
    void SendBoxClick(bool Checked);

    int PageIndex() const { return PageIndex_; }
    const TFolderList& Folder(TFolderSide Side) const;
    const TPackages& Packages() const { return Packages_; }
    /// The design caption of Next, saved at creation.
    const std::string& NextCaption() const { return NextCaption_; }

  private:
    /// Whether the program started in a distribution other than the stored source folder.
    bool StartedInAnotherDistribution();
    /// Whether the destination may take the staged files; says why not when it may not.
    bool StagingFolderAccepted();
    /// Whether Finish may delete the calculator files the plan deletes: yes when this program
    /// staged them (the destination is the stored one) or there are none, else the user says.
    bool DeletionsConfirmed();
    void LoadPackages();
    void UpdateTotals();
    void SetPageIndex(int Index);
    void PageControllerPageChanged();
    void SourceFolderListChange();
    void TransferAndClose();
    /// Sends the staged files with the link program, under a progress window, and says how it
    /// went.
    void SendStagedFiles(const TLinkChoice& Choice);
    TFolderList& FolderOf(TFolderSide Side);

    TWizardView& View_;
    platform::TFileSystem& Files_;
    TStore Store_;
    TPackages Packages_;
    TFolderList SourceFolderList_;
    TFolderList DestinationFolderList_;
    std::string NextCaption_;
    std::optional<TLinkProgram> LinkProgram_;
    bool FillingList_ = false;
    int PageIndex_ = SourcePage;
};

/// The look of page `Index`: on the package page the notebook covers the picture.
TPageLook PageLook(int Index, const std::string& NextCaption);

/// The package list's rows: caption (name, and " (Required)"), size text, tooltip, check mark.
std::vector<TPackageRow> PackageRows(const TPackages& Packages);

/// What a screen reader says of a package row: its caption, whether it is ticked, its size.
std::string PackageRowAccessibleText(const TPackageRow& Row, bool Checked);

/// A control's caption as a screen reader should say it: without its mnemonic mark, the arrows
/// and the dots that decorate it ("<<  &Back" is "Back").
std::string AccessibleCaption(std::string_view Caption);

/// "N Bytes Selected".
std::string TotalText(const TPackages& Packages);
/// "N Bytes Additional Space Needed", or nothing when no additional space is needed.
std::string AdditionalText(const TPackages& Packages);

/// Where a package's description lies.
std::string IndexFilePath(const TFilePackage& Package);

/// The warning shown after a transfer that could not copy every file: which files and why, the
/// first ten of them.
std::string FailedCopiesText(const std::vector<TFailedCopy>& Failed);

/// The path of a new folder named `Name` in `Folder`.
std::string NewFolderPath(const std::string& Folder, const std::string& Name);

/// The text at the top of the transfer page: the design's, or, when packages are ticked and
/// none of them needs copying, what Finish will do then and how to copy them all again.
std::string TransferText(const TPackages& Packages);

/// Why the destination cannot be the staging folder: it is the distribution or lies inside it.
std::string StagingInsideSourceText(const std::string& Source);

/// The question before Finish deletes calculator files the program did not stage: the first ten
/// and how many more.
std::string ForeignFilesText(const std::string& Destination, const std::vector<std::string>& Files);

inline constexpr const char* LookingForPackagesText = "Looking for packages...";
inline constexpr const char* CopyingFilesText = "Copying files...";
inline constexpr const char* NoIndexText =
    "The information is not available. There is no index file for this package.";
inline constexpr const char* FileNotFoundCaption = "File Not Found";
inline constexpr const char* FilesNotCopiedCaption = "Files Not Copied";
inline constexpr const char* StagingFolderCaption = "Staging Folder";
inline constexpr const char* DeleteFilesCaption = "Delete Files?";
inline constexpr const char* NothingToCopyText =
    "Every ticked package is installed and unchanged: Finish copies no file. Check the "
    "\"Complete Reinstallation\" box below to copy all their files again.";

}  // namespace marrowgate
