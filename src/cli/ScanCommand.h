// `marrowgate scan`: the packages of a distribution with their state and sizes.
#pragma once

#include "cli/Context.h"
#include "cli/Options.h"

namespace marrowgate {

/// Runs the command as `Parsed` asks; returns the exit status.
int RunScan(const TOptions& Parsed, TCommandLineContext& Context);

}  // namespace marrowgate
