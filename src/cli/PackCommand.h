// `marrowgate pack`: a distribution checked and zipped for publishing.
#pragma once

#include "cli/Context.h"
#include "cli/Options.h"

namespace marrowgate {

/// Runs the command as `Parsed` asks; returns the exit status.
int RunPack(const TOptions& Parsed, TCommandLineContext& Context);

}  // namespace marrowgate
