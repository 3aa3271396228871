// How the command line sends: the link chosen, the link program's output passed on, the report.
#include "cli/Sending.h"

#include "cli/OutputRelay.h"
#include "cli/TextOutput.h"
#include "wizard/Texts.h"

namespace marrowgate {

TSendSettings ChooseLink(const TOptions& Parsed, TCommandLineContext& Context, TStore& Store,
                         std::optional<TModel> ReadFor) {
    TSendSettings Link{
        FindLinkProgramOfThisMachine(Context.Files), {}, FindCables(Context.ReadUsb)};
    Link.Choice = StartingLinkChoice(Store, Link.Program ? Link.Program->Settings : std::nullopt);
    if (Parsed.Model) Link.Choice.Calculator = *Parsed.Model;
    // The link program's own calculator counts where it takes the files read.
    if (ReadFor) Link.Choice.Calculator = CalculatorTakingFilesOf(*ReadFor, Link.Choice.Calculator);
    if (Parsed.Cable) {
        Link.Choice.Cable = *Parsed.Cable;
    } else {
        const TLinkChoice Found = ChoiceForDevices(Link.Cables, Link.Choice);
        // A device found chooses the cable; the calculator named on the command line stays.
        if (!Parsed.Model || Found.Calculator == *Parsed.Model) Link.Choice = Found;
    }
    if (Parsed.Port) Link.Choice.Port = *Parsed.Port;
    return Link;
}

int PrintSendRefused(const TOptions& Parsed, TCommandLineContext& Context, TModel Calculator,
                     const std::string& Why) {
    if (Parsed.Json) {
        TJsonWriter Json(Context.Out);
        Json.BeginObject();
        Json.Field("model", ModelName(Calculator));
        Json.Field("sent", false);
        Json.Field("error", Why);
        Json.EndObject();
    }
    Context.Err << "marrowgate: the files cannot be sent to the calculator, so nothing was done: "
                << Printable(Why) << "\n";
    return ExitSendFailed;
}

TCommandLineFace::TCommandLineFace(const TOptions& Parsed, TCommandLineContext& Context)
    : Parsed_(Parsed),
      Context_(Context),
      Relay_(Parsed.Verbose ? std::make_unique<TOutputRelay>(Context.Err) : nullptr) {}

TCommandLineFace::~TCommandLineFace() = default;

bool TCommandLineFace::ConfirmForeignDeletions(const std::vector<std::string>&) {
    // A script means it; the report names those files.
    return true;
}

std::unique_ptr<TProgress> TCommandLineFace::CopyProgress() {
    return TerminalProgressFor(Parsed_.Quiet, Context_, CopyingFilesText);
}

std::unique_ptr<TProgress> TCommandLineFace::SendProgress() {
    return nullptr;
}

void TCommandLineFace::LinkOutput(std::string_view Piece) {
    if (Relay_) Relay_->Pass(Piece);
}

void WriteSendJson(TJsonWriter& Json, const TSendReport& Report, TModel Calculator) {
    Json.BeginObject();
    Json.Field("model", ModelName(Calculator));
    Json.Field("sent", Report.Succeeded());
    Json.Field("nothing_to_send", Report.NothingToSend());
    Json.Field("files", Report.Sent);
    Json.Key("not_sent");
    Json.BeginArray();
    for (const TUnsentFile& File : Report.NotSent) {
        Json.BeginObject();
        Json.Field("name", File.Name);
        Json.Field("reason", NotSentReason(File));
        Json.EndObject();
    }
    Json.EndArray();
    if (Report.Failure) {
        Json.Field("error", SendFailureReason(*Report.Failure));
        Json.Field("timed_out", Report.Failure->Kind == sfTimedOut);
        // A status only where it ended by itself with one.
        if (Report.Failure->Kind == sfExitStatus)
            Json.Field("exit_status", Report.Failure->ExitStatus);
        Json.Field("output", Report.CauseLines);
    }
    if (Report.LogFile) Json.Field("log", *Report.LogFile);
    Json.EndObject();
}

void PrintSendText(const TOptions& Parsed, TCommandLineContext& Context, const TSendReport& Report,
                   const std::string& Folder, const TLinkChoice& Choice, bool Staged) {
    if (Report.NothingToSend()) {
        // After an install there is nothing to send when everything is on the calculator; a
        // staging folder without calculator files is a mistake.
        if (Staged) {
            if (!Parsed.Quiet)
                Context.Out << "Nothing to send: every ticked package is on the calculator\n";
        } else {
            Context.Err << "marrowgate: nothing was sent: the staging folder holds no calculator "
                           "files\n";
        }
        return;
    }
    if (!Parsed.Quiet && (!Report.Sent.empty() || Report.Succeeded())) {
        const std::size_t Count = Report.Sent.size();
        PrintListText(Context.Out, "Sent:", Report.Sent);
        Context.Out << Count << (Count == 1 ? " file" : " files") << " sent to the calculator\n";
    }
    std::ostream& Err = Context.Err;
    for (const TUnsentFile& File : Report.NotSent) {
        if (File.Reason != nrSendFailed)
            Err << "marrowgate: not sent: " << Printable(File.Name) << ": " << NotSentReason(File)
                << "\n";
    }
    if (!Report.Failure) return;
    Err << "marrowgate: the files could not be sent to the calculator: "
        << Printable(SendFailureReason(*Report.Failure)) << "\n";
    for (const std::string& Line : Report.CauseLines)
        Err << "  " << Printable(Line) << "\n";
    // A program that cannot be started is to be installed again; the cable is not the cause.
    if (Report.Failure->Kind == sfNotStarted)
        Err << "marrowgate: please reinstall TiLP, the link program\n";
    else if (Report.Failure->Kind != sfNoLinkProgram && Report.Failure->Kind != sfStopped)
        Err << "marrowgate: check that the cable is plugged in and the calculator is on at its "
               "home screen, that you may use the cable's device, and that "
            << Choice.Cable << " on port " << Choice.Port << " is the cable in use\n";
    if (Staged)
        Err << "marrowgate: the packages staged now are not recorded as installed: the same "
               "command stages and sends them again\n";
    Err << "marrowgate: to send the staged files again: marrowgate send \"" << Printable(Folder)
        << "\"\n";
}

void PrintLogNotes(TCommandLineContext& Context, const std::optional<std::string>& LogFile,
                   const std::string& LogFault, bool WentWrong) {
    if (WentWrong && LogFile)
        Context.Err << "marrowgate: what was done is recorded in the log " << Printable(*LogFile)
                    << "\n";
    if (!LogFault.empty())
        Context.Err << "marrowgate: the install log could not be written: " << Printable(LogFault)
                    << "\n";
}

}  // namespace marrowgate
