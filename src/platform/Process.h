#pragma once

#include <string>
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

}  // namespace marrowgate::platform
