// File times in local time and as DOS dates, on Windows.
#include "platform/WindowsApi.h"

#include "platform/Clock.h"

namespace marrowgate::platform {

namespace {

FILETIME Split(FileTime Time) {
    FILETIME Result;
    Result.dwLowDateTime = static_cast<DWORD>(Time & 0xffffffffu);
    Result.dwHighDateTime = static_cast<DWORD>(Time >> 32);
    return Result;
}

FileTime Join(const FILETIME& Time) {
    // Widened before the shift, since shifting a 32-bit DWORD by 32 is undefined.
    return (static_cast<FileTime>(Time.dwHighDateTime) << 32) | Time.dwLowDateTime;
}

}  // namespace

FileTime FileTimeToLocal(FileTime Utc) {
    const FILETIME In = Split(Utc);
    FILETIME Out;
    // A time the system cannot convert comes back unchanged, still in UTC.
    return FileTimeToLocalFileTime(&In, &Out) ? Join(Out) : Utc;
}

bool FileTimeToDos(FileTime Local, std::uint16_t& DosDate, std::uint16_t& DosTime) {
    const FILETIME In = Split(Local);
    // Filled in place of the caller's variables, which so keep their values on failure.
    WORD Date = 0, Time = 0;
    if (!FileTimeToDosDateTime(&In, &Date, &Time)) return false;
    DosDate = Date;
    DosTime = Time;
    return true;
}

FileTime UtcFileTimeNow() {
    FILETIME Utc;
    GetSystemTimeAsFileTime(&Utc);
    return Join(Utc);
}

FileTime LocalFileTimeNow() {
    return FileTimeToLocal(UtcFileTimeNow());
}

}  // namespace marrowgate::platform
