// What the wizard says to the user besides its design's captions, each sentence whole.
#include "wizard/Texts.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "catalogue/Catalogue.h"
#include "platform/ProgramPlaces.h"
#include "utils/UtilsDos.h"
#include "wizard/FormDesign.h"

namespace marrowgate {

namespace {

// Every sentence the wizard words, whole, with its places (%1, %2, ...): one table to read, and
// to translate.
namespace Sentence {
constexpr const char* AndMore = "... and %1 more";
constexpr const char* TotalBytes = "%1 Bytes Selected";
constexpr const char* AdditionalBytes = "%1 Bytes Additional Space Needed";
constexpr const char* FailedCopies =
    "These files could not be copied, so their packages will be offered again next time:\n%1";
constexpr const char* StagingInPackageTree =
    "The files to transfer cannot be staged in the distribution's package folders (\"Required "
    "Packages\", \"Additional Packages\" or a folder in them), where Finish would delete the "
    "packages' own files:\n\n%1\n\nPlease choose another destination folder: the distribution's "
    "own folder, %2, or one outside its package folders. \"New Folder...\" makes a folder in the "
    "one the list shows.";
constexpr const char* ForeignFiles =
    "The destination folder %1 holds %3 files that Setup did not put there. Finish deletes "
    "them:\n%2\n\nDelete these files?";
constexpr const char* NewFolderName =
    "A folder cannot be named \"%1\": %2. Please choose another name.";
constexpr const char* EmptyName = "a name holds at least one character";
constexpr const char* FolderName = "\"%1\" names a folder already";
constexpr const char* NullCharacter = "a name cannot hold a null character";
constexpr const char* Character = "a name cannot hold the character '%1'";
constexpr const char* Device = "Windows keeps the name \"%1\" for a device";
constexpr const char* DroppedEnd = "Windows drops a dot or a blank at the end of a name";
constexpr const char* Log = "\n\nWhat was done is recorded in the log %1.";
constexpr const char* LogFault = "The install log could not be written: %1.";
constexpr const char* CannotSend =
    "The files cannot be sent to the calculator. %1\n\nNothing was copied or sent. Press Finish "
    "again once that is done, or untick \"%2\" to copy the files without sending them.";
constexpr const char* Port = "Port %1";
constexpr const char* NoLinkProgramDebian =
    "no link program was found: install TiLP (the package tilp2)";
constexpr const char* NoLinkProgram = "no link program was found: install TiLP";
constexpr const char* NotStarted = "the link program could not be started: %1";
constexpr const char* ExitStatus = "the link program ended with status %1";
constexpr const char* TimedOut = "the link program did not finish in time and was stopped";
constexpr const char* Stopped = "sending was stopped";
constexpr const char* OperatingSystem =
    "an operating system is installed with the link program by hand";
constexpr const char* NameNotPassable = "its name cannot be handed to the link program";
constexpr const char* SendFailed = "sending failed";
constexpr const char* Damaged = "it is no sound calculator file (%1), so it was not handed over";
constexpr const char* ReportedError = "the link program said that it failed";
constexpr const char* OneVariableSent = "1 variable was sent to the calculator:%1";
constexpr const char* VariablesSent = "%1 variables were sent to the calculator:%2";
constexpr const char* OneApplicationSent = "A Flash application was sent to the calculator.";
constexpr const char* ApplicationsSent = "%1 Flash applications were sent to the calculator.";
constexpr const char* OneApplicationToo = "\n\nA Flash application was sent as well.";
constexpr const char* ApplicationsToo = "\n\n%1 Flash applications were sent as well.";
constexpr const char* NothingToSend =
    "Every ticked package is on the calculator already: nothing was sent.";
constexpr const char* DeleteReminder =
    "\n\nNow delete these variables on the calculator, as the last page listed them:%1";
constexpr const char* NotSent = "Not sent:%1";
constexpr const char* NotSentLine = "%1: %2";
constexpr const char* NoCable = "No cable was found.";
constexpr const char* NoPermission = "You may not use the cable's device.";
constexpr const char* NoAnswer = "The calculator did not answer.";
constexpr const char* YouStopped = "You stopped sending.";
constexpr const char* LinkProgramMissing = "TiLP, the link program, is not installed%1.";
constexpr const char* InTilp2 = " (the package tilp2)";
constexpr const char* NotStartedPlain = "TiLP could not be started: %1. Please reinstall TiLP.";
constexpr const char* TookTooLong = "TiLP did not finish in time and was stopped.";
constexpr const char* TilpSaid = "TiLP said: %1";
constexpr const char* TilpStatus = "TiLP ended with status %1.";
constexpr const char* TilpFailed = "TiLP said that it failed.";
constexpr const char* CheckTheCable =
    " Check that the cable is plugged in at both ends and the calculator is on, at its home "
    "screen, and that %1 on %2 is the cable in use.";
constexpr const char* UsbRules =
    " A USB cable needs the link library's device rules (the package libticables2-8, which "
    "tilp2 brings): plug it in again after installing them.";
constexpr const char* SendByHand =
    "\n\nThe packages staged now are not recorded as installed: the next Finish stages and sends "
    "them again. To send the files now, without Setup:\n\n%2 send \"%1\"";
constexpr const char* CacheStagingFolder =
    "%1 lies where Setup extracts the zips it opens, which it replaces when a zip is opened "
    "again: the files copied there would be lost. Please choose a folder of your own.";
constexpr const char* OpenStartedZip =
    "Setup was started from inside a compressed folder, where it can install nothing. Open %1 "
    "instead? Setup extracts it into a folder of its own and installs from there.";
constexpr const char* CannotOpenZip = "Setup cannot open %1 as a distribution: %2.";
constexpr const char* TemporaryStartFolder =
    "Setup was started from a temporary folder (%1), which is deleted when the program that "
    "extracted the files closes. Extract all files to a folder of your own first, then start "
    "Setup from there.";
constexpr const char* TemporaryStagingFolder =
    "%1 is a temporary folder, deleted when the program that extracted the files closes: the "
    "files copied there would be lost. Please choose a folder of your own.";
constexpr const char* NothingToCopyOrSend =
    "Every ticked package is installed and on the calculator: Finish copies and sends no file. "
    "Check the \"Complete Reinstallation\" box below to copy and send all their files again.";
constexpr const char* OnePackageToSend =
    "Finish copies the files of 1 package into the folder you chose and sends them to the "
    "calculator. Check the \"Complete Reinstallation\" box below to copy and send all files, "
    "for example after a crash.";
constexpr const char* PackagesToSend =
    "Finish copies the files of %1 packages into the folder you chose and sends them to the "
    "calculator. Check the \"Complete Reinstallation\" box below to copy and send all files, "
    "for example after a crash.";
constexpr const char* RootDrive = "File System (%1)";
constexpr const char* HomeDrive = "Home (%1)";
constexpr const char* Volume = "%1 (%2)";
constexpr const char* InvalidPath = "Invalid path: %1";
}  // namespace Sentence

/// `Template` with its places %1, %2, ... filled by `Values`, in order.
std::string Filled(std::string_view Template, std::initializer_list<std::string_view> Values) {
    std::string Text;
    for (std::size_t I = 0; I < Template.size(); ++I) {
        const std::size_t Place =
            I + 1 < Template.size() && Template[I] == '%' ? Template[I + 1] - '1' : SIZE_MAX;
        if (Place < Values.size()) {
            Text += Values.begin()[Place];
            ++I;
        } else {
            Text += Template[I];
        }
    }
    return Text;
}

/// The first `Shown` of `Lines`, one a line, and how many more there are.
std::string FirstLines(const std::vector<std::string>& Lines, std::size_t Shown = 10) {
    std::string Text;
    for (std::size_t I = 0; I < Lines.size() && I < Shown; ++I)
        Text += "\n" + Lines[I];
    if (Lines.size() > Shown)
        Text += "\n" + Filled(Sentence::AndMore, {std::to_string(Lines.size() - Shown)});
    return Text;
}

}  // namespace

std::string AccessibleCaption(std::string_view Caption) {
    std::string Words;
    std::string Word;
    const auto EndWord = [&] {
        if (Word.empty() || Word == "<<" || Word == ">>") {
            Word.clear();
            return;
        }
        while (Word.ends_with(".") || Word.ends_with(":"))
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
    EndWord();
    return Words;
}

std::string TotalText(const TPackages& Packages) {
    return Filled(Sentence::TotalBytes, {std::to_string(SelectedBytes(Packages))});
}

std::string AdditionalText(const TPackages& Packages) {
    const std::int32_t Additional = AdditionalBytes(Packages);
    return Additional > 0 ? Filled(Sentence::AdditionalBytes, {std::to_string(Additional)})
                          : std::string();
}

std::string FailedCopiesText(const std::vector<TFailedCopy>& Failed) {
    std::vector<std::string> Lines;
    for (const TFailedCopy& Copy : Failed)
        Lines.push_back(Filled(Sentence::NotSentLine, {Copy.To, Copy.Reason}));
    return Filled(Sentence::FailedCopies, {FirstLines(Lines)});
}

std::string TransferText(const TPackages& Packages, bool Sending, bool Reinstall) {
    if (!Sending)
        return !Reinstall && AllTickedUnchanged(Packages) ? NothingToCopyText
                                                          : PageDesign::Label8Caption;
    const auto ToSend = std::count_if(Packages.begin(), Packages.end(), [Reinstall](const auto& P) {
        return P->Selected && Staged(*P, Reinstall, true);
    });
    if (ToSend == 0) return Sentence::NothingToCopyOrSend;
    return ToSend == 1 ? Sentence::OnePackageToSend
                       : Filled(Sentence::PackagesToSend, {std::to_string(ToSend)});
}

std::string StagingInPackageTreeText(const std::string& Source, const std::string& Destination) {
    return Filled(Sentence::StagingInPackageTree, {Destination, Source});
}

std::string ForeignFilesText(const std::string& Destination, const std::vector<std::string>& Files,
                             TModel Calculator) {
    std::vector<std::string> Names;
    for (const std::string& Path : Files)
        Names.push_back(NameOfPath(Path));
    return Filled(Sentence::ForeignFiles,
                  {Destination, FirstLines(Names), ModelCaption(FilesModel(Calculator))});
}

std::string NewFolderNameText(const std::string& Name, const platform::TNameFault& Fault) {
    using platform::TNameFaultKind;
    std::string Why;
    switch (Fault.Kind) {
        case TNameFaultKind::nfNone:
        case TNameFaultKind::nfEmpty:
            Why = Sentence::EmptyName;
            break;
        case TNameFaultKind::nfFolderName:
            Why = Filled(Sentence::FolderName, {Fault.Detail});
            break;
        case TNameFaultKind::nfCharacter:
            Why = Fault.Detail == std::string(1, '\0')
                      ? Sentence::NullCharacter
                      : Filled(Sentence::Character, {Fault.Detail});
            break;
        case TNameFaultKind::nfDevice:
            Why = Filled(Sentence::Device, {Fault.Detail});
            break;
        case TNameFaultKind::nfDroppedEnd:
            Why = Sentence::DroppedEnd;
            break;
    }
    return Filled(Sentence::NewFolderName, {Name, Why});
}

std::string LogText(const std::optional<std::string>& LogFile) {
    return LogFile ? Filled(Sentence::Log, {*LogFile}) : std::string();
}

std::string LogFaultText(const std::string& Fault) {
    return Filled(Sentence::LogFault, {Fault});
}

std::string CannotSendText(const std::string& Why) {
    return Filled(Sentence::CannotSend, {Why, AccessibleCaption(SendCaption)});
}

std::string PortCaption(int Port) {
    return Filled(Sentence::Port, {std::to_string(Port)});
}

std::string RootDriveLabel(const std::string& Path) {
    return Filled(Sentence::RootDrive, {Path});
}

std::string HomeDriveLabel(const std::string& Path) {
    return Filled(Sentence::HomeDrive, {Path});
}

std::string VolumeLabel(const std::string& Name, const std::string& Path) {
    return Filled(Sentence::Volume, {Name, Path});
}

std::string CacheStagingFolderText(const std::string& Folder) {
    return Filled(Sentence::CacheStagingFolder, {Folder});
}

std::string OpenStartedZipText(const std::string& Zip) {
    return Filled(Sentence::OpenStartedZip, {Zip});
}

std::string CannotOpenZipText(const std::string& Path, const std::string& Why) {
    return Filled(Sentence::CannotOpenZip, {Path, Why});
}

std::string TemporaryStartFolderText(const std::string& Folder) {
    return Filled(Sentence::TemporaryStartFolder, {Folder});
}

std::string TemporaryStagingFolderText(const std::string& Folder) {
    return Filled(Sentence::TemporaryStagingFolder, {Folder});
}

std::string InvalidPathText(const std::string& Path) {
    return Filled(Sentence::InvalidPath, {Path});
}

std::string SendFailureReason(const TSendFailure& Failure) {
    switch (Failure.Kind) {
        case sfNoLinkProgram:
            return platform::HasDebianPackages() ? Sentence::NoLinkProgramDebian
                                                 : Sentence::NoLinkProgram;
        case sfNotStarted:
            return Filled(Sentence::NotStarted, {Failure.SystemText});
        case sfExitStatus:
            return Filled(Sentence::ExitStatus, {std::to_string(Failure.ExitStatus)});
        case sfTimedOut:
            return Sentence::TimedOut;
        case sfStopped:
            return Sentence::Stopped;
        case sfReportedError:
            return Sentence::ReportedError;
    }
    return {};
}

std::string NotSentReason(const TUnsentFile& File) {
    switch (File.Reason) {
        case nrOperatingSystem:
            return Sentence::OperatingSystem;
        case nrNameNotPassable:
            return Sentence::NameNotPassable;
        case nrSendFailed:
            return Sentence::SendFailed;
        case nrDamaged:
            return Filled(Sentence::Damaged, {File.Detail});
    }
    return {};
}

namespace {

/// What arrived, in a few lines: the variables' names (the first ten, and how many more), and
/// the Flash applications counted.
std::string ArrivedText(const TSendReport& Report) {
    const std::size_t Variables = Report.Variables.size(), Applications = Report.Applications;
    const std::string Count = std::to_string(Applications);
    if (Variables == 0)
        return Applications == 1 ? Sentence::OneApplicationSent
                                 : Filled(Sentence::ApplicationsSent, {Count});
    std::string Text = Variables == 1
                           ? Filled(Sentence::OneVariableSent, {FirstLines(Report.Variables)})
                           : Filled(Sentence::VariablesSent,
                                    {std::to_string(Variables), FirstLines(Report.Variables)});
    if (Applications == 1) Text += Sentence::OneApplicationToo;
    if (Applications > 1) Text += Filled(Sentence::ApplicationsToo, {Count});
    return Text;
}

/// Why sending failed, in one plain sentence, and what to check.
std::string FailureText(const TSendReport& Report, const TLinkChoice& Choice) {
    const TSendFailure& Failure = *Report.Failure;
    switch (Failure.Kind) {
        case sfNoLinkProgram:
            return Filled(Sentence::LinkProgramMissing,
                          {platform::HasDebianPackages() ? Sentence::InTilp2 : ""});
        case sfNotStarted:
            return Filled(Sentence::NotStartedPlain, {Failure.SystemText});
        case sfStopped:
            return Sentence::YouStopped;
        default:
            break;
    }
    std::string Text;
    switch (Report.Cause) {
        case scNoCable:
            Text = Sentence::NoCable;
            break;
        case scNoPermission:
            Text = Sentence::NoPermission;
            break;
        case scNoAnswer:
            Text = Sentence::NoAnswer;
            break;
        case scUnknown:
            Text = Failure.Kind == sfTimedOut ? Sentence::TookTooLong
                   : !Report.ErrorMessage.empty()
                       ? Filled(Sentence::TilpSaid, {Report.ErrorMessage})
                   : Failure.Kind == sfExitStatus
                       ? Filled(Sentence::TilpStatus, {std::to_string(Failure.ExitStatus)})
                       : Sentence::TilpFailed;
            break;
    }
    Text += Filled(Sentence::CheckTheCable, {Choice.Cable, PortCaption(Choice.Port)});
    // Device rules are a Linux system's own.
    if (Report.Cause == scNoPermission && platform::HasDeviceRules()) Text += Sentence::UsbRules;
    return Text;
}

}  // namespace

std::string SendReportText(const TSendReport& Report, const std::string& Folder,
                           const TLinkChoice& Choice, const std::vector<std::string>& ToDelete,
                           const std::string& CommandLineProgram) {
    if (Report.NothingToSend()) return Sentence::NothingToSend;
    std::string Text;
    if (!Report.Sent.empty()) Text = ArrivedText(Report);
    std::vector<std::string> Unsent;
    for (const TUnsentFile& File : Report.NotSent) {
        if (File.Reason != nrSendFailed)
            Unsent.push_back(Filled(Sentence::NotSentLine, {File.Name, NotSentReason(File)}));
    }
    if (!Unsent.empty())
        Text += (Text.empty() ? "" : "\n\n") + Filled(Sentence::NotSent, {FirstLines(Unsent)});
    if (Report.Failure) {
        Text += (Text.empty() ? "" : "\n\n") + FailureText(Report, Choice);
        return Text + Filled(Sentence::SendByHand, {Folder, CommandLineProgram});
    }
    if (!ToDelete.empty()) Text += Filled(Sentence::DeleteReminder, {FirstLines(ToDelete)});
    return Text;
}

}  // namespace marrowgate
