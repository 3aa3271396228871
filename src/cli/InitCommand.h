// `marrowgate init`: a distribution laid out around a folder of calculator files.
#pragma once

#include "cli/Context.h"
#include "cli/Options.h"

namespace marrowgate {

/// Runs the command as `Parsed` asks; returns the exit status.
int RunInit(const TOptions& Parsed, TCommandLineContext& Context);

}  // namespace marrowgate
