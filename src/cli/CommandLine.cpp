/*
 * Runs the program without a window: it turns the arguments into options, carries out one command
 * and returns the exit status. RunCommandLine calls Parse, which checks the arguments against the
 * Commands table, and then Run, which picks the function for the command. The commands scan, lists
 * and install share LoadCatalogue, which checks the folders, scans the packages and applies the
 * ticks asked for before anything is printed or copied. Results go to Context.Out as text or one
 * JSON object, while progress, errors and the link program's output go to Context.Err, so that
 * they never mix with the JSON.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <exception>
#include <iomanip>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "Version.h"
#include "catalogue/Catalogue.h"
#include "catalogue/DistributionCheck.h"
#include "catalogue/NumberText.h"
#include "catalogue/Store.h"
#include "catalogue/Transfer.h"
#include "catalogue/VariableLists.h"
#include "cli/JsonWriter.h"
#include "cli/TextOutput.h"
#include "wizard/FormDesign.h"
#include "wizard/LinkProgram.h"
#include "wizard/TextOrder.h"
#include "wizard/Wizard.h"

namespace marrowgate {

namespace {

using Strings = std::vector<std::string>;

const char* const Introduction =
    R"(Usage: marrowgate COMMAND ARGUMENTS [OPTIONS]

Installs TI-89 calculator packages from a distribution folder into a staging folder, without a
window, using the same stored state as the Setup wizard: both agree on what is installed.

Commands:
)";

// HelpText joins the introduction, the commands' help and this text without adding separators. The
// line break at the start gives the blank line after the last command, so each help text in
// Commands must end its own last line.
const char* const Closing = R"(
SOURCE is a distribution folder (it holds "Readme.txt"); DESTINATION an existing folder
outside it. Without options the selection is what the wizard would offer: new and installed
packages ticked, packages declined last time unticked. NAME is a package name as scan prints
it, with group folders joined by "/" or "\" (Group/Package).

Options:
  --select NAME     tick the package NAME (may be repeated)
  --deselect NAME   untick the package NAME (may be repeated)
  --reinstall       copy the files of every package, ticked or not
  --dry-run         show what install would do, and do nothing
  --send            after install, send the staged files to the calculator
  --cable NAME      the link cable to send through: SilverLink, DirectLink, BlackLink,
                    GrayLink, Parallel or TiEmu
  --port N          the cable's port, 1 to 4
  --model MODEL     the calculator: ti89 (TI-89) or ti89t (TI-89 Titanium)
  --json            print one JSON object instead of text
  --quiet, -q       no progress, and of an install's report only what went wrong
  --help            show this text; help COMMAND shows one command's
  --version         show the version

Progress goes to stderr while it is a terminal, and never elsewhere.

Sending runs the link program TiLP ("tilp" on the PATH) and passes its output on to stderr.
The cable, port and calculator are the options', else those last chosen in the Setup wizard,
else those TiLP has saved, else SilverLink on port 1 and a TI-89.

Exit status: 0 on success, 1 when the transfer stopped on an error, check found an error or
the output could not be written (the reason on stderr), 2 for a usage error, 3 when the
install completed but some files could not be copied (listed with the reason; their packages
are offered again next time), 4 when the files could not be sent to the calculator (what was
copied and recorded stands).
)";

/// A mistake in the command line; its text is the one line shown.
class EUsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What Parse read from the command line. The link settings are optional values so that "not given"
// stays distinct from a choice: Parse needs that to refuse them without --send, and FindLinkSetup
// to fall back to stored settings.
struct TOptions {
    std::string Command;
    /// For help: the command to show, or empty for all.
    std::string HelpOn;
    Strings Folders;
    /// Package names with the state to give them, in command-line order.
    std::vector<std::pair<std::string, bool>> Choices;
    bool Reinstall = false;
    bool DryRun = false;
    bool Send = false;
    std::optional<std::string> Cable;
    std::optional<int> Port;
    std::optional<std::string> Calculator;
    bool Json = false;
    bool Quiet = false;
    bool Help = false;
    bool ShowVersion = false;
};

// One command as Parse and HelpText see it. An option whose flag is false here is refused as
// unknown for that command.
struct TCommandShape {
    const char* Name;
    // The exact number of folders: Parse refuses fewer as well as more.
    std::size_t Folders;
    bool TakesChoices;
    // Also decides whether --dry-run and --send are accepted, and whether the link options need
    // --send beside them.
    bool TakesReinstall;
    /// Takes --cable, --port and --model.
    bool TakesLink;
    const char* Help;
};
// The order here is the order of the help text. A new row also needs its own test in Run, which
// treats any name it does not test for as check.
constexpr TCommandShape Commands[] = {
    {"scan", 1, false, false, false, R"(  scan SOURCE [--json]
      The packages of SOURCE in catalogue order with their state, size and files, then the
      bytes selected and the additional space needed.
)"},
    {"lists", 1, true, false, false,
     R"(  lists SOURCE [--select NAME]... [--deselect NAME]... [--json]
      The variables to delete on the calculator and those not to archive, for the stored
      selection changed by the options, sorted as the wizard sorts them.
)"},
    {"install", 2, true, true, true,
     R"(  install SOURCE DESTINATION [--reinstall] [--dry-run] [--select NAME]... [--deselect NAME]...
          [--send [--cable NAME] [--port N] [--model MODEL]] [--json] [--quiet]
      Scans SOURCE, applies the options, empties DESTINATION of calculator files, copies the
      files of every new or changed selected package into it (every package with
      --reinstall), records the folders and install stamps, and prints what was deleted,
      copied and could not be, both lists of variables, and a summary line. With --dry-run it
      prints what it would delete, copy and record, and changes nothing. With --send it then
      sends the staged files to the calculator, as send does.
)"},
    {"send", 1, false, false, true,
     R"(  send DESTINATION [--cable NAME] [--port N] [--model MODEL] [--json] [--quiet]
      Sends the calculator files of the staging folder DESTINATION to the calculator with the
      link program and prints them. The variables to delete are still to be deleted on the
      calculator by hand.
)"},
    {"check", 1, false, false, false, R"(  check SOURCE [--json]
      For authors: finds what would make the wizard fail or surprise users in the
      distribution SOURCE (no Readme.txt, empty packages, files it never installs, damaged or
      misnamed calculator files, clashing variables, a NoArchive.txt it cannot read, names
      Windows cannot hold) and prints each finding with its severity (error, warning, note),
      kind, path and meaning.
)"},
};

/// The command named `Name`; throws EUsageError when there is none.
const TCommandShape& CommandNamed(const std::string& Name) {
    const auto Shape = std::find_if(std::begin(Commands), std::end(Commands),
                                    [&](const TCommandShape& C) { return Name == C.Name; });
    if (Shape == std::end(Commands)) throw EUsageError("unknown command: " + Name);
    // Refers to an entry of the constant table, so callers may keep the reference or its Name for
    // as long as they like.
    return *Shape;
}

/// The help of every command, or of the one named `Command`.
std::string HelpText(const std::string& Command) {
    std::string Text = Introduction;
    // The introduction and closing frame the text even when one command is asked for; an empty
    // `Command` shows them all.
    for (const TCommandShape& Shape : Commands) {
        if (Command.empty() || Command == Shape.Name) Text += Shape.Help;
    }
    return Text + Closing;
}

/// Takes the value of --cable, --port or --model, as the link program spells it.
void ParseLinkOption(const std::string& Option, const std::string& Value, TOptions& Parsed) {
    if (Option == "--cable") {
        Parsed.Cable = KnownCable(Value);
        if (!Parsed.Cable) {
            std::string Known;
            for (const char* Cable : LinkCables)
                Known += std::string(Known.empty() ? "" : ", ") + Cable;
            throw EUsageError("unknown cable: " + Value + " (known: " + Known + ")");
        }
    } else if (Option == "--port") {
        // The length is tested first, so an empty value never reaches Value[0], and "12" is
        // refused rather than read as port 1. With LinkPortCount at 4 the highest digit let
        // through is '4'.
        if (Value.size() != 1 || Value[0] < '1' || Value[0] > '0' + LinkPortCount)
            throw EUsageError("--port takes 1 to " + std::to_string(LinkPortCount) + ": " + Value);
        // One digit is all that is left after the test above, so '3' - '0' gives 3 without a
        // number parser that could fail.
        Parsed.Port = Value[0] - '0';
    } else {
        Parsed.Calculator = KnownCalculator(Value);
        if (!Parsed.Calculator) throw EUsageError("--model takes ti89 or ti89t: " + Value);
    }
}

TOptions Parse(const Strings& Arguments) {
    TOptions Parsed;
    // Looked for anywhere in the arguments and before anything else is checked, so help appears
    // even when the rest of the line is mistaken. It also wins over --version, and over being
    // meant as the value of another option.
    if (std::find(Arguments.begin(), Arguments.end(), "--help") != Arguments.end() ||
        std::find(Arguments.begin(), Arguments.end(), "-h") != Arguments.end()) {
        Parsed.Help = true;
        return Parsed;
    }
    if (std::find(Arguments.begin(), Arguments.end(), "--version") != Arguments.end()) {
        Parsed.ShowVersion = true;
        return Parsed;
    }
    if (Arguments.empty()) throw EUsageError("missing command (try --help)");
    // "help" has no row in Commands, so it must be dealt with before the lookup below, which would
    // refuse it as an unknown command.
    if (Arguments[0] == "help") {
        if (Arguments.size() > 2) throw EUsageError("help takes one command at most");
        Parsed.Help = true;
        if (Arguments.size() == 2) {
            Parsed.HelpOn = CommandNamed(Arguments[1]).Name;
        }
        return Parsed;
    }
    Parsed.Command = Arguments[0];
    // Looked up before the options are read, because the shape decides which of them the loop
    // accepts. An unknown command is therefore reported ahead of any bad option.
    const TCommandShape* const Shape = &CommandNamed(Parsed.Command);

    for (std::size_t I = 1; I < Arguments.size(); ++I) {
        std::string Argument = Arguments[I];
        std::string Value;
        bool HasValue = false;
        // Splits "--option=value" at the first "=", so "--select=A=B" gives the value "A=B".
        // Arguments without the leading "--" are left whole, which lets a folder name contain "=".
        // "--cable=" counts as having a value, an empty one, and does not take the next argument.
        if (Argument.rfind("--", 0) == 0 && Argument.find('=') != std::string::npos) {
            Value = Argument.substr(Argument.find('=') + 1);
            Argument.erase(Argument.find('='));
            HasValue = true;
        }
        // From here on, an option that the command does not take, or a plain switch given a value
        // such as "--json=1", matches none of its branches and falls through to the unknown option
        // error.
        if ((Argument == "--select" || Argument == "--deselect") && Shape->TakesChoices) {
            if (!HasValue) {
                if (I + 1 >= Arguments.size())
                    throw EUsageError(Argument + " needs a package name");
                // The next argument is taken as it stands, even when it starts with a dash, and
                // the increment keeps the loop from reading it again as an option or folder.
                Value = Arguments[++I];
            }
            // Appended rather than merged: ApplyChoices works through the choices in this order,
            // so the last one for a package decides.
            Parsed.Choices.emplace_back(Value, Argument == "--select");
        } else if (Argument == "--reinstall" && Shape->TakesReinstall && !HasValue) {
            Parsed.Reinstall = true;
        } else if (Argument == "--dry-run" && Shape->TakesReinstall && !HasValue) {
            Parsed.DryRun = true;
        } else if (Argument == "--send" && Shape->TakesReinstall && !HasValue) {
            Parsed.Send = true;
        } else if ((Argument == "--cable" || Argument == "--port" || Argument == "--model") &&
                   Shape->TakesLink) {
            if (!HasValue) {
                if (I + 1 >= Arguments.size()) throw EUsageError(Argument + " needs a value");
                Value = Arguments[++I];
            }
            ParseLinkOption(Argument, Value, Parsed);
        } else if (Argument == "--json" && !HasValue) {
            Parsed.Json = true;
        } else if ((Argument == "--quiet" || Argument == "-q") && !HasValue) {
            Parsed.Quiet = true;
        } else if (Argument.size() > 1 && Argument[0] == '-') {
            // Quotes Arguments[I] rather than Argument, which may have lost its "=value" part
            // above. A lone "-" does not come here but counts as a folder name, because of the
            // length test.
            throw EUsageError("unknown option for " + Parsed.Command + ": " + Arguments[I]);
        } else {
            Parsed.Folders.push_back(Argument);
        }
    }
    if (Parsed.Folders.size() < Shape->Folders) {
        throw EUsageError("missing argument: " + Parsed.Command +
                          (Shape->Folders == 2        ? " needs SOURCE and DESTINATION"
                           : Parsed.Command == "send" ? " needs DESTINATION"
                                                      : " needs SOURCE"));
    }
    if (Parsed.Folders.size() > Shape->Folders) {
        throw EUsageError("unexpected argument: " + Parsed.Folders[Shape->Folders]);
    }
    // Of the commands that take link options, only install has TakesReinstall set, so this rule
    // leaves send alone. For install, a cable without --send would have no effect and is refused
    // instead of being ignored.
    if (Shape->TakesReinstall && !Parsed.Send && (Parsed.Cable || Parsed.Port || Parsed.Calculator))
        throw EUsageError("--cable, --port and --model go with --send");
    // An empty path would mean the current folder, whose calculator files an install deletes.
    for (const std::string& Folder : Parsed.Folders) {
        if (Folder.empty())
            throw EUsageError("an empty path names no folder (write . for this one)");
    }
    return Parsed;
}

// Sets the ticks in the scanned catalogue in memory; nothing is stored here. Later choices
// override earlier ones: --select A followed by --deselect A leaves A unticked. A name that
// matches no package is a usage error, raised before any command has printed or copied something.
void ApplyChoices(const TOptions& Parsed, TPackages& Packages) {
    // Copies each choice, because the separators are replaced in Name while Parsed is constant.
    for (auto [Name, Selected] : Parsed.Choices) {
        // "/" joins group folders too: a backslash is a trap in a shell.
        std::replace(Name.begin(), Name.end(), '/', '\\');
        bool Found = false;
        for (auto& P : Packages) {
            // There is no break after a match: packages that share a name all get the same state.
            if (std::string_view(P->Name) == Name) {
                P->Selected = Selected;
                Found = true;
            }
        }
        if (!Found) throw EUsageError("unknown package: " + Name);
    }
}

// Takes the list by value, so it can be sorted in place and a temporary passed in is moved rather
// than copied.
Strings Sorted(Strings List) {
    SortAsTheWizardDoes(List);
    return List;
}

void WritePackages(TJsonWriter& Json, const TPackages& Packages) {
    Json.BeginArray();
    for (const auto& P : Packages) {
        Json.BeginObject();
        Json.Field("name", std::string_view(P->Name));
        Json.Field("required", P->Required);
        Json.Field("installed", P->Installed);
        Json.Field("selected", P->Selected);
        Json.Field("size", P->Size);
        Json.Field("newest_time", P->NewestTime);
        Json.Field("installed_time", P->InstalledTime);
        // Worked out from the package as it is now, so for install these two reflect the choices
        // made by --select and --deselect, not just the stored state.
        Json.Field("needs_install", NeedsInstall(*P));
        Json.Field("needs_removal", NeedsRemoval(*P));
        Json.Key("files");
        Json.BeginArray();
        for (int I = 0; I < P->Count(); ++I)
            Json.String(P->Items(I).RecData().Name);
        Json.EndArray();
        Json.EndObject();
    }
    Json.EndArray();
}

/// Copies from and to, as an array of objects.
void WriteCopies(TJsonWriter& Json,
                 const std::vector<std::pair<std::string, std::string>>& Copies) {
    Json.BeginArray();
    for (const auto& [From, To] : Copies) {
        Json.BeginObject();
        Json.Field("from", From);
        Json.Field("to", To);
        Json.EndObject();
    }
    Json.EndArray();
}

void PrintPackagesText(std::ostream& Out, const TPackages& Packages) {
    // Starts from the lengths of the headings "PACKAGE" (7) and "SIZE" (4), so the columns are
    // never narrower than their titles, even with an empty catalogue.
    std::size_t NameWidth = 7, SizeWidth = 4;
    for (const auto& P : Packages) {
        // Measures the name in its Printable form because that is what the row shows. Measuring
        // the raw name would break the alignment wherever the two differ in width.
        NameWidth = std::max(NameWidth, DisplayWidth(Printable(P->Name)));
        SizeWidth = std::max(SizeWidth, std::to_string(P->Size).size());
    }
    // Aligned by the columns a terminal gives the names, not by their bytes.
    auto Row = [&](std::string_view Name, const std::string& Required, const std::string& State,
                   const std::string& Size) {
        Out << PaddedTo(Name, NameWidth) << "  " << PaddedTo(Required, 8) << "  "
            << PaddedTo(State, 9) << "  " << PaddedTo(Size, SizeWidth, false) << "\n";
    };
    Row("PACKAGE", "REQUIRED", "STATE", "SIZE");
    for (const auto& P : Packages) {
        Row(Printable(P->Name), P->Required ? "yes" : "no", StateWord(*P), std::to_string(P->Size));
    }
    Out << TotalText(Packages) << "\n";
    if (const std::string Additional = AdditionalText(Packages); !Additional.empty())
        Out << Additional << "\n";
}

void PrintListText(std::ostream& Out, const char* Heading, const Strings& List) {
    // An empty list still prints its heading, as in "Copied: none", so the reader can tell an
    // empty result from a section left out.
    Out << Heading << (List.empty() ? " none\n" : "\n");
    for (const std::string& Item : List)
        Out << "  " << Printable(Item) << "\n";
}

void PrintListsText(std::ostream& Out, const Strings& Delete, const Strings& NoArchive) {
    PrintListText(Out, PageDesign::Label9Caption, Delete);
    PrintListText(Out, PageDesign::Label10Caption, NoArchive);
}

/// What an install works on, for showing its plan.
struct TTransferInputs {
    // All members are references into the caller's variables, so this must not outlive them.
    // RunInstall builds it as a temporary for the one call to PrintPlan.
    const std::string& Source;
    const std::string& Destination;
    const TPackages& Packages;
    const Strings& Delete;
    const Strings& NoArchive;
};

/// The link program and what to send through: the options' cable, port and calculator, else
/// the wizard's last choice, else the link program's own.
struct TLinkSetup {
    // Empty when no link program was found. Choice is filled in all the same, so a dry run in JSON
    // can still show the settings.
    std::optional<TLinkProgram> Program;
    TLinkChoice Choice;
};

// Starts from the stored or link program's settings and then replaces just the fields given as
// options: --port 2 alone changes the port and keeps the cable and calculator. Finding no program
// is not an error here; SendFolder and PrintPlan each deal with it.
TLinkSetup FindLinkSetup(const TOptions& Parsed, TCommandLineContext& Context, TStore& Store) {
    TLinkSetup Setup{FindLinkProgram(Context.Files, LinkPlacesOfThisMachine()), {}};
    Setup.Choice =
        StartingLinkChoice(Store, Setup.Program ? Setup.Program->Settings : std::nullopt);
    if (Parsed.Cable) Setup.Choice.Cable = *Parsed.Cable;
    if (Parsed.Port) Setup.Choice.Port = *Parsed.Port;
    if (Parsed.Calculator) Setup.Choice.Calculator = *Parsed.Calculator;
    return Setup;
}

/// Prints what install would delete, copy and record; changes nothing.
void PrintPlan(TCommandLineContext& Context, const TOptions& Parsed, const TTransferInputs& In) {
    // Uses the same planning function whose plan TransferFiles carries out, with the same
    // `Reinstall`, rather than working out the deletions and copies separately.
    const TTransferPlan Plan =
        PlanTransfer(In.Packages, In.Source, In.Destination, Parsed.Reinstall, Context.Files);
    std::vector<std::pair<std::string, std::string>> Copies;
    if (!Plan.IntoPackageFolder) {  // into a package folder no copy would be made
        for (const TPlannedCopy& Copy : Plan.Copies)
            Copies.emplace_back(Copy.From, Copy.To);
    }
    // One stamp per name: where two packages share one, the later decides it.
    std::vector<std::pair<std::string, std::string>> Stamps;
    // Maps a name to its index in Stamps, which keeps the catalogue order for printing. Indexes
    // stay valid when the vector grows, where pointers to its elements would not.
    std::unordered_map<std::string, std::size_t> StampOf;
    for (const auto& P : In.Packages) {
        if (!RecordsStamp(*P)) continue;
        std::string Stamp = FloatToStr(InstallStamp(*P), Context.DecimalSeparator);
        // Stamps.size() is the index the new entry gets if it is pushed next. For packages A, B, A
        // the first two are stored at 0 and 1; the third finds index 0 and overwrites that stamp.
        const auto [At, New] = StampOf.emplace(std::string(P->Name), Stamps.size());
        if (New) {
            Stamps.emplace_back(P->Name, std::move(Stamp));
        } else {
            Stamps[At->second].second = std::move(Stamp);
        }
    }
    // Has two levels of "nothing": no Link means that sending was not asked for, while a Link
    // without a Program means it was, but no link program was found. The output below tells the
    // two apart.
    std::optional<TLinkSetup> Link;
    if (Parsed.Send) {
        TStore Store(Context.Registry, Context.DecimalSeparator);
        Link = FindLinkSetup(Parsed, Context, Store);
    }
    if (Parsed.Json) {
        TJsonWriter Json(Context.Out);
        Json.BeginObject();
        Json.Field("dry_run", true);
        Json.Field("delete_files", Plan.Delete);
        Json.Key("copy");
        WriteCopies(Json, Copies);
        Json.Key("record");
        Json.BeginObject();
        Json.Field("source_folder", In.Source);
        Json.Field("destination_folder", In.Destination);
        Json.Key("stamps");
        Json.BeginObject();
        for (const auto& [Name, Stamp] : Stamps)
            Json.Field(Name, Stamp);
        Json.EndObject();
        Json.EndObject();
        Json.Field("delete", In.Delete);
        Json.Field("no_archive", In.NoArchive);
        if (Link) {
            Json.Key("send");
            Json.BeginObject();
            // An empty path in the JSON says that no link program was found, so the key is present
            // in both cases.
            Json.Field("program", Link->Program ? Link->Program->Path : "");
            Json.Field("cable", Link->Choice.Cable);
            Json.Field("port", Link->Choice.Port);
            Json.Field("calculator", Link->Choice.Calculator);
            Json.EndObject();
        }
        Json.EndObject();
        return;
    }
    Context.Out << "Dry run: nothing is changed.\n";
    PrintListText(Context.Out, "Would delete:", Plan.Delete);
    // Joined into plain lines so that PrintListText can print them like the other sections,
    // passing each through Printable.
    Strings CopyLines;
    for (const auto& [From, To] : Copies)
        CopyLines.push_back(From + " -> " + To);
    PrintListText(Context.Out, "Would copy:", CopyLines);
    Strings Record = {std::string(SourceFolderValue) + " = " + In.Source,
                      std::string(DestinationFolderValue) + " = " + In.Destination};
    for (const auto& [Name, Stamp] : Stamps)
        Record.push_back(Name + " = " + Stamp);
    PrintListText(Context.Out, "Would record:", Record);
    PrintListsText(Context.Out, In.Delete, In.NoArchive);
    if (Link && Link->Program) {
        Context.Out << "Would send the staged files with " << Link->Program->Path << " through "
                    << Link->Choice.Cable << " port " << Link->Choice.Port << " to a "
                    << Link->Choice.Calculator << ".\n";
    } else if (Link) {
        Context.Out << "Would not send the staged files: no link program (tilp) found.\n";
    }
}

/// Prints the findings of `check`; an error among them fails the command.
int RunCheck(const TOptions& Parsed, TCommandLineContext& Context) {
    // Does not go through LoadCatalogue, which refuses a folder without "Readme.txt" as a usage
    // error. Here that is something to report as a finding, so the folder merely has to exist.
    // Neither the store nor the ticks are used.
    const std::string Source = NormalFolderPath(Context.Files, Parsed.Folders[0]);
    if (!Context.Files.DirectoryExists(Source))
        throw EUsageError("no such folder: " + Parsed.Folders[0]);
    const TCheckReport Report = CheckDistribution(Source, Context.Files);
    if (Parsed.Json) {
        TJsonWriter Json(Context.Out);
        Json.BeginObject();
        Json.Key("findings");
        Json.BeginArray();
        for (const TFinding& F : Report.Findings) {
            Json.BeginObject();
            Json.Field("severity", SeverityWord(F.Severity));
            Json.Field("kind", F.Kind);
            Json.Field("path", F.Path);
            Json.Field("message", F.Message);
            if (F.Omitted > 0) Json.Field("omitted", F.Omitted);
            Json.EndObject();
        }
        Json.EndArray();
        Json.Field("packages", Report.Packages);
        Json.Field("files", Report.Files);
        Json.EndObject();
    } else {
        // Indexed by the numeric value of the severity, with errors at 0, warnings at 1 and notes
        // at 2, as the summary below reads them. Another severity would need a larger array and
        // its own place in that line.
        std::size_t Counts[3] = {};
        for (const TFinding& F : Report.Findings) {
            // A finding with Omitted set counts as that many, any other as one: findings with
            // Omitted 0, 0 and 12 add up to 14, although three lines are printed.
            Counts[static_cast<int>(F.Severity)] += std::max<std::size_t>(F.Omitted, 1);
            Context.Out << Printable(F.Path) << ": " << SeverityWord(F.Severity) << ": "
                        << Printable(F.Message) << " [" << F.Kind << "]\n";
        }
        const auto Counted = [](std::size_t Count, const char* Word) {
            return std::to_string(Count) + " " + Word + (Count == 1 ? "" : "s");
        };
        Context.Out << Counted(Report.Packages, "package") << ", " << Counted(Report.Files, "file")
                    << ": " << Counted(Counts[0], "error") << ", " << Counted(Counts[1], "warning")
                    << ", " << Counted(Counts[2], "note") << "\n";
    }
    // Warnings and notes alone leave the command successful.
    return Report.HasErrors() ? ExitFailure : ExitSuccess;
}

/// Progress on the terminal, where stderr is one and the user did not ask for quiet; else none.
std::unique_ptr<TProgress> ProgressFor(const TOptions& Parsed, TCommandLineContext& Context,
                                       const char* Label) {
    // Callers pass the result on with get(), so a null pointer is how they run without progress.
    if (!Context.ErrIsTerminal || Parsed.Quiet) return nullptr;
    return std::make_unique<TTerminalProgress>(Context.Err, Label);
}

/// "13 files copied, 2 deleted, 1 failed".
std::string SummaryLine(const TTransferReport& Report) {
    const std::size_t Copied = Report.Copied.size();
    return std::to_string(Copied) + (Copied == 1 ? " file" : " files") + " copied, " +
           std::to_string(Report.Deleted.size()) + " deleted, " +
           std::to_string(Report.Failed.size()) + " failed";
}

/// What every command but check works on: the distribution, the staging folder where the
/// command takes one, and the catalogue with the options' choices applied.
struct TCatalogueInputs {
    std::string Source;
    std::string Destination;
    // Kept with the catalogue so that install records its state through the same store the scan
    // was given.
    TStore Store;
    TPackages Packages;
};

// Makes every check on the folders before the scan, so a mistyped destination is reported at once
// and not after a long search. The error messages quote the folders as the user typed them, not in
// their normalised form. The choices come last, since they need the scanned packages to match
// names against.
TCatalogueInputs LoadCatalogue(const TOptions& Parsed, TCommandLineContext& Context) {
    platform::TFileSystem& Files = Context.Files;
    TCatalogueInputs In{NormalFolderPath(Files, Parsed.Folders[0]),
                        {},
                        TStore(Context.Registry, Context.DecimalSeparator),
                        {}};
    if (!IsDistributionFolder(Files, In.Source)) {
        throw EUsageError("not a distribution folder (no Readme.txt): " + Parsed.Folders[0]);
    }
    // True for install alone, the one command with two folders; for the others Destination stays
    // empty.
    if (Parsed.Folders.size() > 1) {
        In.Destination = NormalFolderPath(Files, Parsed.Folders[1]);
        if (!Files.DirectoryExists(In.Destination)) {
            throw EUsageError("no such folder: " + Parsed.Folders[1]);
        }
        if (StagingInsideDistribution(Files, In.Source, In.Destination)) {
            throw EUsageError("the staging folder may not be the distribution or lie inside it: " +
                              Parsed.Folders[1]);
        }
    }
    {
        // The inner block ends the progress display as soon as the scan is over, before
        // ApplyChoices can fail or the command prints its result.
        const std::unique_ptr<TProgress> Progress =
            ProgressFor(Parsed, Context, LookingForPackagesText);
        ScanPackages(In.Packages, In.Source, Files, In.Store, Progress.get());
    }
    ApplyChoices(Parsed, In.Packages);
    return In;
}

int RunScan(const TOptions& Parsed, TCommandLineContext& Context) {
    const TCatalogueInputs In = LoadCatalogue(Parsed, Context);
    if (Parsed.Json) {
        TJsonWriter Json(Context.Out);
        Json.BeginObject();
        Json.Key("packages");
        WritePackages(Json, In.Packages);
        // Because scan takes no --select or --deselect, both sums are for the selection the scan
        // itself produced.
        Json.Field("selected_bytes", SelectedBytes(In.Packages));
        Json.Field("additional_bytes", AdditionalBytes(In.Packages));
        Json.EndObject();
    } else {
        PrintPackagesText(Context.Out, In.Packages);
    }
    return ExitSuccess;
}

/// Both lists of variables, sorted, for the catalogue as the options left it.
struct TVariableLists {
    Strings Delete, NoArchive;
};

// Both builders return their lists in catalogue or file order; sorting here gives lists and
// install, dry run included, the same order.
TVariableLists BuildLists(const TCatalogueInputs& In, platform::TFileSystem& Files) {
    return {Sorted(BuildDeleteList(In.Packages)),
            Sorted(BuildNoArchiveList(In.Source, In.Packages, Files))};
}

int RunLists(const TOptions& Parsed, TCommandLineContext& Context) {
    const TCatalogueInputs In = LoadCatalogue(Parsed, Context);
    const TVariableLists Lists = BuildLists(In, Context.Files);
    if (Parsed.Json) {
        TJsonWriter Json(Context.Out);
        Json.BeginObject();
        Json.Field("delete", Lists.Delete);
        Json.Field("no_archive", Lists.NoArchive);
        Json.EndObject();
    } else {
        PrintListsText(Context.Out, Lists.Delete, Lists.NoArchive);
    }
    return ExitSuccess;
}

/// What sending gave: the link program's report, or why it did not run.
struct TSendOutcome {
    // Set once the link program was called on to send, whether or not it managed to; Error is then
    // empty. Without a Report, Error holds the reason.
    std::optional<TSendReport> Report;
    std::string Error;
    bool Succeeded() const { return Report && Report->Sent; }
};

/// Passes the link program's output on to stderr line by line, control characters escaped: it
/// names the variables it sends, and their names come from the distribution.
class TLinkOutputRelay {
  public:
    explicit TLinkOutputRelay(std::ostream& Err) : Err_(Err) {}
    // Prints a last line that had no line end. Without this, a closing message from the link
    // program could vanish.
    ~TLinkOutputRelay() {
        if (!Line_.empty()) Err_ << Printable(Line_) << "\n";
    }
    // Not copyable, because the destructors of both copies would print the same unfinished line.
    TLinkOutputRelay(const TLinkOutputRelay&) = delete;
    TLinkOutputRelay& operator=(const TLinkOutputRelay&) = delete;
    // A piece may end in the middle of a line, so text is held back until its LF arrives. "a\r"
    // followed by "\nb" prints "a" at once, and "b" when the relay is destroyed.
    void Pass(std::string_view Piece) {
        for (const char C : Piece) {
            if (C != '\n') {
                Line_ += C;
                continue;
            }
            // Drops the CR of a CR LF line end, which would otherwise be treated as a control
            // character in the text.
            if (!Line_.empty() && Line_.back() == '\r') Line_.pop_back();
            Err_ << Printable(Line_) << "\n";
            Line_.clear();
        }
    }

  private:
    std::ostream& Err_;
    std::string Line_;
};

/// Sends the calculator files of `Folder`; the link program's output goes on to stderr unless
/// the user asked for quiet.
TSendOutcome SendFolder(const TOptions& Parsed, TCommandLineContext& Context, TStore& Store,
                        const std::string& Folder) {
    const TLinkSetup Setup = FindLinkSetup(Parsed, Context, Store);
    // Returned as an outcome rather than thrown, so that install can still report the copies it
    // made and finish its JSON object.
    if (!Setup.Program)
        return {std::nullopt, "no link program found: install TiLP (tilp) to send the files"};
    // Has to outlive the sending, since the callback below refers to it. It is destroyed when this
    // function returns, so any unfinished line is out before the caller prints the outcome.
    TLinkOutputRelay Relay(Context.Err);
    TSendWatch Watch;
    // With --quiet no callback is set; PrintSendOutcome then shows the last lines from the report
    // if sending failed.
    if (!Parsed.Quiet) Watch.Output = [&Relay](std::string_view Piece) { Relay.Pass(Piece); };
    return {SendToCalculator(Context.Files, *Setup.Program, Setup.Choice, Folder, Watch), {}};
}

void WriteSendOutcome(TJsonWriter& Json, const TSendOutcome& Outcome) {
    Json.BeginObject();
    Json.Field("sent", Outcome.Succeeded());
    // These fields describe a run of the link program and are left out when there was none. The
    // "error" below covers both kinds of failure, so a reader of the JSON need only look at "sent"
    // and "error".
    if (Outcome.Report) {
        Json.Field("files", Outcome.Report->Files);
        Json.Field("timed_out", Outcome.Report->TimedOut);
        Json.Field("exit_status", Outcome.Report->ExitStatus);
        Json.Field("output", Outcome.Report->LastLines);
    }
    if (!Outcome.Succeeded())
        Json.Field("error", Outcome.Report ? SendFailureReason(*Outcome.Report) : Outcome.Error);
    Json.EndObject();
}

/// The files sent, or on stderr why they were not (and, when quiet, what the link program said
/// last, which was not passed on as it came).
void PrintSendOutcome(TCommandLineContext& Context, const TOptions& Parsed,
                      const TSendOutcome& Outcome) {
    // Success implies that Report is set, so it can be used here without another test.
    if (Outcome.Succeeded()) {
        if (Parsed.Quiet) return;
        const std::size_t Count = Outcome.Report->Files.size();
        PrintListText(Context.Out, "Sent:", Outcome.Report->Files);
        Context.Out << Count << (Count == 1 ? " file" : " files") << " sent to the calculator\n";
        return;
    }
    Context.Err << "marrowgate: the files could not be sent to the calculator: "
                << Printable(Outcome.Report ? SendFailureReason(*Outcome.Report) : Outcome.Error)
                << "\n";
    if (Parsed.Quiet && Outcome.Report) {
        for (const std::string& Line : Outcome.Report->LastLines)
            Context.Err << Printable(Line) << "\n";
    }
}

// Works on any existing folder: no catalogue is scanned and no "Readme.txt" is asked for. The
// store is opened for the link settings last chosen.
int RunSend(const TOptions& Parsed, TCommandLineContext& Context) {
    const std::string Folder = NormalFolderPath(Context.Files, Parsed.Folders[0]);
    if (!Context.Files.DirectoryExists(Folder))
        throw EUsageError("no such folder: " + Parsed.Folders[0]);
    TStore Store(Context.Registry, Context.DecimalSeparator);
    const TSendOutcome Outcome = SendFolder(Parsed, Context, Store, Folder);
    if (Parsed.Json) {
        TJsonWriter Json(Context.Out);
        WriteSendOutcome(Json, Outcome);
    } else {
        PrintSendOutcome(Context, Parsed, Outcome);
    }
    return Outcome.Succeeded() ? ExitSuccess : ExitSendFailed;
}

int RunInstall(const TOptions& Parsed, TCommandLineContext& Context) {
    TCatalogueInputs In = LoadCatalogue(Parsed, Context);
    // Built before the branch, so that the dry run and the real install show lists made in the
    // same way from the same catalogue.
    const TVariableLists Lists = BuildLists(In, Context.Files);
    if (Parsed.DryRun) {
        PrintPlan(
            Context, Parsed,
            TTransferInputs{In.Source, In.Destination, In.Packages, Lists.Delete, Lists.NoArchive});
        // Leaves before TransferFiles and SendFolder, the two calls that copy or send.
        return ExitSuccess;
    }

    TTransferReport Report;
    std::string Stopped;
    try {
        const std::unique_ptr<TProgress> Progress = ProgressFor(Parsed, Context, CopyingFilesText);
        Report = TransferFiles(In.Packages, In.Source, In.Destination, Parsed.Reinstall,
                               Context.Files, In.Store, Progress.get());
    } catch (const ETransferStopped& Error) {
        Report = Error.Report;
        Stopped = Error.what();
    } catch (const std::exception& Error) {
        Stopped = Error.what();
    }
    // From here on a non-empty Stopped marks a stopped transfer. It holds back the sending and
    // decides the exit status, but what was done is still reported.
    if (!Stopped.empty())
        Context.Err << "marrowgate: the transfer stopped: " << Printable(Stopped) << "\n";
    // What was staged is sent once it is staged and recorded; the output in JSON waits for it.
    std::optional<TSendOutcome> Sent;
    // Called at a different point for each output form. JSON needs the outcome before the object
    // is written; text prints the copy report first, so the user sees it before the link program
    // starts. Failed copies do not prevent sending, but a stop does.
    auto SendStaged = [&] {
        if (Parsed.Send && Stopped.empty())
            Sent = SendFolder(Parsed, Context, In.Store, In.Destination);
    };
    if (Parsed.Json) {
        SendStaged();
        TJsonWriter Json(Context.Out);
        Json.BeginObject();
        Json.Field("copied", Report.Copied);
        Json.Key("failed");
        Json.BeginArray();
        for (const TFailedCopy& F : Report.Failed) {
            Json.BeginObject();
            Json.Field("from", F.From);
            Json.Field("to", F.To);
            Json.Field("reason", F.Reason);
            Json.EndObject();
        }
        Json.EndArray();
        Json.Field("delete", Lists.Delete);
        Json.Field("no_archive", Lists.NoArchive);
        Json.Key("packages");
        WritePackages(Json, In.Packages);  // the transfer changes no package
        // Never appears together with "send", as SendStaged does nothing after a stop.
        if (!Stopped.empty()) Json.Field("error", Stopped);
        if (Sent) {
            Json.Key("send");
            WriteSendOutcome(Json, *Sent);
        }
        Json.EndObject();
    } else {
        // After a stop, what was done all the same, and nothing of what was not; when quiet,
        // only what went wrong.
        if (!Parsed.Quiet) {
            PrintListText(Context.Out, "Deleted:", Report.Deleted);
            PrintListText(Context.Out, "Copied:", Report.Copied);
        }
        // An empty Copied list alone could also mean that every copy failed or that nothing is
        // ticked, so the packages are asked as well before the user is told that all is up to
        // date.
        if (!Parsed.Quiet && Stopped.empty() && Report.Copied.empty() && !Parsed.Reinstall &&
            AllTickedUnchanged(In.Packages)) {
            Context.Out << "Every ticked package is installed and unchanged: nothing to copy "
                           "(--reinstall copies them all again).\n";
        }
        // Printed with --quiet too, unlike the lists above: a file that could not be copied is
        // something that went wrong.
        Strings NotCopied;
        for (const TFailedCopy& F : Report.Failed)
            NotCopied.push_back(F.To + ": " + F.Reason);
        if (!NotCopied.empty()) PrintListText(Context.Out, "Not copied:", NotCopied);
        if (!Parsed.Quiet && Stopped.empty())
            PrintListsText(Context.Out, Lists.Delete, Lists.NoArchive);
        // Shown after a stop as well, where it counts what was done until then.
        if (!Parsed.Quiet) Context.Out << SummaryLine(Report) << "\n";
        SendStaged();
        if (Sent) PrintSendOutcome(Context, Parsed, *Sent);
    }
    // Goes to stderr in both output forms, after the JSON object is complete, and does not affect
    // the exit status.
    if (!Report.StoreNotice.empty())
        Context.Err << "marrowgate: " << Printable(Report.StoreNotice) << "\n";
    // The statuses are tried from the gravest down. An install with one failed copy whose sending
    // failed too returns ExitIncomplete, not ExitSendFailed; the message about the sending has
    // been given by then.
    if (!Stopped.empty()) return ExitFailure;
    // What went wrong first decides: a copy that failed comes before sending.
    if (!Report.Failed.empty()) return ExitIncomplete;
    return Sent && !Sent->Succeeded() ? ExitSendFailed : ExitSuccess;
}

int Run(const TOptions& Parsed, TCommandLineContext& Context) {
    if (Parsed.Command == "scan") return RunScan(Parsed, Context);
    if (Parsed.Command == "lists") return RunLists(Parsed, Context);
    if (Parsed.Command == "install") return RunInstall(Parsed, Context);
    if (Parsed.Command == "send") return RunSend(Parsed, Context);
    // Parse has already refused names that are not in Commands, so what remains here is check.
    return RunCheck(Parsed, Context);
}

}  // namespace

// Usage errors do not come from Parse alone: a missing folder or an unknown package is found while
// the command runs and ends in the same handler with ExitUsage. Exceptions of other kinds than the
// two caught here pass on to the caller.
int RunCommandLine(const Strings& Arguments, TCommandLineContext& Context) {
    try {
        const TOptions Parsed = Parse(Arguments);
        int Status = ExitSuccess;
        if (Parsed.Help) {
            Context.Out << HelpText(Parsed.HelpOn);
        } else if (Parsed.ShowVersion) {
            Context.Out << "marrowgate " << Version << "\n";
        } else {
            Status = Run(Parsed, Context);
        }
        // A closed or full output must not pass for success.
        if (!Context.Out.flush()) {
            Context.Err << "marrowgate: the output could not be written\n";
            return ExitFailure;
        }
        return Status;
    } catch (const EUsageError& Error) {
        Context.Err << "marrowgate: " << Printable(Error.what()) << "\n";
        return ExitUsage;
    } catch (const platform::EMarrowgateError& Error) {
        // The program's own errors (a tree deeper than paths reach, say) are the user's to read.
        Context.Err << "marrowgate: " << Printable(Error.what()) << "\n";
        return ExitFailure;
    }
}

}  // namespace marrowgate
