// `marrowgate install`: installs a distribution into a staging folder, and sends it when asked.
#include "cli/InstallCommand.h"

#include <algorithm>
#include <unordered_set>

#include "catalogue/Catalogue.h"
#include "catalogue/Transfer.h"
#include "cli/CatalogueInputs.h"
#include "cli/InstallPlan.h"
#include "cli/JsonWriter.h"
#include "cli/PackageOutput.h"
#include "cli/Sending.h"
#include "cli/TextOutput.h"
#include "link/Install.h"
#include "wizard/Texts.h"

namespace marrowgate {

namespace {

/// "13 files copied, 2 deleted, 1 failed".
std::string SummaryLine(const TTransferReport& Report) {
    const std::size_t Copied = Report.Copied.size();
    return std::to_string(Copied) + (Copied == 1 ? " file" : " files") + " copied, " +
           std::to_string(Report.Deleted.size()) + " deleted, " +
           std::to_string(Report.Failed.size()) + " failed";
}

void WriteInstallJson(TJsonWriter& Json, const TInstallResult& Result, const TCatalogueInputs& In,
                      const TVariableLists& Lists) {
    Json.BeginObject();
    Json.Field("copied", Result.Report.CopiedPaths());
    Json.Key("failed");
    Json.BeginArray();
    for (const TFailedCopy& F : Result.Report.Failed) {
        Json.BeginObject();
        Json.Field("from", F.From);
        Json.Field("to", F.To);
        Json.Field("reason", F.Reason);
        Json.EndObject();
    }
    Json.EndArray();
    Json.Field("deleted_foreign", Result.DeletedForeign);
    Json.Field("delete", Lists.Delete);
    Json.Field("no_archive", Lists.NoArchive);
    Json.Key("packages");
    WritePackagesJson(Json, In.Packages);  // as they were before the transfer
    Json.Field("model", ModelName(In.Calculator));
    if (Result.End != ieCompleted) Json.Field("error", Result.Why);
    if (Result.Sent) {
        Json.Key("send");
        WriteSendJson(Json, *Result.Sent, In.Calculator);
    } else if (Result.SendSkipped) {
        Json.Key("send");
        Json.BeginObject();
        Json.Field("sent", false);
        Json.Field("error", "not every file could be copied: nothing was sent");
        Json.EndObject();
    }
    Json.EndObject();
}

/// After a stop, what was done all the same, and nothing of what was not; when quiet, only what
/// went wrong (and the files deleted that were not the distribution's).
void PrintInstallText(const TOptions& Parsed, TCommandLineContext& Context,
                      const TInstallResult& Result, const TCatalogueInputs& In,
                      const TVariableLists& Lists, const TLinkChoice& Choice) {
    std::ostream& Out = Context.Out;
    const bool Whole = Result.End == ieCompleted;
    if (!Parsed.Quiet) PrintListText(Out, "Deleted:", Result.Report.Deleted);
    if (!Result.DeletedForeign.empty())
        PrintListText(Out, "Deleted, not from this distribution:", Result.DeletedForeign);
    if (!Parsed.Quiet) PrintListText(Out, "Copied:", Result.Report.CopiedPaths());
    if (!Parsed.Quiet && Whole && Result.Report.Copied.empty() && !Parsed.Reinstall &&
        AllTickedUnchanged(In.Packages)) {
        Out << "Every ticked package is installed and unchanged: nothing to copy "
               "(--reinstall copies them all again).\n";
    }
    std::vector<std::string> NotCopied;
    for (const TFailedCopy& F : Result.Report.Failed)
        NotCopied.push_back(F.To + ": " + F.Reason);
    if (!NotCopied.empty()) PrintListText(Out, "Not copied:", NotCopied);
    if (!Parsed.Quiet && Whole) PrintListsText(Out, Lists);
    if (!Parsed.Quiet) Out << SummaryLine(Result.Report) << "\n";
    if (Result.Sent) {
        PrintSendText(Parsed, Context, *Result.Sent, In.Destination, Choice, true);
    } else if (Result.SendSkipped) {
        Context.Err << "marrowgate: nothing was sent: not every file could be copied; the "
                       "packages staged now are not recorded as installed\n";
    }
}

}  // namespace

int RunInstall(const TOptions& Parsed, TCommandLineContext& Context) {
    TCatalogueInputs In = LoadCatalogue(Parsed, Context);
    const TVariableLists Lists = BuildLists(In, Context.Files);
    if (Parsed.DryRun) {
        PrintInstallPlan(Parsed, Context, In, Lists,
                         PlanTransfer(In.Packages, In.Destination, Parsed.Reinstall, Context.Files,
                                      Lists.Unarchived, false, In.Calculator));
        return ExitSuccess;
    }
    TInstallRequest Request;
    Request.Source = In.Source;
    Request.Destination = In.Destination;
    Request.Reinstall = Parsed.Reinstall;
    Request.MakeDestination = In.DestinationToMake;
    Request.Send = Parsed.Send;
    Request.Link.Choice.Calculator = In.Calculator;
    if (Parsed.Send) Request.Link = ChooseLink(Parsed, Context, In.Store, In.Calculator);
    Request.LogFile = Context.LogFile;
    Request.Unarchived = Lists.Unarchived;
    TCommandLineFace Face(Parsed, Context);
    const TInstallResult Result = Install(Request, In.Packages, In.Store, Context.Files, Face);
    // Another install into the folder is a usage error: nothing was done, try again later.
    if (Result.End == ieBusy) throw EUsageError(Result.Why);
    if (Result.End == ieSendRefused)
        return PrintSendRefused(Parsed, Context, Request.Link.Choice.Calculator, Result.Why);
    if (Result.MadeDestination && !Parsed.Quiet && !Parsed.Json)
        Context.Out << "Made the staging folder " << Printable(In.Destination) << "\n";
    if (Parsed.Json) {
        TJsonWriter Json(Context.Out);
        WriteInstallJson(Json, Result, In, Lists);
    } else {
        PrintInstallText(Parsed, Context, Result, In, Lists, Request.Link.Choice);
    }
    if (Result.End == ieStopped)
        Context.Err << "marrowgate: the transfer stopped: " << Printable(Result.Why) << "\n";
    if (!Result.Report.StoreNotice.empty())
        Context.Err << "marrowgate: " << Printable(Result.Report.StoreNotice) << "\n";
    PrintLogNotes(Context, Result.LogFile, Result.LogFault,
                  Result.End == ieStopped || !Result.Report.Failed.empty() ||
                      (Result.Sent && !Result.Sent->Succeeded()));
    if (Result.End == ieStopped) return ExitFailure;
    // What went wrong first decides: a copy that failed comes before sending.
    if (!Result.Report.Failed.empty()) return ExitIncomplete;
    return Result.Sent && !Result.Sent->Succeeded() ? ExitSendFailed : ExitSuccess;
}

}  // namespace marrowgate
