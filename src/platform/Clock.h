#pragma once

#include <cstdint>

namespace marrowgate::platform {

/// A moment in UTC: seconds since 1970-01-01 and the nanoseconds past that second.
struct UtcTime {
    std::int64_t Seconds = 0;
    std::int32_t Nanoseconds = 0;
};

/// Seconds to add to UTC to get the local time now, daylight saving included as it applies now.
std::int64_t LocalTimeOffsetNow();

/// The time now, in UTC.
UtcTime UtcNow();

}  // namespace marrowgate::platform
