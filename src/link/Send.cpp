// Sending staged files with the link program, and what became of each of them.
#include "link/Send.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "catalogue/Catalogue.h"
#include "catalogue/VariableLists.h"
#include "platform/CaseFold.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "utils/UtilsDos.h"

namespace marrowgate {

namespace {

/// The command line of one run holds this many characters of file names at most: Windows takes
/// 32767 in all.
constexpr std::size_t ArgumentsPerRun = 24000;
/// One run of the link program: its files' arguments and names, their bytes, and the largest.
struct TRun {
    std::vector<std::string> Arguments;
    std::vector<std::string> Names;
    std::uint64_t Bytes = 0;
    std::uint64_t Largest = 0;
};

/// The runs that send `Names` (all of one kind): as few as the command line holds.
void AddRuns(const std::vector<std::pair<std::string, std::string>>& Files,
             const std::unordered_map<std::string, std::uint64_t>& Sizes, std::vector<TRun>& Runs) {
    std::size_t Length = ArgumentsPerRun;
    for (const auto& [Name, Argument] : Files) {
        if (Length + Argument.size() + 3 > ArgumentsPerRun && Length > 0) {
            Runs.emplace_back();
            Length = 0;
        }
        Runs.back().Arguments.push_back(Argument);
        Runs.back().Names.push_back(Name);
        const auto Size = Sizes.find(Name);
        const std::uint64_t Bytes = Size == Sizes.end() ? 0 : Size->second;
        Runs.back().Bytes += Bytes;
        Runs.back().Largest = std::max(Runs.back().Largest, Bytes);
        Length += Argument.size() + 3;
    }
}

std::optional<TSendFailure> FailureOf(const platform::TProgramOutcome& Outcome,
                                      bool ReportedError) {
    switch (Outcome.End) {
        case platform::peExited:
            if (Outcome.ExitStatus != 0) return TSendFailure{sfExitStatus, Outcome.ExitStatus, {}};
            if (ReportedError) return TSendFailure{sfReportedError, 0, {}};
            return std::nullopt;
        case platform::peTimedOut:
            return TSendFailure{sfTimedOut, 0, {}};
        case platform::peStopped:
            return TSendFailure{sfStopped, 0, {}};
        case platform::peNotStarted:
            break;
    }
    return TSendFailure{sfNotStarted, 0, Outcome.StartError};
}

}  // namespace

std::vector<std::string> VisibleCalculatorFiles(platform::TFileSystem& Files,
                                                const std::string& Folder, TModel Model) {
    // Matched as the transfer's clean-up matches them, in the order of one listing.
    const std::vector<platform::TSearchRec> Listing =
        Files.FindEntries(AddBackslash(Folder) + "*", 0);
    std::unordered_set<std::string> Matched;
    for (const std::string& Pattern : CalculatorFilePatterns(Model)) {
        for (const platform::TSearchRec& File :
             Files.FindEntriesIn(Listing, AddBackslash(Folder) + Pattern, 0))
            Matched.insert(File.Name);
    }
    std::vector<std::string> Names;
    for (const platform::TSearchRec& File : Listing) {
        if (Matched.count(File.Name) != 0) Names.push_back(File.Name);
    }
    return Names;
}

std::chrono::milliseconds SendTimeLimit(std::uint64_t Bytes) {
    return std::chrono::seconds(60) +
           std::chrono::milliseconds(std::min(Bytes, CalculatorMemoryBytes));
}

std::chrono::milliseconds LinkTimeout(std::uint64_t Bytes) {
    const auto Wait = std::chrono::milliseconds(2000 + std::min(Bytes, CalculatorMemoryBytes) / 5);
    return std::min<std::chrono::milliseconds>(Wait, std::chrono::seconds(60));
}

TSendableFile ReadSendable(platform::TFileSystem& Files, const std::string& Path) {
    std::string Bytes;
    try {
        Files.ReadFileInPieces(Path, [&Bytes](std::string_view Piece) {
            Bytes += Piece;
            return Bytes.size() <= CalculatorMemoryBytes;
        });
    } catch (const std::exception& Error) {
        return {{}, Error.what()};
    }
    if (Bytes.size() > CalculatorMemoryBytes) return {{}, "larger than a calculator holds"};
    TSendableFile File{ReadCalculatorFile(Bytes), {}};
    const bool Flash = SendKindOf(Path) != skVariable;
    if (File.Contents.Kind == TCalculatorFile::TKind::Broken) {
        File.Fault = File.Contents.Fault;
    } else if (Flash != (File.Contents.Kind == TCalculatorFile::TKind::Flash)) {
        File.Fault = Flash ? "named as a Flash file, but a variable file"
                           : "named as a variable file, but a Flash file";
    } else if (!Flash && !File.Contents.Valid()) {
        File.Fault = "a stored checksum does not match its data: it is damaged";
    }
    return File;
}

std::vector<std::string> StagedNames(const TTransferReport& Staged) {
    std::vector<std::string> Names;
    std::unordered_map<std::string, std::size_t> Index;
    for (const TCopiedFile& File : Staged.Copied) {
        std::string Name = NameOfPath(File.To);
        const auto [At, New] = Index.emplace(platform::FoldCase(Name), Names.size());
        if (New) {
            Names.push_back(std::move(Name));
        } else {
            Names[At->second] = std::move(Name);
        }
    }
    return Names;
}

std::unordered_set<const TFilePackage*> PackagesNotDelivered(const TTransferReport& Staged,
                                                             const TSendReport& Sent) {
    std::unordered_set<std::string> Arrived;
    for (const std::string& Name : Sent.Sent)
        Arrived.insert(platform::FoldCase(Name));
    std::unordered_set<const TFilePackage*> Packages;
    for (const TCopiedFile& File : Staged.Copied) {
        const std::string Name = NameOfPath(File.To);
        if (Arrived.count(platform::FoldCase(Name)) == 0) Packages.insert(File.Package);
    }
    return Packages;
}

TSendReport SendToCalculator(platform::TFileSystem& Files,
                             const std::optional<TLinkProgram>& Program,
                             const TSendRequest& Request, const TSendWatch& Watch) {
    TSendReport Report;
    std::unordered_map<std::string, std::uint64_t> Sizes;
    for (const platform::TSearchRec& File : Files.FindEntries(
             AddBackslash(Request.Folder) + "*", platform::faHidden | platform::faSysFile))
        Sizes[File.Name] = static_cast<std::uint32_t>(File.Size);

    // Variables first, then applications each kind in runs of its own; no operating system.
    std::vector<std::pair<std::string, std::string>> Variables, Applications;
    std::unordered_map<std::string, std::vector<std::string>> Held;  // each file's variables
    for (const std::string& Name : Request.Names) {
        const TSendKind Kind = SendKindOf(Name);
        const std::optional<std::string> Argument = platform::FileArgument(Request.Folder, Name);
        if (Kind == skOperatingSystem) {
            Report.NotSent.push_back({Name, nrOperatingSystem});
        } else if (!Argument) {
            Report.NotSent.push_back({Name, nrNameNotPassable});
        } else if (TSendableFile File = ReadSendable(Files, AddBackslash(Request.Folder) + Name);
                   !File.Fault.empty()) {
            Report.NotSent.push_back({Name, nrDamaged, std::move(File.Fault)});
        } else {
            (Kind == skApplication ? Applications : Variables).emplace_back(Name, *Argument);
            for (const TCalculatorVariable& Variable : File.Contents.Variables)
                Held[Name].push_back(VariablePath(Variable));
        }
    }
    std::vector<TRun> Runs;
    AddRuns(Variables, Sizes, Runs);
    AddRuns(Applications, Sizes, Runs);

    const std::optional<std::string> Working = platform::WorkingFolderPath(Request.Folder);
    if (!Program && !Runs.empty()) Report.Failure = TSendFailure{sfNoLinkProgram, 0, {}};
    const std::unique_ptr<TLinkOutputReader> Cause =
        Program ? Program->Tool->OutputReader() : nullptr;
    const auto Output = [&](std::string_view Piece) {
        if (Watch.Output) Watch.Output(Piece);
        Cause->Take(Piece);
    };
    for (const TRun& Run : Runs) {
        if (!Report.Failure) {
            const std::vector<std::string> Arguments = Program->Tool->SendArguments(
                Request.Choice, Run.Arguments, LinkTimeout(Run.Largest));
            if (Watch.Starting) Watch.Starting(Program->Path, Arguments);
            const platform::TProgramOutcome Outcome =
                platform::RunProgram({Program->Path, Arguments, SendTimeLimit(Run.Bytes), Output,
                                      Watch.GoOn, Working.value_or("")});
            Report.Failure = FailureOf(Outcome, Cause->ReportedError());
            if (!Report.Failure) {
                Report.Sent.insert(Report.Sent.end(), Run.Names.begin(), Run.Names.end());
                for (const std::string& Name : Run.Names) {
                    const std::vector<std::string>& Inside = Held[Name];
                    Report.Variables.insert(Report.Variables.end(), Inside.begin(), Inside.end());
                    if (SendKindOf(Name) == skApplication) ++Report.Applications;
                }
                continue;
            }
        }
        for (const std::string& Name : Run.Names)
            Report.NotSent.push_back({Name, nrSendFailed});
    }
    if (Report.Failure && Cause) {
        Report.CauseLines = Cause->CauseLines();
        Report.Cause = Cause->Cause();
        Report.ErrorMessage = Cause->ErrorMessage();
    }
    return Report;
}

}  // namespace marrowgate
