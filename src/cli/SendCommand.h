// `marrowgate send`: sends the calculator files of a staging folder.
#pragma once

#include "cli/Context.h"
#include "cli/Options.h"

namespace marrowgate {

/// Runs the command as `Parsed` asks; returns the exit status.
int RunSend(const TOptions& Parsed, TCommandLineContext& Context);

}  // namespace marrowgate
