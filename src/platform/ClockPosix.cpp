#include <time.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace marrowgate::platform {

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

UtcTime UtcNow() {
    struct timespec Now;
    ::clock_gettime(CLOCK_REALTIME, &Now);
    return {Now.tv_sec, static_cast<std::int32_t>(Now.tv_nsec)};
}

}  // namespace marrowgate::platform
