// `marrowgate log`: the last install's or send's record, and where the log is.
#pragma once

#include "cli/Context.h"
#include "cli/Options.h"

namespace marrowgate {

/// Runs the command as `Parsed` asks; returns the exit status.
int RunLog(const TOptions& Parsed, TCommandLineContext& Context);

}  // namespace marrowgate
