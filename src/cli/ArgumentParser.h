// Reads the command line into TOptions by the command table.
#pragma once

#include <string>
#include <vector>

#include "cli/Options.h"

namespace marrowgate {

/// The command line `Arguments` (the program name left out), read by the command table: each
/// command takes the options its row names and its number of folders. Throws EUsageError.
TOptions ParseArguments(const std::vector<std::string>& Arguments);

}  // namespace marrowgate
