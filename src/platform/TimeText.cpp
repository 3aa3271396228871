// Dates and times as people read them, from file times.
#include "platform/TimeText.h"

#include <algorithm>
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

std::int64_t DaysFromCivil(std::int64_t Year, unsigned Month, unsigned Day) {
    Year -= Month <= 2;
    const std::int64_t Era = (Year >= 0 ? Year : Year - 399) / 400;
    const auto YearOfEra = static_cast<unsigned>(Year - Era * 400);
    const unsigned DayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
    const unsigned DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
    return Era * 146097 + static_cast<std::int64_t>(DayOfEra) - 719468;
}

FileTime DosToFileTime(std::uint16_t DosDate, std::uint16_t DosTime) {
    const unsigned Month = std::clamp((DosDate >> 5) & 0x0Fu, 1u, 12u);
    const unsigned Day = std::clamp(DosDate & 0x1Fu, 1u, 31u);
    return FileTimeFromUnix(DaysFromCivil(1980 + (DosDate >> 9), Month, Day) * 86400 +
                            (DosTime >> 11) * 3600 + ((DosTime >> 5) & 0x3F) * 60 +
                            (DosTime & 0x1F) * 2);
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
