#pragma once

#include <optional>
#include <string>
#include <vector>

#include "catalogue/Store.h"
#include "cli/CommandLine.h"
#include "cli/JsonWriter.h"
#include "cli/Options.h"
#include "link/LinkProgram.h"
#include "link/Send.h"

namespace marrowgate {

/// The link program and what to send through: the options' cable, port and calculator, else
/// the wizard's last choice, else the link program's own.
struct TChosenLink {
    std::optional<TLinkProgram> Program;
    TLinkChoice Choice;
};
TChosenLink ChooseLink(const TOptions& Parsed, TCommandLineContext& Context, TStore& Store);

/// Sends the files `Names` of `Folder` through `Link`. What the link program says goes into the
/// context's log, and with --verbose on to stderr, line by line, control characters escaped
/// (it names the variables it sends, and their names come from the distribution).
TSendReport SendFiles(const TOptions& Parsed, TCommandLineContext& Context, const TChosenLink& Link,
                      const std::string& Folder, const std::vector<std::string>& Names);

/// The report as an object: "sent" (all of it), the files sent and not sent with why, and when
/// it failed, why, what the link program said of it and where its log is.
void WriteSendJson(TJsonWriter& Json, const TSendReport& Report);

/// The files sent (unless quiet); on stderr those not sent, and when it failed why, what the
/// link program said of the cause, what to check, how to send again and where the log is.
/// `Staged` when the files were staged by this run (their packages are then not recorded).
void PrintSendText(const TOptions& Parsed, TCommandLineContext& Context, const TSendReport& Report,
                   const std::string& Folder, const TLinkChoice& Choice, bool Staged);

}  // namespace marrowgate
