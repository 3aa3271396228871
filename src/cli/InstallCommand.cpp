#include <algorithm>
#include <unordered_set>

#include "catalogue/Catalogue.h"
#include "catalogue/Transfer.h"
#include "cli/CatalogueInputs.h"
#include "cli/Commands.h"
#include "cli/InstallPlan.h"
#include "cli/JsonWriter.h"
#include "cli/PackageOutput.h"
#include "cli/Sending.h"
#include "cli/TextOutput.h"
#include "wizard/Texts.h"

namespace marrowgate {

namespace {

/// What an install did.
struct TInstallResult {
    TTransferReport Report;
    /// The deleted files that were not the distribution's.
    std::vector<std::string> DeletedForeign;
    /// Why it stopped; empty when it ran to the end.
    std::string Stopped;
    /// Sending was asked for, but the copy was not whole: nothing was sent.
    bool SendSkipped = false;
    std::optional<TSendReport> Sent;
    TLinkChoice Choice;
};

/// Stages the plan, sends what it staged when asked to, and records what arrived (without
/// sending: what was staged).
TInstallResult Install(const TOptions& Parsed, TCommandLineContext& Context, TCatalogueInputs& In,
                       const TTransferPlan& Plan) {
    TInstallResult Result;
    try {
        In.Store.CheckWritable();
        const std::unique_ptr<TProgress> Progress =
            TerminalProgressFor(Parsed.Quiet, Context, CopyingFilesText);
        Result.Report =
            StageFiles(Plan, In.Packages, In.Destination, Context.Files, Progress.get());
    } catch (const ETransferStopped& Error) {
        Result.Report = Error.Report;
        Result.Stopped = Error.what();
    } catch (const std::exception& Error) {
        Result.Stopped = Error.what();
    }
    const std::unordered_set<std::string> Deleted(Result.Report.Deleted.begin(),
                                                  Result.Report.Deleted.end());
    for (const std::string& Path : Plan.Foreign) {
        if (Deleted.count(Path) != 0) Result.DeletedForeign.push_back(Path);
    }
    if (!Result.Stopped.empty()) return Result;

    std::unordered_set<const TFilePackage*> Unrecorded = Result.Report.Unrecorded;
    if (Parsed.Send) {
        // Only a whole copy is sent, and only what this run staged; what did not arrive keeps
        // its old stamp, so that the next run stages and sends it again.
        std::unordered_set<const TFilePackage*> NotDelivered;
        if (Result.Report.Failed.empty()) {
            const TChosenLink Link = ChooseLink(Parsed, Context, In.Store);
            Result.Choice = Link.Choice;
            Result.Sent =
                SendFiles(Parsed, Context, Link, In.Destination, StagedNames(Result.Report));
            NotDelivered = PackagesNotDelivered(Result.Report, *Result.Sent);
        } else {
            Result.SendSkipped = true;
            for (const TCopiedFile& File : Result.Report.Copied)
                NotDelivered.insert(File.Package);
        }
        Unrecorded.insert(NotDelivered.begin(), NotDelivered.end());
    }
    try {
        Result.Report.StoreNotice =
            RecordTransfer(In.Store, In.Source, In.Destination, In.Packages, Unrecorded);
    } catch (const std::exception& Error) {
        Result.Stopped = Error.what();
    }
    return Result;
}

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
    if (!Result.Stopped.empty()) Json.Field("error", Result.Stopped);
    if (Result.Sent) {
        Json.Key("send");
        WriteSendJson(Json, *Result.Sent);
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
                      const TVariableLists& Lists) {
    std::ostream& Out = Context.Out;
    const bool Whole = Result.Stopped.empty();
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
        PrintSendText(Parsed, Context, *Result.Sent, In.Destination, Result.Choice, true);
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
        PrintInstallPlan(
            Parsed, Context, In, Lists,
            PlanTransfer(In.Packages, In.Source, In.Destination, Parsed.Reinstall, Context.Files));
        return ExitSuccess;
    }
    if (In.DestinationToMake) {
        Context.Files.CreateDirectory(In.Destination);
        if (!Parsed.Quiet && !Parsed.Json)
            Context.Out << "Made the staging folder " << Printable(In.Destination) << "\n";
    }
    std::optional<TStagingLock> Lock;
    try {
        Lock.emplace(Context.Files, In.Destination);
    } catch (const EStagingFolderBusy& Busy) {
        throw EUsageError(Busy.what());
    }
    // Planned once the folder is ours: another install may have changed it meanwhile.
    const TTransferPlan Plan =
        PlanTransfer(In.Packages, In.Source, In.Destination, Parsed.Reinstall, Context.Files);
    const TInstallResult Result = Install(Parsed, Context, In, Plan);
    if (Parsed.Json) {
        TJsonWriter Json(Context.Out);
        WriteInstallJson(Json, Result, In, Lists);
    } else {
        PrintInstallText(Parsed, Context, Result, In, Lists);
    }
    if (!Result.Stopped.empty())
        Context.Err << "marrowgate: the transfer stopped: " << Printable(Result.Stopped) << "\n";
    if (!Result.Report.StoreNotice.empty())
        Context.Err << "marrowgate: " << Printable(Result.Report.StoreNotice) << "\n";
    if (!Result.Stopped.empty()) return ExitFailure;
    // What went wrong first decides: a copy that failed comes before sending.
    if (!Result.Report.Failed.empty()) return ExitIncomplete;
    return Result.Sent && !Result.Sent->Succeeded() ? ExitSendFailed : ExitSuccess;
}

}  // namespace marrowgate
