// `marrowgate check`: checks a distribution for what would make the wizard fail or surprise users.
#pragma once

#include "cli/Context.h"
#include "cli/Options.h"

namespace marrowgate {

/// Runs the command as `Parsed` asks; returns the exit status.
int RunCheck(const TOptions& Parsed, TCommandLineContext& Context);

}  // namespace marrowgate
