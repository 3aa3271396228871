#pragma once

#include <cstdint>

namespace marrowgate::platform {

/// A local calendar date and time of day.
struct LocalDateTime {
    int Year = 0, Month = 0, Day = 0;
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

/// Seconds to add to UTC to get the local time now, daylight saving included as it applies now.
std::int64_t LocalTimeOffsetNow();

/// The local date and time now.
LocalDateTime LocalNow();

}  // namespace marrowgate::platform
