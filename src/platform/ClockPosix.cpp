// File times in local time and as DOS dates, on POSIX systems.
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "platform/TimeText.h"

namespace marrowgate::platform {

namespace {

/// Seconds to add to UTC to get the local time now.
std::int64_t LocalTimeOffsetNow() {
    // A scan converts every file's time: look the offset up once a second (or when the zone
    // setting changes), not once a file.
    thread_local time_t CachedSecond = -1;
    thread_local std::string CachedZone;
    thread_local std::int64_t CachedOffset = 0;
    const time_t Now = ::time(nullptr);
    const char* Zone = std::getenv("TZ");
    const std::string_view ZoneNow = Zone != nullptr ? Zone : "";
    if (Now != CachedSecond || ZoneNow != CachedZone) {
        struct tm Local;
        ::localtime_r(&Now, &Local);
        CachedOffset = Local.tm_gmtoff;
        CachedSecond = Now;
        CachedZone = ZoneNow;
    }
    return CachedOffset;
}

}  // namespace

FileTime FileTimeToLocal(FileTime Utc) {
    // Clamped at the ends of what a file time holds, rather than wrapping round.
    const std::int64_t Offset = LocalTimeOffsetNow() * FileTimeTicksPerSecond;
    const auto Shift = static_cast<FileTime>(Offset < 0 ? -Offset : Offset);
    if (Offset < 0) return Utc > Shift ? Utc - Shift : 0;
    return Utc < UINT64_MAX - Shift ? Utc + Shift : UINT64_MAX;
}

bool FileTimeToDos(FileTime Local, std::uint16_t& DosDate, std::uint16_t& DosTime) {
    const std::int64_t Seconds = UnixSecondsOf(Local);
    const std::int64_t Days = Seconds >= 0 ? Seconds / 86400 : (Seconds - 86399) / 86400;
    const std::int64_t TimeOfDay = Seconds - Days * 86400;
    const TCivilDate Date = CivilDateOf(Days);
    const std::int64_t Year = Date.Year;
    if (Year < 1980 || Year > 2107) return false;
    DosDate = static_cast<std::uint16_t>(((Year - 1980) << 9) | (Date.Month << 5) | Date.Day);
    DosTime = static_cast<std::uint16_t>(((TimeOfDay / 3600) << 11) | ((TimeOfDay / 60 % 60) << 5) |
                                         (TimeOfDay % 60 / 2));
    return true;
}

FileTime UtcFileTimeNow() {
    struct timespec Now;
    ::clock_gettime(CLOCK_REALTIME, &Now);
    return FileTimeFromUnix(Now.tv_sec, Now.tv_nsec);
}

FileTime LocalFileTimeNow() {
    return FileTimeToLocal(UtcFileTimeNow());
}

}  // namespace marrowgate::platform
