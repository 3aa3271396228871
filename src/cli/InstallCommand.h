// `marrowgate install`: installs a distribution into a staging folder, and sends it when asked.
#pragma once

#include "cli/Context.h"
#include "cli/Options.h"

namespace marrowgate {

/// Runs the command as `Parsed` asks; returns the exit status.
int RunInstall(const TOptions& Parsed, TCommandLineContext& Context);

}  // namespace marrowgate
