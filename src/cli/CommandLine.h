// The `marrowgate` command: its arguments in, an exit status out.
#pragma once

#include <string>
#include <vector>

#include "cli/Context.h"

namespace marrowgate {

/// Runs `marrowgate` with `Arguments` (the program name left out) over the same store as the
/// wizard, and returns the exit status. A usage error is one line on Err (ExitUsage), as is any
/// other error of the program's own (ExitFailure); output that could not be written is a
/// failure too. Each command says what its other statuses mean (`--help`). Control characters
/// from names and files are shown escaped in text.
int RunCommandLine(const std::vector<std::string>& Arguments, TCommandLineContext& Context);

}  // namespace marrowgate
