/*
 * Runs the wizard from the restored last run to the finished transfer, deciding what the window
 * shows and reacting to what the user does. The folder lists supply the source and destination, a
 * scan turns the source into the packages, and ticks are written straight into those packages, so
 * totals, lists, the deletion check and the transfer all work from one state. Page changes go
 * through SetPageIndex. FormCreate has to run before the other handlers, because it saves the Next
 * caption that each page look uses. The free functions build texts and rows without touching the
 * wizard's state.
 */
#include "wizard/Wizard.h"

#include <exception>
#include <utility>

#include "catalogue/Catalogue.h"
#include "catalogue/VariableLists.h"
#include "platform/Errors.h"
#include "wizard/MessageBoxStyle.h"

namespace marrowgate {

namespace {

const char* const IndexFileName = "Index.txt";

/// Sets a flag for as long as it lives, and clears it however the scope ends.
class TFlagSetter {
  public:
    // The flag goes to false at the end, not back to its earlier value, so two setters nested on
    // one flag would clear it too early.
    explicit TFlagSetter(bool& Flag) : Flag_(Flag) { Flag_ = true; }
    ~TFlagSetter() { Flag_ = false; }
    // A copy would clear the flag when it died, while the original still needed it set.
    TFlagSetter(const TFlagSetter&) = delete;
    TFlagSetter& operator=(const TFlagSetter&) = delete;

  private:
    bool& Flag_;
};

}  // namespace

TPageLook PageLook(int Index, const std::string& NextCaption) {
    using namespace MainDesign;
    // Beside the picture the notebook stays eight pixels narrower than designed.
    const bool Wide = Index == PackagePage;
    // The package page runs from 8 to ClientWidth - 8. The other pages start at 208 and end at 208
    // + ClientWidth - 224, which is ClientWidth - 16.
    return {{Wide ? 8 : 208, PageController.Top, ClientWidth - (Wide ? 16 : 224),
             PageController.Height},
            PageDesign::Captions[Index],
            Index > 0,
            Index == PageCount - 1 ? FinishCaption : NextCaption};
}

std::vector<TPackageRow> PackageRows(const TPackages& Packages) {
    std::vector<TPackageRow> Rows;
    Rows.reserve(Packages.size());
    for (std::size_t I = 0; I < Packages.size(); ++I) {
        const TFilePackage& P = *Packages[I];
        std::string Caption = std::string(P.Name) + (P.Required ? " (Required)" : "");
        std::string ToolTip = Caption + ": " + StateWord(P);
        // The tooltip is built from the caption beforehand, since the move empties it. The index
        // travels with the row because the list sorts its rows, so a row's position does not
        // identify its package.
        Rows.push_back({std::move(Caption), std::to_string(P.Size) + " Bytes", std::move(ToolTip),
                        P.Selected, static_cast<int>(I)});
    }
    return Rows;
}

std::string PackageRowAccessibleText(const TPackageRow& Row, bool Checked) {
    return Row.Caption + (Checked ? ", ticked, " : ", not ticked, ") + Row.SizeText;
}

std::string AccessibleCaption(std::string_view Caption) {
    std::string Words;
    std::string Word;
    // Ends the current word: empty words, from doubled blanks, and bare arrows are dropped,
    // trailing dots are cut, and the rest is joined with one blank. "New Folder..." becomes "New
    // Folder".
    const auto EndWord = [&] {
        if (Word.empty() || Word == "<<" || Word == ">>") {
            Word.clear();
            return;
        }
        while (Word.ends_with("."))
            Word.pop_back();
        Words += (Words.empty() ? "" : " ") + Word;
        Word.clear();
    };
    for (const char C : Caption) {
        if (C == ' ') {
            EndWord();
        } else if (C != '&') {
            Word += C;
        }
    }
    // The last word has no blank after it, so it must be ended here or it would be lost.
    EndWord();
    return Words;
}

std::string TotalText(const TPackages& Packages) {
    return std::to_string(SelectedBytes(Packages)) + " Bytes Selected";
}

std::string AdditionalText(const TPackages& Packages) {
    const std::int32_t Additional = AdditionalBytes(Packages);
    return Additional > 0 ? std::to_string(Additional) + " Bytes Additional Space Needed"
                          : std::string();
}

std::string IndexFilePath(const TFilePackage& Package) {
    return PathOfFixedName(Package.Files(), Package.Directory(), IndexFileName);
}

std::string FailedCopiesText(const std::vector<TFailedCopy>& Failed) {
    constexpr std::size_t Shown = 10;
    std::string Text =
        "These files could not be copied, so their packages will be offered again next time:\n";
    for (std::size_t I = 0; I < Failed.size() && I < Shown; ++I)
        Text += "\n" + Failed[I].To + ": " + Failed[I].Reason;
    // With 12 failures, ten are listed and this line reads "... and 2 more"; with exactly ten it
    // is left out.
    if (Failed.size() > Shown)
        Text += "\n... and " + std::to_string(Failed.size() - Shown) + " more";
    return Text;
}

std::string NewFolderPath(const std::string& Folder, const std::string& Name) {
    return AddBackslash(Folder) + Name;
}

std::string TransferText(const TPackages& Packages) {
    return AllTickedUnchanged(Packages) ? NothingToCopyText : PageDesign::Label8Caption;
}

std::string StagingInsideSourceText(const std::string& Source) {
    return "The files to transfer cannot be staged in the distribution's own folder or a folder "
           "inside it:\n\n" +
           Source +
           "\n\nPlease choose a destination folder outside it (\"New Folder...\" makes one).";
}

std::string ForeignFilesText(const std::string& Destination,
                             const std::vector<std::string>& Files) {
    constexpr std::size_t Shown = 10;
    std::string Text = "The destination folder " + Destination +
                       " holds TI-89 files that Setup did not put there. Finish deletes them:\n";
    // Only the file name is shown. For a path without a delimiter find_last_of returns npos, and
    // npos + 1 wraps to 0, so the whole text is kept.
    for (std::size_t I = 0; I < Files.size() && I < Shown; ++I)
        Text += "\n" + Files[I].substr(Files[I].find_last_of(platform::PathNameDelimiters) + 1);
    if (Files.size() > Shown) Text += "\n... and " + std::to_string(Files.size() - Shown) + " more";
    return Text + "\n\nDelete these files?";
}

// The view and the file system are held by reference and must outlive the wizard. The view is not
// called here; that starts with FormCreate.
TWizard::TWizard(TWizardView& View, platform::TFileSystem& Files, platform::TRegistry& Registry,
                 char DecimalSeparator, std::optional<TLinkProgram> LinkProgram)
    : View_(View),
      Files_(Files),
      Store_(Registry, DecimalSeparator),
      SourceFolderList_(Files),
      DestinationFolderList_(Files),
      LinkProgram_(std::move(LinkProgram)) {}

const TFolderList& TWizard::Folder(TFolderSide Side) const {
    return Side == TFolderSide::Source ? SourceFolderList_ : DestinationFolderList_;
}

TFolderList& TWizard::FolderOf(TFolderSide Side) {
    return Side == TFolderSide::Source ? SourceFolderList_ : DestinationFolderList_;
}

// Compares the source list's current directory with the stored one, so it must be asked before the
// stored source is opened. With nothing stored the answer is no, and FormCreate goes on to its
// ordinary restore.
bool TWizard::StartedInAnotherDistribution() {
    const std::string& Here = SourceFolderList_.Directory();
    if (!IsDistributionFolder(Files_, Here)) return false;
    const std::string Stored = Store_.StoredValue(SourceFolderValue);
    return !Stored.empty() && !SameFolder(Files_, Here, Stored);
}

void TWizard::FormCreate() {
    // Saved before any page change, because PageLook puts this caption back on every page but the
    // last.
    NextCaption_ = MainDesign::NextCaption;
    try {
        // Off until the user ticks it once; after that as the user left it.
        const bool Send = LinkProgram_ && SendRemembered(Store_);
        View_.ShowSendChoice(
            LinkProgram_.has_value(), Send,
            LinkProgram_ ? StartingLinkChoice(Store_, LinkProgram_->Settings) : TLinkChoice());
        View_.SetLinkChoiceEnabled(Send);
    } catch (const std::exception&) {
        // A stored choice that cannot be read is a choice not made.
        View_.ShowSendChoice(
            LinkProgram_.has_value(), false,
            LinkProgram_ ? LinkProgram_->Settings.value_or(TLinkChoice()) : TLinkChoice());
        View_.SetLinkChoiceEnabled(false);
    }
    // Kept apart from the send choice above, so that a failure there does not stop the folders
    // from being restored. The inner handler itself asks the file system about the source folder,
    // and the outer one catches what that may throw.
    try {
        try {
            if (StartedInAnotherDistribution()) {
                // Started beside another distribution's Readme.txt: that one is to install, as
                // on a first run; the stored staging folder is still proposed.
                const std::string Destination = Store_.StoredValue(DestinationFolderValue);
                if (!Destination.empty()) OpenFolder(TFolderSide::Destination, Destination);
                throw platform::EAbort();
            }
            const std::string Destination = Store_.ReadFolders(
                [this](const std::string& Source) { OpenFolder(TFolderSide::Source, Source); });
            // A stored destination that is no longer a folder throws here, before the scan and the
            // page change, so the wizard stays on its first page.
            OpenFolder(TFolderSide::Destination, Destination);
            LoadPackages();
            SetPageIndex(PackagePage);
        } catch (const std::exception&) {
            // No last run to restore (or not all of it): start where a first run starts.
            SourceFolderListChange();
        }
    } catch (const std::exception&) {
        // Whatever is left is not worth an error box before the window is even shown.
    }
}

// When the directory did not change, nothing is redrawn and Next stays as it was. Only the source
// decides whether Next is enabled, so the destination needs no further step.
void TWizard::OpenFolder(TFolderSide Side, const std::string& Path) {
    if (!FolderOf(Side).SetDirectory(Path)) return;
    View_.ShowFolder(Side);
    if (Side == TFolderSide::Source) SourceFolderListChange();
}

void TWizard::LoadPackages() {
    // Set for both refills, because the list may report check marks while it is being filled, and
    // those are not the user's ticks. It is cleared even when the scan throws.
    const TFlagSetter Filling(FillingList_);
    View_.ShowPackageRows({});  // no row may outlive the packages the scan frees
    {
        // The inner scope ends the progress display before the new rows are shown.
        const auto Progress = View_.StartProgress(LookingForPackagesText);
        ScanPackages(Packages_, SourceFolderList_.Directory(), Files_, Store_, Progress.get());
    }
    View_.ShowPackageRows(PackageRows(Packages_));
    UpdateTotals();
}

void TWizard::UpdateTotals() {
    View_.ShowTotals(TotalText(Packages_), AdditionalText(Packages_));
}

void TWizard::SetPageIndex(int Index) {
    // Back on the first page asks for -1 and is ignored here, as is a change to the page already
    // shown.
    if (Index < 0 || Index >= PageCount || Index == PageIndex_) return;
    PageIndex_ = Index;
    PageControllerPageChanged();
}

void TWizard::PageControllerPageChanged() {
    View_.ShowPage(PageIndex_, PageLook(PageIndex_, NextCaption_));
}

// A case that breaks moves on one page; one that returns keeps the current page. The work for the
// next page is done before the move, so an exception also leaves the user where they were.
void TWizard::ButtonNextClick() {
    switch (PageIndex_) {
        case DestinationPage:
            if (!StagingFolderAccepted()) return;
            // Each Next from the destination page scans again, since the source may have changed
            // after a step back.
            LoadPackages();
            break;
        case PackagePage:
            // The text and both lists depend on the ticks, so they are rebuilt each time the user
            // leaves the package page.
            View_.ShowTransferText(TransferText(Packages_));
            View_.ShowDeleteList(BuildDeleteList(Packages_));
            View_.ShowNoArchiveList(
                BuildNoArchiveList(SourceFolderList_.Directory(), Packages_, Files_));
            break;
        case TransferPage:
            TransferAndClose();
            return;
        default:
            break;
    }
    SetPageIndex(PageIndex_ + 1);
}

// Reports the refusal itself, so callers only have to stop. Both Next on the destination page and
// Finish rely on it.
bool TWizard::StagingFolderAccepted() {
    const std::string& Source = SourceFolderList_.Directory();
    if (!StagingInsideDistribution(Files_, Source, DestinationFolderList_.Directory())) return true;
    View_.ShowMessageKind(StagingInsideSourceText(Source), StagingFolderCaption, mkError, false,
                          false, 0);
    return false;
}

bool TWizard::DeletionsConfirmed() {
    const std::string& Destination = DestinationFolderList_.Directory();
    const std::string Stored = Store_.StoredValue(DestinationFolderValue);
    if (!Stored.empty() && SameFolder(Files_, Stored, Destination)) return true;
    // The plan gets the same packages, folders and reinstall setting that TransferAndClose hands
    // to TransferFiles, so the question is about the transfer that would follow. Change the two
    // calls together.
    const std::vector<std::string> Foreign = CalculatorFilesDeleted(PlanTransfer(
        Packages_, SourceFolderList_.Directory(), Destination, View_.ReinstallChecked(), Files_));
    if (Foreign.empty()) return true;
    // The 2 makes the second button of this Yes/No box, No, the default.
    return View_.ShowMessageKind(ForeignFilesText(Destination, Foreign), DeleteFilesCaption,
                                 mkQuestion, false, false, 2) == IdYes;
}

void TWizard::SendBoxClick(bool Checked) {
    View_.SetLinkChoiceEnabled(Checked);
}

void TWizard::TransferAndClose() {
    // A staging folder restored from the store is checked here, where nothing was asked before.
    if (!StagingFolderAccepted() || !DeletionsConfirmed()) return;
    // The send box and the link choice are read before the transfer, and the same values are
    // stored and later used for sending.
    const bool Send = LinkProgram_ && View_.SendChecked();
    const TLinkChoice Choice = Send ? View_.LinkChoice() : TLinkChoice();
    TTransferReport Report;
    try {
        if (LinkProgram_) {
            // Stored before copying, so the choice is remembered even when the transfer then
            // throws. With the box unticked only that fact is stored, and the link choice stored
            // earlier is not overwritten here.
            RememberSend(Store_, Send);
            if (Send) StoreLinkChoice(Store_, Choice);
        }
        // Lives inside the try block, so the progress display has ended before any of the message
        // boxes below, including the one in the handler.
        const auto Progress = View_.StartProgress(CopyingFilesText);
        Report = TransferFiles(Packages_, SourceFolderList_.Directory(),
                               DestinationFolderList_.Directory(), View_.ReinstallChecked(), Files_,
                               Store_, Progress.get());
    } catch (const std::exception& Error) {
        // The wizard stays on its last page, where Finish runs the whole transfer again; the
        // user learns why it stopped (the store could not be written, say).
        View_.ShowMessageKind(Error.what(), ApplicationTitle, mkError, false, false, 0);
        return;
    }
    // Files that could not be copied do not end the run: the user is warned, then sending and
    // closing go ahead.
    if (!Report.Failed.empty()) {
        View_.ShowMessageKind(FailedCopiesText(Report.Failed), FilesNotCopiedCaption, mkWarning,
                              false, false, 0);
    }
    if (!Report.StoreNotice.empty())
        View_.ShowMessageKind(Report.StoreNotice, ApplicationTitle, mkWarning, false, false, 0);
    // What was staged is sent; the stamps already say what was staged, however that goes.
    if (Send) SendStagedFiles(Choice);
    View_.Close(true);
}

// Needs a link program, since LinkProgram_ is dereferenced unchecked; TransferAndClose calls this
// only when Send is true, which implies one.
void TWizard::SendStagedFiles(const TLinkChoice& Choice) {
    const std::string& Folder = DestinationFolderList_.Directory();
    TSendReport Report;
    {
        const auto Progress = View_.StartProgress(SendingFilesText);
        // The callback advances the progress by nothing, which gives the display a turn without
        // claiming any amount done. It tests the pointer first, as the view may return no progress
        // object.
        Report = SendToCalculator(Files_, *LinkProgram_, Choice, Folder, {nullptr, [&Progress] {
                                                                              if (Progress)
                                                                                  Progress->Advance(
                                                                                      0, 0);
                                                                          }});
    }
    View_.ShowMessageKind(SendReportText(Report, Folder), SendToCalculatorCaption,
                          Report.Sent ? mkInformation : mkWarning, false, false, 0);
}

void TWizard::ButtonBackClick() {
    SetPageIndex(PageIndex_ - 1);
}

void TWizard::ButtonCancelClick() {
    View_.Close(false);
}

// Next depends on the source alone; the destination is checked when Next is clicked on its page.
void TWizard::SourceFolderListChange() {
    View_.SetNextEnabled(IsDistributionFolder(Files_, SourceFolderList_.Directory()));
}

void TWizard::PackageListBoxSelectItem(std::optional<int> Selected) {
    View_.SetIndexEnabled(Selected.has_value());
}

void TWizard::PackageListBoxChange(int Package, bool Checked) {
    // Reports raised during a refill are dropped: they could name packages that the scan has
    // already freed.
    if (FillingList_) return;
    // A negative index turns into a huge unsigned one, so at() throws for it as for any index past
    // the end.
    Packages_.at(static_cast<std::size_t>(Package))->Selected = Checked;
    UpdateTotals();
}

void TWizard::ButtonIndexClick(std::optional<int> Selected) {
    if (!Selected) return;
    const std::string Path = IndexFilePath(*Packages_.at(static_cast<std::size_t>(*Selected)));
    // The document is opened only if the file exists; a missing file and a failed opening give the
    // same message.
    if (!Files_.FileExists(Path) || !View_.OpenDocument(Path)) {
        View_.ShowMessageKind(NoIndexText, FileNotFoundCaption, mkError, false, false, 0);
    }
}

void TWizard::ButtonNewFolderClick() {
    const std::optional<std::string> Name = View_.AskNewFolderName();
    if (!Name) return;
    const std::string Path = NewFolderPath(DestinationFolderList_.Directory(), *Name);
    // The folder has to exist before OpenFolder, which throws for a path that is not a folder.
    Files_.CreateDirectory(Path);
    OpenFolder(TFolderSide::Destination, Path);
}

}  // namespace marrowgate
