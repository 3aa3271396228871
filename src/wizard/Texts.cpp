// What the wizard says to the user besides its design's captions, each sentence whole.
#include "wizard/Texts.h"

#include <cstdint>
#include <initializer_list>

#include "catalogue/Catalogue.h"
#include "platform/ProgramPlaces.h"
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
    "The destination folder %1 holds TI-89 files that Setup did not put there. Finish deletes "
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
constexpr const char* OneFileSent = "The file was sent to the calculator.";
constexpr const char* FilesSent = "%1 files were sent to the calculator.";
constexpr const char* NothingStaged =
    "The staging folder holds no calculator files: nothing was sent.";
constexpr const char* NotSent = "Not sent:%1";
constexpr const char* NotSentLine = "%1: %2";
constexpr const char* SendFailure = "The files could not be sent to the calculator: %1.";
constexpr const char* ItSaid = " It said:\n%1";
constexpr const char* CheckTheCable =
    "\n\nCheck that the cable is plugged in at both ends and the calculator is on, at its home "
    "screen; that you may use the cable (a USB cable needs the link library's device rules: "
    "plug it in again after installing them); and that the cable and port chosen, %1 on %2, are "
    "the ones in use.";
constexpr const char* SendByHand =
    "\n\nThe packages staged now are not recorded as installed: the next Finish stages and sends "
    "them again. To send the files now, without Setup:\n\nmarrowgate send \"%1\"";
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

std::string TransferText(const TPackages& Packages) {
    return AllTickedUnchanged(Packages) ? NothingToCopyText : PageDesign::Label8Caption;
}

std::string StagingInPackageTreeText(const std::string& Source, const std::string& Destination) {
    return Filled(Sentence::StagingInPackageTree, {Destination, Source});
}

std::string ForeignFilesText(const std::string& Destination,
                             const std::vector<std::string>& Files) {
    std::vector<std::string> Names;
    for (const std::string& Path : Files)
        Names.push_back(Path.substr(Path.find_last_of(platform::PathNameDelimiters) + 1));
    return Filled(Sentence::ForeignFiles, {Destination, FirstLines(Names)});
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

std::string SendReportText(const TSendReport& Report, const std::string& Folder,
                           const TLinkChoice& Choice) {
    std::string Text;
    const std::size_t Sent = Report.Sent.size();
    if (Sent > 0) {
        Text =
            Sent == 1 ? Sentence::OneFileSent : Filled(Sentence::FilesSent, {std::to_string(Sent)});
    } else if (Report.NotSent.empty()) {
        return Sentence::NothingStaged;
    }
    std::vector<std::string> Unsent;
    for (const TUnsentFile& File : Report.NotSent) {
        if (File.Reason != nrSendFailed)
            Unsent.push_back(Filled(Sentence::NotSentLine, {File.Name, NotSentReason(File)}));
    }
    if (!Unsent.empty())
        Text += (Text.empty() ? "" : "\n\n") + Filled(Sentence::NotSent, {FirstLines(Unsent)});
    if (!Report.Failure) return Text;

    Text += (Text.empty() ? "" : "\n\n") +
            Filled(Sentence::SendFailure, {SendFailureReason(*Report.Failure)});
    if (!Report.CauseLines.empty())
        Text += Filled(Sentence::ItSaid, {FirstLines(Report.CauseLines)});
    if (Report.Failure->Kind != sfNoLinkProgram && Report.Failure->Kind != sfStopped)
        Text += Filled(Sentence::CheckTheCable, {Choice.Cable, PortCaption(Choice.Port)});
    return Text + Filled(Sentence::SendByHand, {Folder});
}

}  // namespace marrowgate
