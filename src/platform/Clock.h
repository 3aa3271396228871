// File times in local time and as DOS dates.
#pragma once

#include <cstdint>

#include "platform/FileSystem.h"

namespace marrowgate::platform {

/// A UTC file time in local time, by the offset from UTC in force now, daylight saving included
/// as it applies now whatever the season of the file time (as FileTimeToLocalFileTime does).
FileTime FileTimeToLocal(FileTime Utc);

/// A local file time as a DOS date and time (seconds cut down to an even number). Returns
/// false when the date does not fit one (before 1980, or after 2107).
bool FileTimeToDos(FileTime Local, std::uint16_t& DosDate, std::uint16_t& DosTime);

/// The time now, as a UTC file time.
FileTime UtcFileTimeNow();

/// The local time now, as a file time.
FileTime LocalFileTimeNow();

}  // namespace marrowgate::platform
