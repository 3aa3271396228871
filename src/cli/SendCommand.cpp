#include "cli/Commands.h"
#include "cli/Sending.h"
#include "utils/UtilsDos.h"

namespace marrowgate {

int RunSend(const TOptions& Parsed, TCommandLineContext& Context) {
    const std::string Folder = NormalFolderPath(Context.Files, Parsed.Folders[0]);
    if (!Context.Files.DirectoryExists(Folder))
        throw EUsageError("no such folder: " + Parsed.Folders[0]);
    TStore Store(Context.Registry, Context.DecimalSeparator);
    const TChosenLink Link = ChooseLink(Parsed, Context, Store);
    // The explicit step sends what the folder shows: whatever is staged there.
    const TSendReport Report =
        SendFiles(Parsed, Context, Link, Folder, VisibleCalculatorFiles(Context.Files, Folder));
    if (Parsed.Json) {
        TJsonWriter Json(Context.Out);
        WriteSendJson(Json, Report);
    } else {
        PrintSendText(Parsed, Context, Report, Folder, Link.Choice, false);
    }
    return Report.Succeeded() ? ExitSuccess : ExitSendFailed;
}

}  // namespace marrowgate
