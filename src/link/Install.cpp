// The install both faces run: the staging folder locked, the plan staged, a whole copy sent,
// what arrived recorded, and all of it logged.
#include "link/Install.h"

#include <exception>
#include <unordered_set>

#include "catalogue/Catalogue.h"
#include "catalogue/NumberText.h"
#include "link/InstallLog.h"
#include "platform/CaseFold.h"
#include "platform/Errors.h"

namespace marrowgate {

namespace {

/// Why a file was not sent, as the log words it.
const char* NotSentWord(TNotSentReason Reason) {
    switch (Reason) {
        case nrOperatingSystem:
            return "an operating system";
        case nrNameNotPassable:
            return "no name the link program opens";
        case nrDamaged:
            return "no sound calculator file";
        case nrSendFailed:
            break;
    }
    return "sending failed";
}

/// How the link program failed, as the log words it.
std::string FailureWords(const TSendFailure& Failure) {
    switch (Failure.Kind) {
        case sfNoLinkProgram:
            return "no link program";
        case sfNotStarted:
            return "not started: " + Failure.SystemText;
        case sfExitStatus:
            return "exit status " + std::to_string(Failure.ExitStatus);
        case sfTimedOut:
            return "timed out";
        case sfStopped:
            return "stopped by the user";
        case sfReportedError:
            return "exit status 0, but it said it failed";
    }
    return {};
}

std::string CommandLineText(const std::string& Program, const std::vector<std::string>& Arguments) {
    std::string Text = Program;
    for (const std::string& Argument : Arguments)
        Text += " " + Argument;
    return Text;
}

/// Sends `Names` of `Folder`, logging each run, the link program's lines and what arrived.
TSendReport SendAndLog(const std::string& Folder, const std::vector<std::string>& Names,
                       const TSendSettings& Link, platform::TFileSystem& Files, TInstallFace& Face,
                       TInstallLog& Log) {
    const std::unique_ptr<TProgress> Progress = Face.SendProgress();
    TSendWatch Watch;
    Watch.Starting = [&Log](const std::string& Program, const std::vector<std::string>& Arguments) {
        Log.Fact(LogTag::LinkProgram, CommandLineText(Program, Arguments));
    };
    Watch.Output = [&](std::string_view Piece) {
        Face.LinkOutput(Piece);
        Log.LinkOutput(Piece);
    };
    Watch.GoOn = [&Progress] {
        if (!Progress) return true;
        Progress->Advance(0, 0);
        return !Progress->Cancelled();
    };
    TSendReport Report = SendToCalculator(Files, Link.Program, {Folder, Names, Link.Choice}, Watch);
    for (const std::string& Name : Report.Sent)
        Log.Detail(LogTag::Sent, Name);
    for (const TUnsentFile& File : Report.NotSent)
        Log.Detail(LogTag::NotSent, File.Name + ": " + NotSentWord(File.Reason) +
                                        (File.Detail.empty() ? "" : " (" + File.Detail + ")"));
    if (Report.Failure) {
        Log.Fact(LogTag::SendFailed, FailureWords(*Report.Failure));
        for (const std::string& Line : Report.CauseLines)
            Log.Fact(LogTag::LinkSaid, Line);
    }
    Report.LogFile = Log.Path();
    return Report;
}

void LogReport(TInstallLog& Log, const TTransferReport& Report) {
    for (const std::string& Path : Report.Deleted)
        Log.Detail(LogTag::Deleted, Path);
    for (const TCopiedFile& File : Report.Copied)
        Log.Detail(LogTag::Copied, File.To);
    for (const TFailedCopy& Failed : Report.Failed)
        Log.Detail(LogTag::NotCopied, Failed.To + ": " + Failed.Reason);
}

void LogRecorded(TInstallLog& Log, const TInstallRequest& Request, const TPackages& Packages,
                 const std::unordered_set<const TFilePackage*>& Unrecorded, TStore& Store) {
    Log.Fact(LogTag::Recorded, std::string(SourceFolderValue) + " = " + Request.Source);
    Log.Fact(LogTag::Recorded, std::string(DestinationFolderValue) + " = " + Request.Destination);
    Log.Fact(LogTag::Recorded,
             std::string(CalculatorValue) + " = " + ModelName(Request.Link.Choice.Calculator));
    for (const auto& P : Packages) {
        if (Unrecorded.count(P.get()) != 0) continue;
        Log.Detail(LogTag::Recorded, std::string(P->Name) + " = " +
                                         FloatToStr(InstallStamp(*P), Store.DecimalSeparator()));
    }
}

std::string Counted(std::size_t Count, const char* What) {
    return std::to_string(Count) + " " + What;
}

/// "completed: 13 copied, 2 deleted, 0 not copied; 13 sent, 0 not sent".
std::string OutcomeWords(const TInstallResult& Result) {
    const TTransferReport& Report = Result.Report;
    std::string Words = Counted(Report.Copied.size(), "copied") + ", " +
                        Counted(Report.Deleted.size(), "deleted") + ", " +
                        Counted(Report.Failed.size(), "not copied");
    if (Result.Sent) {
        Words += "; " + Counted(Result.Sent->Sent.size(), "sent") + ", " +
                 Counted(Result.Sent->NotSent.size(), "not sent");
    } else if (Result.SendSkipped) {
        Words += "; nothing sent";
    }
    return Words;
}

/// Ends the record with how the run ended, and says where it is.
TInstallResult& Finish(TInstallResult& Result, TInstallLog& Log) {
    switch (Result.End) {
        case ieCompleted:
            Log.Fact(LogTag::Outcome, "completed: " + OutcomeWords(Result));
            break;
        case ieDeclined:
            Log.Fact(LogTag::Outcome, "declined: the staging folder's own files were kept");
            break;
        case ieBusy:
        case ieStopped:
        case ieSendRefused:
            Log.Fact(LogTag::Outcome, "stopped: " + Result.Why);
            break;
    }
    Log.Close();
    Result.LogFile = Log.Path();
    Result.LogFault = Log.Fault();
    if (Result.Sent) Result.Sent->LogFile = Result.LogFile;
    return Result;
}

/// The stamps to record as sent: of each package whose files this run staged, all of them
/// copied and sent (none is in `Unrecorded`), the stamp recorded for it.
std::vector<std::pair<std::string, TDateTime>> DeliveredStamps(
    const TTransferReport& Staged, const std::unordered_set<const TFilePackage*>& Unrecorded) {
    std::vector<std::pair<std::string, TDateTime>> Stamps;
    std::unordered_set<const TFilePackage*> Done;
    for (const TCopiedFile& File : Staged.Copied) {
        if (Unrecorded.count(File.Package) != 0 || !Done.insert(File.Package).second) continue;
        Stamps.emplace_back(std::string(File.Package->Name), InstallStamp(*File.Package));
    }
    return Stamps;
}

/// The stamps to record as sent after sending the staging folder `Folder`, where it is the
/// stored staging folder of the stored distribution: of each package installed from there
/// whose files all arrived, its stored stamp (what was staged). None elsewhere.
std::vector<std::pair<std::string, TDateTime>> RememberedDelivered(const std::string& Folder,
                                                                   const TSendReport& Sent,
                                                                   TModel Calculator, TStore& Store,
                                                                   platform::TFileSystem& Files) {
    const std::string Source = Store.StoredValue(SourceFolderValue);
    const std::string Destination = Store.StoredValue(DestinationFolderValue);
    if (Source.empty() || Destination.empty() || !SameFolder(Files, Folder, Destination) ||
        !IsDistributionFolder(Files, Source))
        return {};
    TPackages Packages;
    ScanPackages(Packages, Source, Files, Store, nullptr, Calculator);
    std::unordered_set<std::string> Arrived;
    for (const std::string& Name : Sent.Sent)
        Arrived.insert(platform::FoldCase(Name));
    std::vector<std::pair<std::string, TDateTime>> Stamps;
    for (const auto& P : Packages) {
        if (!P->Installed || P->Count() == 0) continue;
        bool All = true;
        for (int I = 0; I < P->Count() && All; ++I)
            All = Arrived.count(platform::FoldCase(P->Items(I).FileName())) != 0;
        if (All) Stamps.emplace_back(std::string(P->Name), P->InstalledTime);
    }
    return Stamps;
}

/// Records `Stamps` as what reached the calculator, and logs it.
void RecordSent(TStore& Store, TInstallLog& Log,
                const std::vector<std::pair<std::string, TDateTime>>& Stamps) {
    if (Stamps.empty()) return;
    Store.WriteSent(Stamps);
    for (const auto& [Name, Stamp] : Stamps)
        Log.Detail(LogTag::RecordedSent,
                   Name + " = " + FloatToStr(Stamp, Store.DecimalSeparator()));
}

/// Makes the missing staging folder; another install making it at the same moment is no
/// failure.
bool MakeStagingFolder(const std::string& Folder, platform::TFileSystem& Files) {
    if (Files.DirectoryExists(Folder)) return false;
    try {
        Files.CreateDirectory(Folder);
        return true;
    } catch (const platform::EInOutError&) {
        if (Files.DirectoryExists(Folder)) return false;
        throw;
    }
}

}  // namespace

TInstallResult Install(const TInstallRequest& Request, TPackages& Packages, TStore& Store,
                       platform::TFileSystem& Files, TInstallFace& Face) {
    TInstallResult Result;
    if (Request.Send) {
        if (std::optional<std::string> Why =
                SendObstacle(Request.Link.Cables, Request.Link.Choice)) {
            Result.End = ieSendRefused;
            Result.Why = std::move(*Why);
            return Result;
        }
    }
    TInstallLog Log(Request.LogFile, "install");
    Log.Fact(LogTag::Source, Request.Source);
    Log.Fact(LogTag::Staging, Request.Destination);
    for (const auto& P : Packages)
        Log.Detail(LogTag::Package, StateWord(*P) + ": " + std::string(P->Name));

    std::optional<TStagingLock> Lock;
    TTransferPlan Plan;
    try {
        if (Request.MakeDestination && MakeStagingFolder(Request.Destination, Files)) {
            Result.MadeDestination = true;
            Log.Fact(LogTag::MadeFolder, Request.Destination);
        }
        Lock.emplace(Files, Request.Destination);
        if (Request.Send) ReadSentStamps(Store, Packages);
        // Planned once the folder is ours: another install may have changed it meanwhile.
        Plan = PlanTransfer(Packages, Request.Destination, Request.Reinstall, Files,
                            Request.Unarchived, Request.Send, Request.Link.Choice.Calculator);
        // Only what the user was asked about is deleted: a file that comes later stays.
        if (!Plan.Foreign.empty() && !Face.ConfirmForeignDeletions(Plan.Foreign)) {
            Result.End = ieDeclined;
            return Finish(Result, Log);
        }
        // Nothing is deleted or copied when what was done could not be recorded afterwards.
        Store.CheckWritable();
        if (Request.RememberSendChoice) {
            RememberSend(Store, Request.Send);
            if (Request.Send) StoreLinkChoice(Store, Request.Link.Choice);
        }
        const std::unique_ptr<TProgress> Progress = Face.CopyProgress();
        Result.Report = StageFiles(Plan, Packages, Request.Destination, Files, Progress.get());
    } catch (const EStagingFolderBusy& Busy) {
        Result.End = ieBusy;
        Result.Why = Busy.what();
    } catch (const ETransferStopped& Error) {
        Result.End = ieStopped;
        Result.Why = Error.what();
        Result.Report = Error.Report;
    } catch (const std::exception& Error) {
        Result.End = ieStopped;
        Result.Why = Error.what();
    }
    const std::unordered_set<std::string> Deleted(Result.Report.Deleted.begin(),
                                                  Result.Report.Deleted.end());
    for (const std::string& Path : Plan.Foreign) {
        if (Deleted.count(Path) != 0) Result.DeletedForeign.push_back(Path);
    }
    LogReport(Log, Result.Report);
    if (Result.End != ieCompleted) return Finish(Result, Log);

    std::unordered_set<const TFilePackage*> Unrecorded = Result.Report.Unrecorded;
    if (Request.Send) {
        // Only a whole copy is sent, and only what this run staged; what did not arrive keeps
        // its old stamp, so that the next run stages and sends it again.
        if (Result.Report.Failed.empty()) {
            Result.Sent = SendAndLog(Request.Destination, StagedNames(Result.Report), Request.Link,
                                     Files, Face, Log);
            const auto NotDelivered = PackagesNotDelivered(Result.Report, *Result.Sent);
            Unrecorded.insert(NotDelivered.begin(), NotDelivered.end());
        } else {
            Result.SendSkipped = true;
            for (const TCopiedFile& File : Result.Report.Copied)
                Unrecorded.insert(File.Package);
        }
    }
    try {
        Result.Report.StoreNotice =
            RecordTransfer(Store, Request.Source, Request.Destination, Packages, Unrecorded);
        StoreCalculator(Store, Request.Link.Choice.Calculator);
        LogRecorded(Log, Request, Packages, Unrecorded, Store);
        if (Result.Sent) RecordSent(Store, Log, DeliveredStamps(Result.Report, Unrecorded));
        if (!Result.Report.StoreNotice.empty()) Log.Fact(LogTag::Notice, Result.Report.StoreNotice);
    } catch (const std::exception& Error) {
        Result.End = ieStopped;
        Result.Why = Error.what();
        Result.StoppedRecording = true;
    }
    return Finish(Result, Log);
}

TFolderSendResult SendStagingFolder(const std::string& Folder, const TSendSettings& Link,
                                    const std::optional<std::string>& LogFile, TStore& Store,
                                    platform::TFileSystem& Files, TInstallFace& Face) {
    TFolderSendResult Result;
    Result.Refused = SendObstacle(Link.Cables, Link.Choice);
    if (Result.Refused) return Result;
    TInstallLog Log(LogFile, "send");
    Log.Fact(LogTag::Staging, Folder);
    std::optional<TStagingLock> Lock;
    try {
        Lock.emplace(Files, Folder);
    } catch (const EStagingFolderBusy& Busy) {
        Result.Busy = Busy.what();
        Log.Fact(LogTag::Outcome, "stopped: " + *Result.Busy);
        Log.Close();
        Result.LogFile = Log.Path();
        Result.LogFault = Log.Fault();
        return Result;
    }
    Result.Sent = SendAndLog(Folder, VisibleCalculatorFiles(Files, Folder, Link.Choice.Calculator),
                             Link, Files, Face, Log);
    try {
        if (!Result.Sent.Sent.empty())
            RecordSent(
                Store, Log,
                RememberedDelivered(Folder, Result.Sent, Link.Choice.Calculator, Store, Files));
    } catch (const std::exception& Error) {
        Result.StoreNotice = Error.what();
    }
    Log.Fact(LogTag::Outcome, std::string(Result.Sent.Succeeded() ? "completed: " : "failed: ") +
                                  Counted(Result.Sent.Sent.size(), "sent") + ", " +
                                  Counted(Result.Sent.NotSent.size(), "not sent"));
    Log.Close();
    Result.LogFile = Log.Path();
    Result.LogFault = Log.Fault();
    Result.Sent.LogFile = Result.LogFile;
    return Result;
}

}  // namespace marrowgate
