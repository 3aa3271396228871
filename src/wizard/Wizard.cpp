// The wizard's rules: its pages, what each button does, what each list and label shows.
#include "wizard/Wizard.h"

#include <algorithm>
#include <exception>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "catalogue/Catalogue.h"
#include "catalogue/VariableLists.h"
#include "catalogue/ZipDistribution.h"
#include "link/Install.h"
#include "link/InstallLog.h"
#include "platform/AsciiText.h"
#include "platform/Errors.h"
#include "platform/PathText.h"
#include "platform/ProgramPlaces.h"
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

/// The window's part in an install: its question before deleting what is not the
/// distribution's, and its progress windows.
class TWindowInstallFace : public TInstallFace {
  public:
    TWindowInstallFace(TWizardView& View, const std::string& Destination, TModel Calculator)
        : View_(View), Destination_(Destination), Calculator_(Calculator) {}

    bool ConfirmForeignDeletions(const std::vector<std::string>& Foreign) override {
        return View_.ShowMessageKind(ForeignFilesText(Destination_, Foreign, Calculator_),
                                     DeleteFilesCaption, mkQuestion, false, false, 2) == IdYes;
    }
    std::unique_ptr<TProgress> CopyProgress() override {
        return View_.StartProgress(CopyingFilesText, false);
    }
    std::unique_ptr<TProgress> SendProgress() override {
        return View_.StartProgress(SendingFilesText, true);
    }

  private:
    TWizardView& View_;
    const std::string& Destination_;
    TModel Calculator_;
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

std::string IndexFilePath(const TFilePackage& Package) {
    return PathOfFixedName(Package.Files(), Package.Directory(), IndexFileName);
}

std::string NewFolderPath(const std::string& Folder, const std::string& Name) {
    return AddBackslash(Folder) + Name;
}

TMachine ThisMachine(platform::TFileSystem& Files) {
    return {FindLinkProgramOfThisMachine(Files),
            InstallLogOfThisMachine(),
            platform::TemporaryFolders(),
            UsbReaderOfThisMachine(),
            platform::CommandLineProgram(),
            platform::UserCacheFolder(),
            std::nullopt,
            platform::DownloadFolders()};
}

std::optional<std::string> ZipStartedInside(platform::TFileSystem& Files,
                                            const std::string& StartFolder,
                                            const std::vector<std::string>& DownloadFolders) {
    for (const std::string_view Segment : platform::PathSegments(StartFolder, "\\/")) {
        // Explorer's "Temp<number>_<name of the zip>".
        const std::size_t Digits = Segment.find_first_not_of("0123456789", 4);
        if (!platform::AsciiLower(Segment).starts_with("temp") || Digits <= 4 ||
            Digits == std::string_view::npos || Segment[Digits] != '_' || !IsZipPath(Segment))
            continue;
        const std::string Name(Segment.substr(Digits + 1));
        for (const std::string& Folder : DownloadFolders) {
            const std::string Zip = PathOfFixedName(Files, Folder, Name);
            if (Files.FileExists(Zip)) return Zip;
        }
    }
    return std::nullopt;
}

bool LiesInTemporaryFolder(platform::TFileSystem& Files, const std::string& Folder,
                           const std::vector<std::string>& TemporaryFolders) {
    return std::any_of(TemporaryFolders.begin(), TemporaryFolders.end(),
                       [&](const std::string& Temporary) {
                           return LiesWithin(Files, Folder, CanonicalFolder(Files, Temporary));
                       });
}

bool StartedInsideCompressedFolder(platform::TFileSystem& Files, const std::string& StartFolder,
                                   const std::vector<std::string>& TemporaryFolders) {
    return !IsDistributionFolder(Files, StartFolder) &&
           LiesInTemporaryFolder(Files, StartFolder, TemporaryFolders);
}

TWizard::TWizard(TWizardView& View, platform::TFileSystem& Files, platform::TRegistry& Registry,
                 char DecimalSeparator, TMachine Machine)
    : View_(View),
      Files_(Files),
      Store_(Registry, DecimalSeparator),
      SourceFolderList_(Files),
      DestinationFolderList_(Files),
      Machine_(std::move(Machine)) {}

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

void TWizard::RestoreSendChoice() {
    try {
        // The link program's own calculator counts only where it takes the files of the one
        // last installed for (a TI-89 by default).
        if (Machine_.LinkProgram) {
            LinkChoice_ = StartingLinkChoice(Store_, Machine_.LinkProgram->Settings);
            // Off until the user ticks it once; after that as the user left it.
            SendChecked_ = SendRemembered(Store_);
        }
        LinkChoice_.Calculator = StoredCalculator(Store_).value_or(
            CalculatorTakingFilesOf(mdTi89, LinkChoice_.Calculator));
    } catch (const std::exception&) {
        // A stored choice that cannot be read is a choice not made.
        SendChecked_ = false;
        LinkChoice_.Calculator = FilesModel(LinkChoice_.Calculator);
    }
    DetectCables();
}

void TWizard::DetectCables() {
    if (!Machine_.LinkProgram) return;
    Cables_ = FindCables(Machine_.ReadUsb);
    if (LinkChosenByHand_) return;
    // A device found decides the cable, but not which files are read.
    const TModel Files = FilesModel(LinkChoice_.Calculator);
    const TLinkChoice Found = ChoiceForDevices(Cables_, LinkChoice_);
    if (FilesModel(Found.Calculator) == Files) LinkChoice_ = Found;
}

TSendChoiceLook TWizard::SendChoiceLook() const {
    return {Machine_.LinkProgram && PageIndex_ == TransferPage,
            SendChecked_,
            SendChecked_,
            LinkChoice_,
            CalculatorsTaking(FilesModel(LinkChoice_.Calculator)),
            FoundLine(Cables_, LinkChoice_)};
}

TModelChoiceLook TWizard::ModelChoiceLook() const {
    const std::vector<TModel> Served = ModelsServed(Families_);
    return {Served.size() > 1, Served, FilesModel(LinkChoice_.Calculator)};
}

void TWizard::ShowSendChoice() {
    View_.ShowSendChoice(SendChoiceLook());
}

int TWizard::ShowMessage(const std::string& Text, const std::string& Caption, std::uint8_t Kind,
                         std::int32_t DefaultButton) {
    return View_.ShowMessageKind(Text, Caption, Kind, false, false, DefaultButton);
}

void TWizard::FormCreate() {
    NextCaption_ = MainDesign::NextCaption;
    // Started to open a zip (or a folder): that is where the program stands, as though
    // started there.
    if (Machine_.OpenedFile) {
        if (IsZipFile(Files_, *Machine_.OpenedFile))
            OpenZip(*Machine_.OpenedFile);
        else
            SourceFolderList_.SetDirectory(*Machine_.OpenedFile);
    }
    const std::string& StartFolder = SourceFolderList_.Directory();
    if (StartedInsideCompressedFolder(Files_, StartFolder, Machine_.TemporaryFolders)) {
        // The zip it came from, where the user saved it: opened in a folder of its own.
        const std::optional<std::string> Zip =
            ZipStartedInside(Files_, StartFolder, Machine_.DownloadFolders);
        if (!Zip)
            ShowMessage(CompressedFolderText, ApplicationTitle, mkWarning);
        else if (ShowMessage(OpenStartedZipText(*Zip), ApplicationTitle, mkQuestion) == IdYes)
            OpenZip(*Zip);
    } else if (LiesInTemporaryFolder(Files_, StartFolder, Machine_.TemporaryFolders))
        ShowMessage(TemporaryStartFolderText(StartFolder), ApplicationTitle, mkWarning);
    RestoreSendChoice();
    ShowSendChoice();
    try {
        if (StartedInAnotherDistribution()) {
            // Started beside another distribution's Readme.txt: that one is to install, as on a
            // first run; the stored staging folder is still proposed.
            const std::string Destination = Store_.StoredValue(DestinationFolderValue);
            if (!Destination.empty()) OpenFolder(TFolderSide::Destination, Destination);
            SourceFolderListChange();
            return;
        }
        try {
            const std::string Destination = Store_.ReadFolders(
                [this](const std::string& Source) { OpenFolder(TFolderSide::Source, Source); });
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

void TWizard::DriveBoxChange(TFolderSide Side, const std::string& Root) {
    View_.ShowDrive(Side);
    OpenFolder(Side, Root);
}

void TWizard::LoadPackages() {
    const TFlagSetter Filling(FillingList_);
    Unarchived_.clear();        // it points into the packages the scan frees
    View_.ShowPackageRows({});  // no row may outlive the packages the scan frees
    {
        const auto Progress = View_.StartProgress(LookingForPackagesText, false);
        const TScanned Scanned = ScanPackagesFor(Packages_, SourceFolderList_.Directory(), Files_,
                                                 Store_, Progress.get(), LinkChoice_.Calculator);
        LinkChoice_.Calculator = Scanned.Calculator;
        Families_ = Scanned.Families;
        OfferAgainWhatVanished(Packages_, Store_, Files_);
    }
    View_.ShowModelChoice(ModelChoiceLook());
    View_.ShowPackageRows(PackageRows(Packages_));
    UpdateTotals();
}

void TWizard::ModelBoxChange(TModel Model) {
    if (FilesModel(Model) == FilesModel(LinkChoice_.Calculator)) return;
    std::unordered_map<std::string, bool> Ticked;
    for (const auto& P : Packages_)
        Ticked.emplace(std::string(P->Name), P->Selected);
    LinkChoice_.Calculator = Model;
    LoadPackages();
    // The same packages, read for another calculator: the user's ticks stay.
    bool Changed = false;
    for (const auto& P : Packages_) {
        const auto Tick = Ticked.find(std::string(P->Name));
        if (Tick == Ticked.end() || Tick->second == P->Selected) continue;
        P->Selected = Tick->second;
        Changed = true;
    }
    if (Changed) {
        const TFlagSetter Filling(FillingList_);
        View_.ShowPackageRows(PackageRows(Packages_));
        UpdateTotals();
    }
    DetectCables();
    ShowSendChoice();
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
    // The cable may have been plugged in since: the page says what is there now.
    if (PageIndex_ == TransferPage) DetectCables();
    ShowSendChoice();
}

void TWizard::ButtonNextClick() {
    switch (PageIndex_) {
        case DestinationPage:
            if (!StagingFolderAccepted()) return;
            LoadPackages();
            break;
        case PackagePage: {
            ShowTransferText();
            TVariableListsBuilt Lists =
                BuildVariableLists(SourceFolderList_.Directory(), Packages_, Files_);
            DeleteList_ = Lists.Delete;
            View_.ShowDeleteList(Lists.Delete);
            View_.ShowNoArchiveList(Lists.NoArchive.Lines);
            Unarchived_ = std::move(Lists.NoArchive.Unarchived);
            break;
        }
        case TransferPage:
            TransferAndClose();
            return;
        default:
            break;
    }
    SetPageIndex(PageIndex_ + 1);
}

bool TWizard::StagingFolderAccepted() {
    const std::string& Source = SourceFolderList_.Directory();
    const std::string& Destination = DestinationFolderList_.Directory();
    std::string Refusal;
    switch (StagingFolderFault(Files_, Source, Destination, Machine_.CacheFolder)) {
        case sfInPackageTrees:
            Refusal = StagingInPackageTreeText(Source, Destination);
            break;
        case sfInZipCache:
            Refusal = CacheStagingFolderText(Destination);
            break;
        case sfNone:
            // An archiver's temporary folder is no place either, though a script may stage
            // there.
            if (LiesInTemporaryFolder(Files_, Destination, Machine_.TemporaryFolders))
                Refusal = TemporaryStagingFolderText(Destination);
            break;
    }
    if (Refusal.empty()) return true;
    ShowMessage(Refusal, StagingFolderCaption, mkError);
    return false;
}

void TWizard::SendBoxClick(bool Checked) {
    SendChecked_ = Checked;
    ShowSendChoice();
    if (PageIndex_ == TransferPage) ShowTransferText();
}

void TWizard::ShowTransferText() {
    const bool Sending = Machine_.LinkProgram && SendChecked_;
    if (Sending) {
        try {
            ReadSentStamps(Store_, Packages_);
        } catch (const std::exception&) {
            // A record that cannot be read is a record of nothing sent.
        }
    }
    View_.ShowTransferText(TransferText(Packages_, Sending, View_.ReinstallChecked()));
}

void TWizard::ReinstallBoxClick() {
    if (PageIndex_ == TransferPage) ShowTransferText();
}

void TWizard::LinkChoiceChange(const TLinkChoice& Choice) {
    LinkChoice_ = Choice;
    LinkChosenByHand_ = true;
    ShowSendChoice();
}

void TWizard::TransferAndClose() {
    // A staging folder restored from the store is checked here, where nothing was asked before.
    if (!StagingFolderAccepted()) return;
    TInstallRequest Request;
    Request.Source = SourceFolderList_.Directory();
    Request.Destination = DestinationFolderList_.Directory();
    Request.Reinstall = View_.ReinstallChecked();
    Request.Send = Machine_.LinkProgram && SendChecked_;
    if (Request.Send) {
        // What is plugged in now decides, and the page shows it.
        DetectCables();
        ShowSendChoice();
    }
    Request.Link = {Machine_.LinkProgram, LinkChoice_, Cables_};
    Request.RememberSendChoice = Machine_.LinkProgram.has_value();
    Request.LogFile = Machine_.LogFile;
    Request.Unarchived = Unarchived_;
    TWindowInstallFace Face(View_, Request.Destination, LinkChoice_.Calculator);
    const TInstallResult Result = Install(Request, Packages_, Store_, Files_, Face);
    if (Result.End == ieDeclined) return;
    if (Result.End == ieSendRefused) {
        // Nothing was staged: the user plugs the cable in (or chooses another, or sends later)
        // and presses Finish again.
        ShowMessage(CannotSendText(Result.Why), SendToCalculatorCaption, mkWarning);
        return;
    }
    if (Result.End == ieBusy || (Result.End == ieStopped && !Result.StoppedRecording)) {
        // The wizard stays on its last page, where Finish runs the whole transfer again; the
        // user learns why it stopped (the store could not be written, say).
        ShowMessage(Result.Why + LogText(Result.LogFile), ApplicationTitle, mkError);
        return;
    }
    if (!Result.Report.Failed.empty()) {
        ShowMessage(FailedCopiesText(Result.Report.Failed) + (Request.Send ? NothingSentText : "") +
                        LogText(Result.LogFile),
                    FilesNotCopiedCaption, mkWarning);
    }
    if (Result.End == ieStopped) {
        ShowMessage(Result.Why + LogText(Result.LogFile), ApplicationTitle, mkError);
        return;
    }
    if (Result.Sent) {
        ShowMessage(SendReportText(*Result.Sent, Request.Destination, LinkChoice_, DeleteList_,
                                   Machine_.CommandLineProgram) +
                        LogText(Result.LogFile),
                    SendToCalculatorCaption, Result.Sent->Succeeded() ? mkInformation : mkWarning);
    }
    if (!Result.Report.StoreNotice.empty())
        ShowMessage(Result.Report.StoreNotice, ApplicationTitle, mkWarning);
    if (!Result.LogFault.empty())
        ShowMessage(LogFaultText(Result.LogFault), ApplicationTitle, mkWarning);
    View_.Close(true);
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
    // View Info only where there is something to view.
    View_.SetIndexEnabled(Selected && Files_.FileExists(IndexFilePath(
                                          *Packages_.at(static_cast<std::size_t>(*Selected)))));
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
    if (!Files_.FileExists(Path) || !View_.OpenDocument(Path)) {
        ShowMessage(NoIndexText, FileNotFoundCaption, mkError);
    }
}

void TWizard::OpenZip(const std::string& Path) {
    try {
        if (!Machine_.CacheFolder) throw EZipError("there is no folder to extract it to");
        OpenFolder(TFolderSide::Source,
                   OpenZipDistribution(Path, *Machine_.CacheFolder, Store_, Files_));
    } catch (const platform::EMarrowgateError& Error) {
        ShowMessage(CannotOpenZipText(Path, Error.what()), ApplicationTitle, mkError);
    }
}

void TWizard::ButtonOpenZipClick() {
    if (const std::optional<std::string> Zip = View_.AskZipFile()) OpenZip(*Zip);
}

void TWizard::ButtonNewFolderClick() {
    const std::optional<std::string> Name = View_.AskNewFolderName();
    if (!Name) return;
    // One folder, a name this system's own tools can use: "a/b" is no name.
    if (const platform::TNameFault Fault = Files_.NameFault(*Name)) {
        ShowMessage(NewFolderNameText(*Name, Fault), NewFolderDesign::Caption, mkError);
        return;
    }
    const std::string Path = NewFolderPath(DestinationFolderList_.Directory(), *Name);
    Files_.CreateDirectory(Path);
    OpenFolder(TFolderSide::Destination, Path);
}

}  // namespace marrowgate
