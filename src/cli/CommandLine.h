#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Registry.h"

namespace marrowgate {

/// What the command line works with: the machine's services and its two output streams.
struct TCommandLineContext {
    platform::TFileSystem& Files;
    platform::TRegistry& Registry;
    char DecimalSeparator;
    std::ostream& Out;
    std::ostream& Err;
    /// Err is a terminal: progress may be shown there.
    bool ErrIsTerminal = false;
    /// Where sending keeps what the link program says (made anew each time); nowhere when
    /// nothing.
    std::optional<std::string> SendLogFile;
};

/// Exit statuses of `marrowgate`.
enum : int {
    ExitSuccess = 0,
    ExitFailure = 1,
    ExitUsage = 2,
    ExitIncomplete = 3,
    ExitSendFailed = 4
};

/// Runs `marrowgate` with `Arguments` (the program name left out): scan, lists, install, send or
/// check,
/// over the same store as the wizard. Returns the exit status; a usage error is one line on
/// Err, as is any other error of the program's own (ExitFailure), a transfer that stopped on an
/// error is its text on Err, an install that could not copy
/// every file lists those files and exits with ExitIncomplete, files that could not be sent to
/// the calculator exit with ExitSendFailed, output that could not be
/// written is a failure. Control characters from names and files are shown escaped in text.
int RunCommandLine(const std::vector<std::string>& Arguments, TCommandLineContext& Context);

}  // namespace marrowgate
