#include <time.h>

#include "platform/Clock.h"

namespace marrowgate::platform {

std::int64_t LocalTimeOffsetNow() {
    const time_t Now = ::time(nullptr);
    struct tm Local;
    ::localtime_r(&Now, &Local);
    return Local.tm_gmtoff;
}

LocalDateTime LocalNow() {
    struct timespec Now;
    ::clock_gettime(CLOCK_REALTIME, &Now);
    struct tm Local;
    ::localtime_r(&Now.tv_sec, &Local);
    return {Local.tm_year + 1900,
            Local.tm_mon + 1,
            Local.tm_mday,
            Local.tm_hour,
            Local.tm_min,
            Local.tm_sec,
            static_cast<int>(Now.tv_nsec / 1000000)};
}

}  // namespace marrowgate::platform
