// The `marrowgate` command: its arguments in, an exit status out, and its help.
#include "cli/CommandLine.h"

#include "Version.h"
#include "cli/ArgumentParser.h"
#include "cli/Commands.h"
#include "cli/TextOutput.h"
#include "platform/Errors.h"

namespace marrowgate {

namespace {

const char* const Introduction =
    R"(Usage: marrowgate COMMAND ARGUMENTS [OPTIONS]

Installs calculator packages (TI-89, TI-89 Titanium, TI-92 Plus, Voyage 200) from a
distribution folder into a staging folder, without a window, using the same stored state as the
Setup wizard: both agree on what is installed and for which calculator.

)";

const char* const Folders = R"(
SOURCE is a distribution folder (it holds "Readme.txt"); DESTINATION an existing folder
outside its package trees. Without options the selection is what the wizard would offer: new
and installed packages ticked, packages declined last time unticked. NAME is a package name as
scan prints it, with group folders joined by "/" or "\" (Group/Package). A package's files are
those of the calculator (--model): *.89? for a TI-89 or Titanium, *.9x? for a TI-92 Plus,
*.v2? for a Voyage 200 and *.9x? where it has no *.v2? of a variable. Without --model it is
the calculator last installed for where the distribution has its files, else a TI-89.

Options:
)";

const char* const Closing = R"(  --json            print one JSON object instead of text
  --quiet, -q       no progress, and of an install's report only what went wrong
  --help            show this text; help COMMAND shows one command's
  --version         show the version

Progress goes to stderr while it is a terminal, and never elsewhere.

Sending runs the link program TiLP ("tilp" on the PATH) and keeps what it says in a log
beside the store; --verbose passes it on to stderr as well. The cable, port and calculator are
the options', else those last chosen in the Setup wizard, else those TiLP has saved, else
SilverLink on port 1 and a TI-89. Without --cable, the one SilverLink or TI-89 Titanium plugged
in by USB is used where that choice names no device plugged in. A send through a USB cable that
cannot work (nothing plugged in, a device you may not use, another calculator) is refused before
anything is done, with why and what to do (see cables).

Exit status: 0 on success, 1 when the transfer stopped on an error, check found an error or
the output could not be written (the reason on stderr), 2 for a usage error, 3 when the
install completed but some files could not be copied (listed with the reason; their packages
are offered again next time), 4 when files could not be sent to the calculator (what was
copied stands; what was not sent is not recorded as installed) or were refused, and when
cables finds no device the send can use.
)";

/// `Text` wrapped to lines of at most `Width` columns, each begun with `Indent`.
std::string Wrapped(const std::string& Text, const std::string& Indent, std::size_t Width = 96) {
    std::string Result, Line = Indent;
    for (std::size_t Start = 0; Start < Text.size();) {
        std::size_t End = Text.find(' ', Start);
        if (End == std::string::npos) End = Text.size();
        const std::string Word = Text.substr(Start, End - Start);
        if (Line.size() > Indent.size() && Line.size() + 1 + Word.size() > Width) {
            Result += Line + "\n";
            Line = Indent;
        }
        Line += (Line.size() > Indent.size() ? " " : "") + Word;
        Start = End + 1;
    }
    return Result + Line + "\n";
}

/// "  install SOURCE DESTINATION [--reinstall] ...": a command and the options it takes.
std::string Synopsis(const TCommand& Command) {
    std::string Text = Command.Name;
    if (*Command.Arguments != '\0') Text += std::string(" ") + Command.Arguments;
    for (const TOptionHelp& Option : OptionHelp) {
        if ((Command.Options & Option.Set) == 0) continue;
        Text += std::string(" [") + Option.Spelling;
        if (Option.Value != nullptr) Text += std::string(" ") + Option.Value;
        Text += Option.Set == osChoices ? "]..." : "]";
    }
    return Wrapped(Text + " [--json] [--quiet]", "  ");
}

/// The help of every command, or of the one named `Command` with only its options.
std::string HelpText(const std::string& Command) {
    // One line names every command, for people and for the completion to read.
    std::string Text = std::string(Introduction) + "Commands:";
    for (const TCommand& Shape : Commands)
        Text += std::string(" ") + Shape.Name;
    Text += "\n\n";
    std::uint32_t Options = 0;
    for (const TCommand& Shape : Commands) {
        if (!Command.empty() && Command != Shape.Name) continue;
        Text += Synopsis(Shape) + Wrapped(Shape.Description, "      ");
        Options |= Shape.Options;
    }
    Text += Folders;
    for (const TOptionHelp& Option : OptionHelp) {
        if ((Options & Option.Set) == 0) continue;
        std::string Head = std::string("  ") + Option.Spelling;
        if (Option.Value != nullptr) Head += std::string(" ") + Option.Value;
        Head.resize(std::max<std::size_t>(Head.size() + 1, 20), ' ');
        const std::string Meaning = Wrapped(Option.Meaning, std::string(20, ' '));
        Text += Head + Meaning.substr(std::min(Head.size(), std::size_t(20)));
    }
    return Text + Closing;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& Arguments, TCommandLineContext& Context) {
    try {
        const TOptions Parsed = ParseArguments(Arguments);
        int Status = ExitSuccess;
        if (Parsed.Help) {
            Context.Out << HelpText(Parsed.HelpOn);
        } else if (Parsed.ShowVersion) {
            Context.Out << "marrowgate " << Version << "\n";
        } else {
            Status = CommandNamed(Parsed.Command).Run(Parsed, Context);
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
