// The commands of `marrowgate`: one row each, from which --help, the parser and the completion
// read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cli/Context.h"
#include "cli/Options.h"

namespace marrowgate {

/// One command of `marrowgate`: its name, its arguments and what it does as `--help` shows
/// them, the options it takes, how many folders it needs, and the function that runs it and
/// returns the exit status.
struct TCommand {
    const char* Name;
    const char* Arguments;
    const char* Description;
    std::uint32_t Options;
    std::size_t Folders;
    int (*Run)(const TOptions& Parsed, TCommandLineContext& Context);
};

/// The commands, in the order `--help` lists them.
extern const TCommand Commands[9];

/// The command named `Name`; throws EUsageError when there is none.
const TCommand& CommandNamed(const std::string& Name);

}  // namespace marrowgate
