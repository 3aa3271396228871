#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Clock.h"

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
    // Civil date of a day count since 1970-01-01 (proleptic Gregorian calendar).
    const std::int64_t Shifted = Days + 719468;
    const std::int64_t Era = (Shifted >= 0 ? Shifted : Shifted - 146096) / 146097;
    const std::int64_t DayOfEra = Shifted - Era * 146097;
    const std::int64_t YearOfEra =
        (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
    const std::int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
    const std::int64_t MonthIndex = (5 * DayOfYear + 2) / 153;
    const std::int64_t Day = DayOfYear - (153 * MonthIndex + 2) / 5 + 1;
    const std::int64_t Month = MonthIndex < 10 ? MonthIndex + 3 : MonthIndex - 9;
    const std::int64_t Year = YearOfEra + Era * 400 + (Month <= 2);
    if (Year < 1980 || Year > 2107) return false;
    DosDate = static_cast<std::uint16_t>(((Year - 1980) << 9) | (Month << 5) | Day);
    DosTime = static_cast<std::uint16_t>(((TimeOfDay / 3600) << 11) | ((TimeOfDay / 60 % 60) << 5) |
                                         (TimeOfDay % 60 / 2));
    return true;
}

FileTime LocalFileTimeNow() {
    struct timespec Now;
    ::clock_gettime(CLOCK_REALTIME, &Now);
    return FileTimeToLocal(FileTimeFromUnix(Now.tv_sec, Now.tv_nsec));
}

}  // namespace marrowgate::platform
