#include "link/Send.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "catalogue/Catalogue.h"
#include "platform/CaseFold.h"
#include "platform/DocumentText.h"
#include "platform/LogFile.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "utils/UtilsDos.h"

namespace marrowgate {

namespace {

/// The command line of one run holds this many characters of file names at most: Windows takes
/// 32767 in all.
constexpr std::size_t ArgumentsPerRun = 24000;
/// A line of the link program's output longer than this is cut (its error texts are shorter).
constexpr std::size_t LongestLine = 1000;
/// The lines of its first error message kept at most.
constexpr std::size_t ErrorLines = 6;
/// The most of its output a log keeps.
constexpr std::size_t LogLimit = 4 * 1024 * 1024;

/// `Line` cut to at most `Size` bytes, never inside a UTF-8 character, and then marked as cut.
std::string CutAt(std::string_view Line, std::size_t Size) {
    if (Line.size() <= Size) return std::string(Line);
    while (Size > 0 && (static_cast<unsigned char>(Line[Size]) & 0xC0) == 0x80)
        --Size;
    return std::string(Line.substr(0, Size)) + "...";
}

bool Blank(std::string_view Line) {
    return Line.find_first_not_of(" \t") == std::string_view::npos;
}

/// One run of the link program: its files' arguments and names, and their bytes.
struct TRun {
    std::vector<std::string> Arguments;
    std::vector<std::string> Names;
    std::uint64_t Bytes = 0;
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
        Runs.back().Bytes += Size == Sizes.end() ? 0 : Size->second;
        Length += Argument.size() + 3;
    }
}

std::optional<TSendFailure> FailureOf(const platform::TProgramOutcome& Outcome) {
    switch (Outcome.End) {
        case platform::peExited:
            if (Outcome.ExitStatus == 0) return std::nullopt;
            return TSendFailure{sfExitStatus, Outcome.ExitStatus, {}};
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

std::string SendLogOfThisMachine() {
    return platform::UserStoreFolder() + platform::PathDelimiter + "Marrowgate-send.log";
}

std::vector<std::string> VisibleCalculatorFiles(platform::TFileSystem& Files,
                                                const std::string& Folder) {
    std::vector<std::string> Names;
    for (const platform::TSearchRec& File :
         Files.FindEntries(AddBackslash(Folder) + CalculatorFilePattern, 0))
        Names.push_back(File.Name);
    return Names;
}

std::chrono::milliseconds SendTimeLimit(std::uint64_t Bytes) {
    return std::chrono::seconds(60) +
           std::chrono::milliseconds(std::min(Bytes, CalculatorMemoryBytes));
}

void TCauseLines::Take(std::string_view Piece) {
    for (std::size_t End; !Piece.empty(); Piece.remove_prefix(End + 1)) {
        End = Piece.find('\n');
        const std::string_view Part = Piece.substr(0, End);
        // A line without end is kept to what is shown of it.
        if (Partial_.size() < 4 * LongestLine)
            Partial_.append(Part.substr(0, 4 * LongestLine - Partial_.size()));
        if (End == std::string_view::npos) return;
        TakeLine(Partial_);
        Partial_.clear();
    }
}

void TCauseLines::TakeLine(std::string_view Raw) {
    if (!Raw.empty() && Raw.back() == '\r') Raw.remove_suffix(1);
    std::string Line = CutAt(platform::DocumentText(Raw), LongestLine);
    if (Blank(Line)) return;
    // The link program's message boxes: "[Error] [Msg: ...", more lines, then "]".
    if (!ErrorDone_) {
        if (InError_) {
            const bool Last =
                Line.starts_with("]") || Line.find("press ENTER") != std::string::npos;
            if (Line.ends_with("]")) Line.pop_back();
            if (!Blank(Line) && Line.find("press ENTER") == std::string::npos &&
                Error_.size() < ErrorLines)
                Error_.push_back(Line);
            InError_ = !Last;
            ErrorDone_ = Last;
        } else if (const std::size_t At = Line.find("[Error]"); At != std::string::npos) {
            std::string Rest = Line.substr(At + 7);
            const std::size_t First = Rest.find_first_not_of(" [");
            Rest = First == std::string::npos ? std::string() : Rest.substr(First);
            if (Rest.ends_with("]")) {
                Rest.pop_back();
                ErrorDone_ = true;
            } else {
                InError_ = true;
            }
            if (!Blank(Rest)) Error_.push_back(Rest);
        }
    }
    Last_.push_back(std::move(Line));
    if (Last_.size() > Count_) Last_.erase(Last_.begin());
}

std::vector<std::string> TCauseLines::Lines() const {
    TCauseLines Whole = *this;
    if (!Whole.Partial_.empty()) Whole.TakeLine(Whole.Partial_);
    return Whole.Error_.empty() ? Whole.Last_ : Whole.Error_;
}

std::vector<std::string> StagedNames(const TTransferReport& Staged) {
    std::vector<std::string> Names;
    std::unordered_map<std::string, std::size_t> Index;
    for (const TCopiedFile& File : Staged.Copied) {
        std::string Name = File.To.substr(File.To.find_last_of(platform::PathNameDelimiters) + 1);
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
        const std::string Name =
            File.To.substr(File.To.find_last_of(platform::PathNameDelimiters) + 1);
        if (Arrived.count(platform::FoldCase(Name)) == 0) Packages.insert(File.Package);
    }
    return Packages;
}

TSendReport SendToCalculator(platform::TFileSystem& Files,
                             const std::optional<TLinkProgram>& Program,
                             const TSendRequest& Request, const TSendWatch& Watch) {
    TSendReport Report;
    std::unordered_map<std::string, std::uint64_t> Sizes;
    for (const platform::TSearchRec& File :
         Files.FindEntries(AddBackslash(Request.Folder) + CalculatorFilePattern,
                           platform::faHidden | platform::faSysFile))
        Sizes[File.Name] = static_cast<std::uint32_t>(File.Size);

    // Variables first, then applications each kind in runs of its own; no operating system.
    std::vector<std::pair<std::string, std::string>> Variables, Applications;
    for (const std::string& Name : Request.Names) {
        const TSendKind Kind = SendKindOf(Name);
        const std::optional<std::string> Argument = platform::FileArgument(Request.Folder, Name);
        if (Kind == skOperatingSystem) {
            Report.NotSent.push_back({Name, nrOperatingSystem});
        } else if (!Argument) {
            Report.NotSent.push_back({Name, nrNameNotPassable});
        } else {
            (Kind == skApplication ? Applications : Variables).emplace_back(Name, *Argument);
        }
    }
    std::vector<TRun> Runs;
    AddRuns(Variables, Sizes, Runs);
    AddRuns(Applications, Sizes, Runs);

    const std::optional<std::string> Working = platform::WorkingFolderPath(Request.Folder);
    if (!Program && !Runs.empty()) Report.Failure = TSendFailure{sfNoLinkProgram, 0, {}};
    std::optional<platform::TLogFile> Log;
    if (Program && !Runs.empty() && Request.LogFile) {
        Log.emplace(*Request.LogFile, LogLimit);
        if (Log->IsOpen()) Report.LogFile = Request.LogFile;
    }
    TCauseLines Cause;
    const auto Output = [&](std::string_view Piece) {
        if (Watch.Output) Watch.Output(Piece);
        if (Log) Log->Write(Piece);
        Cause.Take(Piece);
    };
    for (const TRun& Run : Runs) {
        if (!Report.Failure) {
            const platform::TProgramOutcome Outcome = platform::RunProgram(
                {Program->Path, LinkArguments(Request.Choice, Run.Arguments),
                 SendTimeLimit(Run.Bytes), Output, Watch.GoOn, Working.value_or("")});
            Report.Failure = FailureOf(Outcome);
            if (!Report.Failure) {
                Report.Sent.insert(Report.Sent.end(), Run.Names.begin(), Run.Names.end());
                continue;
            }
        }
        for (const std::string& Name : Run.Names)
            Report.NotSent.push_back({Name, nrSendFailed});
    }
    if (Report.Failure) Report.CauseLines = Cause.Lines();
    return Report;
}

}  // namespace marrowgate
