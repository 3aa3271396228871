// How the command line sends: the link chosen, the link program's output passed on, the report.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Store.h"
#include "cli/Context.h"
#include "cli/JsonWriter.h"
#include "cli/Options.h"
#include "link/Install.h"
#include "link/LinkProgram.h"
#include "link/Send.h"

namespace marrowgate {

class TOutputRelay;

/// The link program and what to send through: the options' cable, port and calculator, else
/// the wizard's last choice, else the link program's own; without --cable, the one device
/// plugged in where the choice names none that is (ChoiceForDevices, over the cables found now,
/// kept in the result). After an install, the calculator takes the files the packages were
/// read for (`ReadFor`).
TSendSettings ChooseLink(const TOptions& Parsed, TCommandLineContext& Context, TStore& Store,
                         std::optional<TModel> ReadFor = {});

/// A send refused because it cannot work (`Why`, from SendObstacle): says so on stderr (and as
/// {"sent": false, "error"} with --json); returns the exit status.
int PrintSendRefused(const TOptions& Parsed, TCommandLineContext& Context, TModel Calculator,
                     const std::string& Why);

/// The command line's part in an install or a send: it deletes what a script asks it to without
/// a question, shows progress on a terminal, and with --verbose passes the link program's
/// output on to stderr as TOutputRelay does (it names the variables it sends, and their names
/// come from the distribution; a stderr nobody reads never holds up the send).
class TCommandLineFace : public TInstallFace {
  public:
    TCommandLineFace(const TOptions& Parsed, TCommandLineContext& Context);
    ~TCommandLineFace() override;

    bool ConfirmForeignDeletions(const std::vector<std::string>& Foreign) override;
    std::unique_ptr<TProgress> CopyProgress() override;
    std::unique_ptr<TProgress> SendProgress() override;
    void LinkOutput(std::string_view Piece) override;

  private:
    const TOptions& Parsed_;
    TCommandLineContext& Context_;
    std::unique_ptr<TOutputRelay> Relay_;
};

/// The report as an object: the calculator's "model", "sent" (all of it), "nothing_to_send",
/// the files sent and not sent with why, and when it failed, why, what the link program said of
/// it and where its log is.
void WriteSendJson(TJsonWriter& Json, const TSendReport& Report, TModel Calculator);

/// The files sent (unless quiet); on stderr those not sent, and when it failed why, what the
/// link program said of the cause, what to check and how to send again.
/// `Staged` when the files were staged by this run (their packages are then not recorded).
void PrintSendText(const TOptions& Parsed, TCommandLineContext& Context, const TSendReport& Report,
                   const std::string& Folder, const TLinkChoice& Choice, bool Staged);

/// On stderr: where the run's record is, when the run went wrong; why the log could not be
/// written, when it could not.
void PrintLogNotes(TCommandLineContext& Context, const std::optional<std::string>& LogFile,
                   const std::string& LogFault, bool WentWrong);

}  // namespace marrowgate
