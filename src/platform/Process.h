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
    /// Called about ten times a second while it runs: a window stays painted.
    std::function<void()> Waiting;
};

struct TProgramOutcome {
    /// False when it ran past its time limit and was stopped.
    bool Finished = false;
    /// Its exit status when it finished; a program ended by a signal counts as 128 + signal.
    int ExitStatus = 0;
};

/// Runs `Run.Program` with its standard input at the null device (a program that asks for
/// Enter finds none) and waits until it ends or its time limit passes; then stops it and
/// whatever it started and left running. Throws EInOutError when it cannot be started.
TProgramOutcome RunProgram(const TProgramRun& Run);

}  // namespace marrowgate::platform
