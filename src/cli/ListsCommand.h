// `marrowgate lists`: the variables to delete on the calculator and those not to archive.
#pragma once

#include "cli/Context.h"
#include "cli/Options.h"

namespace marrowgate {

/// Runs the command as `Parsed` asks; returns the exit status.
int RunLists(const TOptions& Parsed, TCommandLineContext& Context);

}  // namespace marrowgate
