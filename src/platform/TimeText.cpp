// Dates and times as people read them, from file times.
#include "platform/TimeText.h"

#include <cstdio>

#include "platform/Clock.h"

namespace marrowgate::platform {

TCivilDate CivilDateOf(std::int64_t Days) {
    const std::int64_t Shifted = Days + 719468;
    const std::int64_t Era = (Shifted >= 0 ? Shifted : Shifted - 146096) / 146097;
    const std::int64_t DayOfEra = Shifted - Era * 146097;
    const std::int64_t YearOfEra =
        (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
    const std::int64_t DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
    const std::int64_t MonthIndex = (5 * DayOfYear + 2) / 153;
    const auto Day = static_cast<int>(DayOfYear - (153 * MonthIndex + 2) / 5 + 1);
    const auto Month = static_cast<int>(MonthIndex < 10 ? MonthIndex + 3 : MonthIndex - 9);
    return {YearOfEra + Era * 400 + (Month <= 2), Month, Day};
}

std::string LocalTimeText(FileTime Utc) {
    const FileTime Local = FileTimeToLocal(Utc);
    const std::int64_t Seconds = UnixSecondsOf(Local);
    const std::int64_t Days = Seconds >= 0 ? Seconds / 86400 : (Seconds - 86399) / 86400;
    const std::int64_t TimeOfDay = Seconds - Days * 86400;
    const std::int64_t Offset = (static_cast<std::int64_t>(Local / FileTimeTicksPerSecond) -
                                 static_cast<std::int64_t>(Utc / FileTimeTicksPerSecond)) /
                                60;
    const std::int64_t Minutes = Offset < 0 ? -Offset : Offset;
    const TCivilDate Date = CivilDateOf(Days);
    char Text[64];
    std::snprintf(Text, sizeof Text, "%04lld-%02d-%02d %02lld:%02lld:%02lld %c%02lld%02lld",
                  static_cast<long long>(Date.Year), Date.Month, Date.Day,
                  static_cast<long long>(TimeOfDay / 3600),
                  static_cast<long long>(TimeOfDay / 60 % 60),
                  static_cast<long long>(TimeOfDay % 60), Offset < 0 ? '-' : '+',
                  static_cast<long long>(Minutes / 60), static_cast<long long>(Minutes % 60));
    return Text;
}

}  // namespace marrowgate::platform
