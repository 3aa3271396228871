// Dates and times as people read them, from file times.
#pragma once

#include <cstdint>
#include <string>

#include "platform/FileSystem.h"

namespace marrowgate::platform {

/// A day of the (proleptic Gregorian) calendar.
struct TCivilDate {
    std::int64_t Year;
    int Month;  ///< 1 to 12
    int Day;    ///< 1 to 31
};

/// The date `Days` days after 1970-01-01 (before it, when negative).
TCivilDate CivilDateOf(std::int64_t Days);

/// The days from 1970-01-01 to the date (negative before it): CivilDateOf the other way.
std::int64_t DaysFromCivil(std::int64_t Year, unsigned Month, unsigned Day);

/// The file time of a DOS date and time, taken as the time they write (no zone applied); a month
/// or day outside the calendar, as outside input may have it, counts as the nearest one.
FileTime DosToFileTime(std::uint16_t DosDate, std::uint16_t DosTime);

/// "2027-01-02 13:43:50 +0100": the local date and time of the UTC file time `Utc`, with the
/// offset from UTC in force now.
std::string LocalTimeText(FileTime Utc);

}  // namespace marrowgate::platform
