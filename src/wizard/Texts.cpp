#include "wizard/Texts.h"

#include <cstdint>

#include "catalogue/Catalogue.h"
#include "platform/ProgramPlaces.h"
#include "wizard/FormDesign.h"

namespace marrowgate {

namespace {

/// The first `Shown` of `Lines`, one a line, and how many more there are.
std::string FirstLines(const std::vector<std::string>& Lines, std::size_t Shown = 10) {
    std::string Text;
    for (std::size_t I = 0; I < Lines.size() && I < Shown; ++I)
        Text += "\n" + Lines[I];
    if (Lines.size() > Shown) Text += "\n... and " + std::to_string(Lines.size() - Shown) + " more";
    return Text;
}

std::string Counted(std::size_t Count, const char* One, const char* Many) {
    return Count == 1 ? One : std::to_string(Count) + " " + Many;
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
    return std::to_string(SelectedBytes(Packages)) + " Bytes Selected";
}

std::string AdditionalText(const TPackages& Packages) {
    const std::int32_t Additional = AdditionalBytes(Packages);
    return Additional > 0 ? std::to_string(Additional) + " Bytes Additional Space Needed"
                          : std::string();
}

std::string FailedCopiesText(const std::vector<TFailedCopy>& Failed) {
    std::vector<std::string> Lines;
    for (const TFailedCopy& Copy : Failed)
        Lines.push_back(Copy.To + ": " + Copy.Reason);
    return "These files could not be copied, so their packages will be offered again next "
           "time:\n" +
           FirstLines(Lines);
}

std::string TransferText(const TPackages& Packages) {
    return AllTickedUnchanged(Packages) ? NothingToCopyText : PageDesign::Label8Caption;
}

std::string StagingInPackageTreeText(const std::string& Source, const std::string& Destination) {
    return "The files to transfer cannot be staged in the distribution's package folders "
           "(\"Required Packages\", \"Additional Packages\" or a folder in them), where Finish "
           "would delete the packages' own files:\n\n" +
           Destination +
           "\n\nPlease choose another destination folder: the distribution's own folder, " +
           Source +
           ", or one outside its package folders. \"New Folder...\" makes a folder in the one "
           "the list shows.";
}

std::string ForeignFilesText(const std::string& Destination,
                             const std::vector<std::string>& Files) {
    std::vector<std::string> Names;
    for (const std::string& Path : Files)
        Names.push_back(Path.substr(Path.find_last_of(platform::PathNameDelimiters) + 1));
    return "The destination folder " + Destination +
           " holds TI-89 files that Setup did not put there. Finish deletes them:\n" +
           FirstLines(Names) + "\n\nDelete these files?";
}

std::string NewFolderNameText(const std::string& Name, const std::string& Fault) {
    return "A folder cannot be named \"" + Name + "\": " + Fault + ". Please choose another name.";
}

std::string PortCaption(int Port) {
    return "Port " + std::to_string(Port);
}

std::string SendFailureReason(const TSendFailure& Failure) {
    switch (Failure.Kind) {
        case sfNoLinkProgram:
            return platform::HasDebianPackages()
                       ? "no link program was found: install TiLP (the package tilp2)"
                       : "no link program was found: install TiLP";
        case sfNotStarted:
            return "the link program could not be started: " + Failure.SystemText;
        case sfExitStatus:
            return "the link program ended with status " + std::to_string(Failure.ExitStatus);
        case sfTimedOut:
            return "the link program did not finish in time and was stopped";
        case sfStopped:
            return "sending was stopped";
    }
    return {};
}

std::string NotSentReason(TNotSentReason Reason) {
    switch (Reason) {
        case nrOperatingSystem:
            return "an operating system is installed with the link program by hand";
        case nrNameNotPassable:
            return "its name cannot be handed to the link program";
        case nrSendFailed:
            return "sending failed";
    }
    return {};
}

std::string SendReportText(const TSendReport& Report, const std::string& Folder,
                           const TLinkChoice& Choice) {
    std::string Text;
    const std::size_t Sent = Report.Sent.size();
    if (Sent > 0) {
        Text = Counted(Sent, "The file was", "files were") + " sent to the calculator.";
    } else if (Report.NotSent.empty()) {
        return "The staging folder holds no calculator files: nothing was sent.";
    }
    std::vector<std::string> Unsent;
    for (const TUnsentFile& File : Report.NotSent) {
        if (File.Reason != nrSendFailed)
            Unsent.push_back(File.Name + ": " + NotSentReason(File.Reason));
    }
    if (!Unsent.empty())
        Text += (Text.empty() ? "" : "\n\n") + std::string("Not sent:") + FirstLines(Unsent);
    if (!Report.Failure) return Text;

    Text += (Text.empty() ? "" : "\n\n") +
            std::string("The files could not be sent to the calculator: ") +
            SendFailureReason(*Report.Failure) + ".";
    if (!Report.CauseLines.empty()) Text += " It said:\n" + FirstLines(Report.CauseLines);
    if (Report.Failure->Kind != sfNoLinkProgram && Report.Failure->Kind != sfStopped) {
        Text +=
            "\n\nCheck that the cable is plugged in at both ends and the calculator is on, at "
            "its home screen; that you may use the cable (a USB cable needs the link "
            "library's device rules: plug it in again after installing them); and that the "
            "cable and port chosen, " +
            Choice.Cable + " on " + PortCaption(Choice.Port) + ", are the ones in use.";
    }
    Text +=
        "\n\nThe packages staged now are not recorded as installed: the next Finish stages "
        "and sends them again. To send the files now, without Setup:\n\nmarrowgate send \"" +
        Folder + "\"";
    if (Report.LogFile)
        Text += "\n\nWhat the link program said is kept in " + *Report.LogFile + ".";
    return Text;
}

}  // namespace marrowgate
