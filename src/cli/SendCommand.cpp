// `marrowgate send`: sends the calculator files of a staging folder.
#include "cli/SendCommand.h"

#include "cli/Sending.h"
#include "cli/TextOutput.h"
#include "utils/UtilsDos.h"

namespace marrowgate {

int RunSend(const TOptions& Parsed, TCommandLineContext& Context) {
    const std::string Folder = NormalFolderPath(Context.Files, Parsed.Folders[0]);
    if (!Context.Files.DirectoryExists(Folder))
        throw EUsageError("no such folder: " + Parsed.Folders[0]);
    TStore Store(Context.Registry, Context.DecimalSeparator);
    const TSendSettings Link = ChooseLink(Parsed, Context, Store);
    TCommandLineFace Face(Parsed, Context);
    // The explicit step sends what the folder shows: whatever is staged there.
    const TFolderSendResult Result =
        SendStagingFolder(Folder, Link, Context.LogFile, Store, Context.Files, Face);
    if (Result.Refused)
        return PrintSendRefused(Parsed, Context, Link.Choice.Calculator, *Result.Refused);
    // Another install or send into the folder: nothing was done, try again later.
    if (Result.Busy) throw EUsageError(*Result.Busy);
    if (Parsed.Json) {
        TJsonWriter Json(Context.Out);
        WriteSendJson(Json, Result.Sent, Link.Choice.Calculator);
    } else {
        PrintSendText(Parsed, Context, Result.Sent, Folder, Link.Choice, false);
    }
    if (!Result.StoreNotice.empty())
        Context.Err << "marrowgate: " << Printable(Result.StoreNotice) << "\n";
    const bool Sent = Result.Sent.Succeeded() && !Result.Sent.NothingToSend();
    PrintLogNotes(Context, Result.LogFile, Result.LogFault, !Sent);
    return Sent ? ExitSuccess : ExitSendFailed;
}

}  // namespace marrowgate
