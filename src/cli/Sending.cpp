#include "cli/Sending.h"

#include "cli/TextOutput.h"
#include "wizard/Texts.h"

namespace marrowgate {

namespace {

/// Passes the link program's output on line by line, control characters escaped, a line cut
/// where it grows past what a terminal shows: however much it writes without a line end, what
/// is held stays small.
class TLinkOutputRelay {
  public:
    explicit TLinkOutputRelay(std::ostream& Err) : Err_(Err) {}
    ~TLinkOutputRelay() {
        if (!Line_.empty()) End();
    }
    TLinkOutputRelay(const TLinkOutputRelay&) = delete;
    TLinkOutputRelay& operator=(const TLinkOutputRelay&) = delete;
    void Pass(std::string_view Piece) {
        for (const char C : Piece) {
            if (C == '\n') {
                End();
            } else if (Line_.size() < LongestLine) {
                Line_ += C;
            }
        }
    }

  private:
    static constexpr std::size_t LongestLine = 4096;
    void End() {
        if (!Line_.empty() && Line_.back() == '\r') Line_.pop_back();
        Err_ << Printable(Line_) << "\n";
        Line_.clear();
    }
    std::ostream& Err_;
    std::string Line_;
};

}  // namespace

TChosenLink ChooseLink(const TOptions& Parsed, TCommandLineContext& Context, TStore& Store) {
    TChosenLink Link{FindLinkProgram(Context.Files, LinkPlacesOfThisMachine()), {}};
    Link.Choice = StartingLinkChoice(Store, Link.Program ? Link.Program->Settings : std::nullopt);
    if (Parsed.Cable) Link.Choice.Cable = *Parsed.Cable;
    if (Parsed.Port) Link.Choice.Port = *Parsed.Port;
    if (Parsed.Calculator) Link.Choice.Calculator = *Parsed.Calculator;
    return Link;
}

TSendReport SendFiles(const TOptions& Parsed, TCommandLineContext& Context, const TChosenLink& Link,
                      const std::string& Folder, const std::vector<std::string>& Names) {
    TLinkOutputRelay Relay(Context.Err);
    TSendWatch Watch;
    if (Parsed.Verbose) Watch.Output = [&Relay](std::string_view Piece) { Relay.Pass(Piece); };
    return SendToCalculator(Context.Files, Link.Program,
                            {Folder, Names, Link.Choice, Context.SendLogFile}, Watch);
}

void WriteSendJson(TJsonWriter& Json, const TSendReport& Report) {
    Json.BeginObject();
    Json.Field("sent", Report.Succeeded());
    Json.Field("files", Report.Sent);
    Json.Key("not_sent");
    Json.BeginArray();
    for (const TUnsentFile& File : Report.NotSent) {
        Json.BeginObject();
        Json.Field("name", File.Name);
        Json.Field("reason", NotSentReason(File.Reason));
        Json.EndObject();
    }
    Json.EndArray();
    if (Report.Failure) {
        Json.Field("error", SendFailureReason(*Report.Failure));
        Json.Field("timed_out", Report.Failure->Kind == sfTimedOut);
        Json.Field("exit_status", Report.Failure->ExitStatus);
        Json.Field("output", Report.CauseLines);
    }
    if (Report.LogFile) Json.Field("log", *Report.LogFile);
    Json.EndObject();
}

void PrintSendText(const TOptions& Parsed, TCommandLineContext& Context, const TSendReport& Report,
                   const std::string& Folder, const TLinkChoice& Choice, bool Staged) {
    if (!Parsed.Quiet && (!Report.Sent.empty() || Report.Succeeded())) {
        const std::size_t Count = Report.Sent.size();
        PrintListText(Context.Out, "Sent:", Report.Sent);
        Context.Out << Count << (Count == 1 ? " file" : " files") << " sent to the calculator\n";
    }
    std::ostream& Err = Context.Err;
    for (const TUnsentFile& File : Report.NotSent) {
        if (File.Reason != nrSendFailed)
            Err << "marrowgate: not sent: " << Printable(File.Name) << ": "
                << NotSentReason(File.Reason) << "\n";
    }
    if (!Report.Failure) return;
    Err << "marrowgate: the files could not be sent to the calculator: "
        << Printable(SendFailureReason(*Report.Failure)) << "\n";
    for (const std::string& Line : Report.CauseLines)
        Err << "  " << Printable(Line) << "\n";
    if (Report.Failure->Kind != sfNoLinkProgram && Report.Failure->Kind != sfStopped)
        Err << "marrowgate: check that the cable is plugged in and the calculator is on at its "
               "home screen, that you may use the cable's device, and that "
            << Choice.Cable << " on port " << Choice.Port << " is the cable in use\n";
    if (Staged)
        Err << "marrowgate: the packages staged now are not recorded as installed: the same "
               "command stages and sends them again\n";
    Err << "marrowgate: to send the staged files again: marrowgate send \"" << Printable(Folder)
        << "\"\n";
    if (Report.LogFile)
        Err << "marrowgate: what the link program said is in " << Printable(*Report.LogFile)
            << "\n";
}

}  // namespace marrowgate
