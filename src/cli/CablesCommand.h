// `marrowgate cables`: what is plugged in, what sending would go through, and what stands in
// the way.
#pragma once

#include "cli/Context.h"
#include "cli/Options.h"

namespace marrowgate {

/// Runs the command as `Parsed` asks; returns the exit status: 0 where a device the send can
/// use is plugged in, ExitSendFailed otherwise.
int RunCables(const TOptions& Parsed, TCommandLineContext& Context);

}  // namespace marrowgate
