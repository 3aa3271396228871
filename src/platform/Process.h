// Other programs run and waited for, and this program's own arguments and console.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marrowgate::platform {

/// The program's arguments, its name left out, as UTF-8 text: on Windows read from the wide
/// command line (`argv` holds them in the user's code page, where a name outside it is lost),
/// elsewhere `argv` as it is.
std::vector<std::string> ProgramArguments(int Count, char** Arguments);

/// Whether the program's standard error is a terminal (a console), where progress may be shown.
bool StandardErrorIsTerminal();

/// Makes a console the program writes to show its UTF-8 text as such (on Windows a console
/// shows the user's code page otherwise); nothing where there is no such console.
void UseUtf8Console();

/// The environment variable `Name` as UTF-8 text; nothing where it is not set.
std::optional<std::string> EnvironmentVariable(const std::string& Name);

/// Another program to run and wait for.
struct TProgramRun {
    /// The program's full path.
    std::string Program;
    /// Its arguments, each passed whole: no shell sees them.
    std::vector<std::string> Arguments;
    /// How long it may run before it is stopped.
    std::chrono::milliseconds TimeLimit{60000};
    /// Called with each piece of its output (standard output and error as one stream), as it
    /// comes.
    std::function<void(std::string_view)> Output;
    /// Called about ten times a second while it runs (a window stays painted); when it returns
    /// false, the program is stopped.
    std::function<bool()> GoOn;
    /// The folder it runs in; empty for this program's own.
    std::string WorkingFolder;
};

/// How a run ended.
enum TProgramEnd {
    peExited,      ///< it ended by itself
    peTimedOut,    ///< it ran past its time limit and was stopped
    peStopped,     ///< the caller stopped it (GoOn returned false)
    peNotStarted,  ///< it could not be started
};

struct TProgramOutcome {
    TProgramEnd End = peNotStarted;
    /// Its exit status when it exited; a program ended by a signal counts as 128 + signal.
    int ExitStatus = 0;
    /// Why it could not be started, in the system's words, when it could not.
    std::string StartError;
};

/// Runs `Run.Program` with its standard input at the null device (a program that asks for
/// Enter finds none) and waits until it ends, its time limit passes or the caller stops it;
/// then stops it and whatever it started and left running. Should this program be asked to end
/// meanwhile (an interrupt, a terminal closed, a termination request), it stops the program and
/// all it started first, and then ends as it was asked to; should it end without being asked
/// (killed, crashed), the program and all it started end with it (on POSIX systems a watcher
/// process leads their group, on Windows a job holds them). Never throws for the program: a
/// program that cannot be started is an outcome like any other.
TProgramOutcome RunProgram(const TProgramRun& Run);

/// How a program working in `Folder` is given the file `Name` of that folder so that it opens
/// that very file, whatever the name holds (a leading "-", a device's name on Windows, letters
/// outside the code page): nothing where the system offers no such way.
std::optional<std::string> FileArgument(const std::string& Folder, const std::string& Name);

/// `Folder` as a program's working folder (on Windows its short form where the long one cannot
/// be one); nothing where it cannot be one.
std::optional<std::string> WorkingFolderPath(const std::string& Folder);

}  // namespace marrowgate::platform
