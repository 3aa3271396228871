/*
 * Finds the link program, settles which cable, port and calculator to use, runs the program over a
 * folder's files and words the result. FindLinkProgram searches the places it is given and reads
 * the program's settings; StartingLinkChoice weighs those against the values StoreLinkChoice wrote
 * earlier. SendToCalculator splits the files into runs and fills a TSendReport, which
 * SendFailureReason and SendReportText turn into text. Names and ports from the store or the
 * settings file pass through KnownCable, KnownCalculator and PortNumber, so unknown values are
 * dropped before they reach a command line.
 */
#include "wizard/LinkProgram.h"

#include <algorithm>
#include <sstream>

#include "catalogue/Catalogue.h"
#include "platform/AsciiText.h"
#include "platform/Errors.h"
#include "platform/Process.h"
#include "utils/UtilsDos.h"
#include "wizard/DocumentText.h"

namespace marrowgate {

namespace {

#ifdef _WIN32
constexpr const char* LinkProgramName = "tilp.exe";
constexpr const char* SettingsFileName = "tilp.ini";
constexpr char SearchPathSeparator = ';';
#else
constexpr const char* LinkProgramName = "tilp";
constexpr const char* SettingsFileName = ".tilp";
constexpr char SearchPathSeparator = ':';
#endif

/// The command line of one run holds this many characters of paths at most: Windows takes
/// 32767 in all.
constexpr std::size_t PathsPerRun = 24000;

/// The output kept for the last lines: enough for them, however much the program writes.
constexpr std::size_t KeptOutput = 16384;

// Strips carriage returns as well, so settings lines that end in CR LF compare equal to plain ones
// once split at the line feed.
std::string Trimmed(std::string_view Text) {
    const std::size_t First = Text.find_first_not_of(" \t\r");
    if (First == std::string_view::npos) return {};
    const std::size_t Last = Text.find_last_not_of(" \t\r");
    return std::string(Text.substr(First, Last - First + 1));
}

// Gives one part more than there are separators, empty ones included; an empty text yields a
// single empty part, which callers have to skip.
std::vector<std::string> Split(std::string_view Text, char Separator) {
    std::vector<std::string> Parts;
    std::size_t Start = 0;
    for (std::size_t End; (End = Text.find(Separator, Start)) != std::string_view::npos;
         Start = End + 1)
        Parts.emplace_back(Text.substr(Start, End - Start));
    Parts.emplace_back(Text.substr(Start));
    return Parts;
}

/// "3" or "#3" as a port from 1 to LinkPortCount.
std::optional<int> PortNumber(std::string_view Text) {
    if (!Text.empty() && Text.front() == '#') Text.remove_prefix(1);
    // Only one digit is accepted, so "10" and an empty value are refused. The comparison with '0'
    // + LinkPortCount works only while that count is at most 9.
    if (Text.size() != 1 || Text[0] < '1' || Text[0] > '0' + LinkPortCount) return std::nullopt;
    return Text[0] - '0';
}

/// `Line` cut to at most `Size` bytes, never inside a character.
std::string_view CutAt(std::string_view Line, std::size_t Size) {
    if (Line.size() <= Size) return Line;
    // Line[Size] is the first byte left out. While it is a UTF-8 continuation byte the cut would
    // split a character, so it moves back: with a two-byte character at bytes 199 and 200, a limit
    // of 200 becomes 199.
    while (Size > 0 && (static_cast<unsigned char>(Line[Size]) & 0xC0) == 0x80)
        --Size;
    return Line.substr(0, Size);
}

}  // namespace

TLinkPlaces LinkPlacesOfThisMachine() {
    TLinkPlaces Places;
    for (const std::string& Folder :
         Split(platform::EnvironmentVariable("PATH").value_or(""), SearchPathSeparator)) {
        // An empty entry would mean the current folder: a program from wherever the wizard
        // was started must not pass for the link program.
        if (!Folder.empty()) Places.SearchFolders.push_back(Folder);
    }
#ifdef _WIN32
    for (const char* Variable : {"ProgramFiles", "ProgramFiles(x86)"}) {
        const std::optional<std::string> Programs = platform::EnvironmentVariable(Variable);
        if (!Programs || Programs->empty()) continue;
        for (const char* Folder : {"TiLP2", "TiLP2\\bin", "TiLP-2", "TiLP-2\\bin"})
            Places.InstallFolders.push_back(AddBackslash(*Programs) + Folder);
    }
    const std::optional<std::string> Home = platform::EnvironmentVariable("USERPROFILE");
#else
    const std::optional<std::string> Home = platform::EnvironmentVariable("HOME");
#endif
    // Without a home folder SettingsFile stays empty, which FindLinkProgram takes as no settings
    // to read.
    if (Home && !Home->empty()) Places.SettingsFile = AddBackslash(*Home) + SettingsFileName;
    return Places;
}

// The first folder that holds the file wins, so the PATH goes before the install folders. Only
// existence is checked here; a file that cannot be started shows up later as StartError in
// SendToCalculator.
std::optional<TLinkProgram> FindLinkProgram(platform::TFileSystem& Files,
                                            const TLinkPlaces& Places) {
    std::vector<std::string> Folders = Places.SearchFolders;
    Folders.insert(Folders.end(), Places.InstallFolders.begin(), Places.InstallFolders.end());
    for (const std::string& Folder : Folders) {
        const std::string Path = AddBackslash(Folder) + LinkProgramName;
        if (!Files.FileExists(Path)) continue;
        TLinkProgram Program{Path, std::nullopt};
        if (!Places.SettingsFile.empty() && Files.FileExists(Places.SettingsFile)) {
            try {
                Program.Settings = ParseLinkSettings(Files.ReadFile(Places.SettingsFile));
            } catch (const platform::EInOutError&) {
                // Settings that cannot be read are settings not made.
            }
        }
        return Program;
    }
    return std::nullopt;
}

// Lines count only inside the "[DEVICE]" group, and any other group header ends it. A repeated key
// overrides the earlier one, so a later unknown cable or port clears a good value, while an
// unknown calculator leaves the one already chosen.
std::optional<TLinkChoice> ParseLinkSettings(std::string_view Text) {
    std::optional<std::string> Cable;
    std::optional<int> Port;
    TLinkChoice Choice;
    bool InDevice = false;
    for (const std::string& Raw : Split(Text, '\n')) {
        const std::string Line = Trimmed(Raw);
        if (Line.empty() || Line[0] == '#' || Line[0] == ';') continue;
        if (Line[0] == '[') {
            InDevice = Line == "[DEVICE]";
            continue;
        }
        const std::size_t Equals = Line.find('=');
        if (!InDevice || Equals == std::string::npos) continue;
        const std::string Key = Trimmed(std::string_view(Line).substr(0, Equals));
        const std::string Value = Trimmed(std::string_view(Line).substr(Equals + 1));
        if (Key == "cable_model") Cable = KnownCable(Value);
        if (Key == "cable_port") Port = PortNumber(Value);
        if (Key == "calc_model")
            Choice.Calculator = KnownCalculator(Value).value_or(Choice.Calculator);
    }
    // A cable without its port, or the reverse, is no usable choice, so the calculator read is
    // dropped with it.
    if (!Cable || !Port) return std::nullopt;
    Choice.Cable = *Cable;
    Choice.Port = *Port;
    return Choice;
}

std::optional<std::string> KnownCable(std::string_view Name) {
    for (const char* Cable : LinkCables) {
        if (platform::AsciiLower(Cable) == platform::AsciiLower(Name)) return Cable;
    }
    return std::nullopt;
}

// Only the argument is lowered, so the names in CalculatorModels must be lower case to be matched
// at all.
std::optional<std::string> KnownCalculator(std::string_view Name) {
    for (const TCalculatorModel& Model : CalculatorModels) {
        if (Model.Name == platform::AsciiLower(Name)) return Model.Name;
    }
    return std::nullopt;
}

TLinkChoice StartingLinkChoice(TStore& Store, const std::optional<TLinkChoice>& Settings) {
    const std::optional<std::string> Cable = KnownCable(Store.StoredValue(LinkCableValue));
    const std::optional<int> Port = PortNumber(Store.StoredValue(LinkPortValue));
    // Stored cable and port count only as a pair. If either is missing or unknown, the stored
    // calculator is ignored too and the link program's settings apply whole, so the two sources
    // are never mixed.
    if (Cable && Port) {
        return {
            *Cable, *Port,
            KnownCalculator(Store.StoredValue(CalculatorValue)).value_or(CalculatorModels[0].Name)};
    }
    return Settings.value_or(TLinkChoice());
}

void StoreLinkChoice(TStore& Store, const TLinkChoice& Choice) {
    Store.WriteValues({{LinkCableValue, Choice.Cable},
                       {LinkPortValue, std::to_string(Choice.Port)},
                       {CalculatorValue, Choice.Calculator}});
}

bool SendRemembered(TStore& Store) {
    return Store.StoredValue(SendFilesValue) == "1";
}

void RememberSend(TStore& Store, bool Send) {
    Store.WriteValues({{SendFilesValue, Send ? "1" : "0"}});
}

std::vector<std::string> LinkArguments(const TLinkChoice& Choice,
                                       const std::vector<std::string>& Paths) {
    std::vector<std::string> Arguments = {"--no-gui", "--silent", "--calc=" + Choice.Calculator,
                                          "--cable=" + Choice.Cable,
                                          "--port=" + std::to_string(Choice.Port)};
    // Full paths: none begins with "-", so none is taken for an option.
    Arguments.insert(Arguments.end(), Paths.begin(), Paths.end());
    return Arguments;
}

std::string PortCaption(int Port) {
    return "Port " + std::to_string(Port);
}

// Each byte adds one millisecond: 250000 bytes give 60 + 250 = 310 seconds.
std::chrono::milliseconds SendTimeLimit(std::uint64_t Bytes) {
    return std::chrono::seconds(60) + std::chrono::milliseconds(Bytes);
}

std::vector<std::string> LastLines(std::string_view Output, std::size_t Count) {
    std::vector<std::string> Lines;
    for (const std::string& Line : Split(DocumentText(Output), '\n')) {
        if (Trimmed(Line).empty()) continue;
        Lines.emplace_back(CutAt(Line, 200));
    }
    // The check keeps Lines.end() - Count from pointing before the beginning. With 10 lines and a
    // Count of 8, the first 2 go.
    if (Lines.size() > Count) Lines.erase(Lines.begin(), Lines.end() - Count);
    return Lines;
}

TSendReport SendToCalculator(platform::TFileSystem& Files, const TLinkProgram& Program,
                             const TLinkChoice& Choice, const std::string& Folder,
                             const TSendWatch& Watch) {
    const std::string Target = AddBackslash(Folder);
    const std::vector<platform::TSearchRec> Found =
        Files.FindEntries(Target + CalculatorFilePattern, platform::faHidden | platform::faSysFile);
    TSendReport Report;
    for (const platform::TSearchRec& File : Found)
        Report.Files.push_back(File.Name);

    std::string Output;
    // The watcher gets each piece whole, before anything is cut. Output is trimmed to KeptOutput
    // only once it passes twice that size, so the text is not shifted for every small piece.
    auto Keep = [&](std::string_view Piece) {
        if (Watch.Output) Watch.Output(Piece);
        Output += Piece;
        if (Output.size() > 2 * KeptOutput) Output.erase(0, Output.size() - KeptOutput);
    };
    // Starts as true so that the loop can begin, and so that a folder without matching files
    // counts as sent without a run.
    Report.Sent = true;
    for (std::size_t First = 0; First < Found.size() && Report.Sent;) {
        std::vector<std::string> Paths;
        std::size_t Length = 0;
        std::uint64_t Bytes = 0;
        // Paths.empty() lets one path in whatever its length; otherwise a run could stay empty and
        // First never advance. Length is tested before a path is added, so the last one may pass
        // PathsPerRun. The 3 extra characters leave room for two quotes and a space: paths of 97
        // characters count as 100, which makes 240 to a run.
        for (; First < Found.size() && (Paths.empty() || Length < PathsPerRun); ++First) {
            Paths.push_back(Target + Found[First].Name);
            Length += Paths.back().size() + 3;
            Bytes += Found[First].Size;
        }
        platform::TProgramOutcome Outcome;
        try {
            Outcome = platform::RunProgram({Program.Path, LinkArguments(Choice, Paths),
                                            SendTimeLimit(Bytes), Keep, Watch.Waiting});
        } catch (const platform::EInOutError& Error) {
            // Found but not startable (not executable, gone since): a failed send like any other.
            Report.StartError = Error.what();
            Report.Sent = false;
            break;
        }
        // These fields describe the latest run only. A failed run clears Sent and ends the loop,
        // so later files are not tried although Report.Files still names them.
        Report.TimedOut = !Outcome.Finished;
        Report.ExitStatus = Outcome.ExitStatus;
        Report.Sent = Outcome.Finished && Outcome.ExitStatus == 0;
    }
    if (!Report.Sent) Report.LastLines = LastLines(Output, 8);
    return Report;
}

// StartError has to be tested first: when the program did not start, TimedOut and ExitStatus hold
// no result of that attempt.
std::string SendFailureReason(const TSendReport& Report) {
    if (!Report.StartError.empty()) return Report.StartError;
    if (Report.TimedOut) return "the link program did not finish in time and was stopped";
    return "the link program ended with status " + std::to_string(Report.ExitStatus);
}

std::string SendReportText(const TSendReport& Report, const std::string& Folder) {
    const std::size_t Count = Report.Files.size();
    // The count covers every file found, which is right here because Sent stays true only when all
    // runs succeeded.
    if (Report.Sent) {
        if (Count == 0) return "The staging folder holds no calculator files: nothing was sent.";
        return Count == 1 ? "The file was sent to the calculator."
                          : std::to_string(Count) + " files were sent to the calculator.";
    }
    std::ostringstream Text;
    Text << "The files could not be sent to the calculator: " << SendFailureReason(Report) << ".";
    if (!Report.LastLines.empty()) {
        Text << " It said:\n\n";
        for (const std::string& Line : Report.LastLines)
            Text << Line << "\n";
    }
    Text << "\nThe files are in the staging folder " << Folder
         << ". Check that the calculator is linked and on its home screen, then send them from "
            "that folder with the link program.";
    return Text.str();
}

}  // namespace marrowgate
