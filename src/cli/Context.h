// What every command of `marrowgate` works with, and the statuses it ends with.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "link/CableDetection.h"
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
    /// The install log that installs and sends add their record to; none when nothing is logged.
    std::optional<std::string> LogFile;
    /// What the system says of its USB devices; empty where cables are not detected.
    TUsbReader ReadUsb = {};
    /// Where a zip given as SOURCE is extracted; none where the user has no cache folder.
    std::optional<std::string> CacheFolder = std::nullopt;
};

/// Exit statuses of `marrowgate`.
enum : int {
    ExitSuccess = 0,
    ExitFailure = 1,
    ExitUsage = 2,
    ExitIncomplete = 3,
    ExitSendFailed = 4
};

}  // namespace marrowgate
