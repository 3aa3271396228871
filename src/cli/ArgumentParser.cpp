// Reads the command line into TOptions by the command table.
#include "cli/ArgumentParser.h"

#include <algorithm>

#include "cli/Commands.h"
#include "link/LinkChoice.h"

namespace marrowgate {

namespace {

/// The option `Spelling` if the command takes it.
const TOptionHelp* OptionOf(const TCommand& Command, const std::string& Spelling) {
    for (const TOptionHelp& Option : OptionHelp) {
        if (Spelling == Option.Spelling && (Command.Options & Option.Set) != 0) return &Option;
    }
    return nullptr;
}

/// Takes the value of --cable or --port, as the link program spells it.
void ParseLinkOption(const std::string& Option, const std::string& Value, TOptions& Parsed) {
    if (Option == "--cable") {
        Parsed.Cable = KnownCable(Value);
        if (!Parsed.Cable) {
            std::string Known;
            for (const char* Cable : LinkCables)
                Known += std::string(Known.empty() ? "" : ", ") + Cable;
            throw EUsageError("unknown cable: " + Value + " (known: " + Known + ")");
        }
    } else {
        if (Value.size() != 1 || !PortNumber(Value))
            throw EUsageError("--port takes 1 to " + std::to_string(LinkPortCount) + ": " + Value);
        Parsed.Port = PortNumber(Value);
    }
}

/// Takes the value of --model.
void ParseModel(const std::string& Value, TOptions& Parsed) {
    Parsed.Model = ModelNamed(Value);
    if (Parsed.Model) return;
    std::string Known;
    for (const TModelNames& Model : ModelTable)
        Known += std::string(Known.empty() ? "" : ", ") + Model.Name;
    throw EUsageError("unknown model: " + Value + " (known: " + Known + ")");
}

/// Takes the option `Argument` (with `Value` after "=", if it had one) of `Command`; the value
/// may be the next argument. False when the command takes no such option.
bool TakeOption(const TCommand& Command, const std::vector<std::string>& Arguments, std::size_t& I,
                const std::string& Argument, std::optional<std::string> Value, TOptions& Parsed) {
    const TOptionHelp* Option = OptionOf(Command, Argument);
    if (Option == nullptr || (Option->Value == nullptr && Value)) return false;
    if (Option->Value != nullptr && !Value) {
        if (I + 1 >= Arguments.size())
            throw EUsageError(
                Argument + (Option->Set == osChoices ? " needs a package name" : " needs a value"));
        Value = Arguments[++I];
    }
    switch (Option->Set) {
        case osChoices:
            Parsed.Choices.emplace_back(*Value, Argument == "--select");
            break;
        case osLink:
            ParseLinkOption(Argument, *Value, Parsed);
            break;
        case osReinstall:
            Parsed.Reinstall = true;
            break;
        case osDryRun:
            Parsed.DryRun = true;
            break;
        case osSend:
            Parsed.Send = true;
            break;
        case osVerbose:
            Parsed.Verbose = true;
            break;
        case osModel:
            ParseModel(*Value, Parsed);
            break;
        case osKit:
            Parsed.Kit = *Value;
            break;
        case osLayout:
            if (Argument == "--move") {
                Parsed.Move = true;
            } else if (Argument == "--required") {
                Parsed.Required.push_back(*Value);
            } else {
                const std::size_t Equals = Value->find('=');
                const std::string Name = Value->substr(0, Equals);
                Parsed.Groups.emplace_back(
                    Name, Equals == std::string::npos ? Name + ".*" : Value->substr(Equals + 1));
            }
            break;
    }
    return true;
}

bool Has(const std::vector<std::string>& Arguments, const char* Word) {
    return std::find(Arguments.begin(), Arguments.end(), Word) != Arguments.end();
}

}  // namespace

TOptions ParseArguments(const std::vector<std::string>& Arguments) {
    TOptions Parsed;
    if (Has(Arguments, "--help") || Has(Arguments, "-h")) {
        Parsed.Help = true;
        return Parsed;
    }
    if (Has(Arguments, "--version")) {
        Parsed.ShowVersion = true;
        return Parsed;
    }
    if (Arguments.empty()) throw EUsageError("missing command (try --help)");
    if (Arguments[0] == "help") {
        if (Arguments.size() > 2) throw EUsageError("help takes one command at most");
        Parsed.Help = true;
        if (Arguments.size() == 2) Parsed.HelpOn = CommandNamed(Arguments[1]).Name;
        return Parsed;
    }
    const TCommand& Command = CommandNamed(Arguments[0]);
    Parsed.Command = Command.Name;

    for (std::size_t I = 1; I < Arguments.size(); ++I) {
        std::string Argument = Arguments[I];
        std::optional<std::string> Value;
        if (Argument.starts_with("--") && Argument.find('=') != std::string::npos) {
            Value = Argument.substr(Argument.find('=') + 1);
            Argument.erase(Argument.find('='));
        }
        if (TakeOption(Command, Arguments, I, Argument, Value, Parsed)) continue;
        if (Argument == "--json" && !Value) {
            Parsed.Json = true;
        } else if ((Argument == "--quiet" || Argument == "-q") && !Value) {
            Parsed.Quiet = true;
        } else if (Argument.size() > 1 && Argument[0] == '-') {
            throw EUsageError("unknown option for " + Parsed.Command + ": " + Arguments[I]);
        } else {
            Parsed.Folders.push_back(Argument);
        }
    }
    if (Parsed.Folders.size() < Command.Folders) {
        throw EUsageError("missing argument: " + Parsed.Command + " needs " + Command.Arguments);
    }
    if (Parsed.Folders.size() > Command.Folders) {
        throw EUsageError("unexpected argument: " + Parsed.Folders[Command.Folders]);
    }
    if ((Command.Options & osSend) != 0 && !Parsed.Send &&
        (Parsed.Cable || Parsed.Port || Parsed.Verbose))
        throw EUsageError("--cable, --port and --verbose go with --send");
    // An empty path would mean the current folder, whose calculator files an install deletes.
    for (const std::string& Folder : Parsed.Folders) {
        if (Folder.empty())
            throw EUsageError("an empty path names no folder (write . for this one)");
    }
    return Parsed;
}

}  // namespace marrowgate
