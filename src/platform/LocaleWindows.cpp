// The user's decimal separator on Windows.
#include "platform/WindowsApi.h"

#include "platform/Locale.h"

namespace marrowgate::platform {

char DecimalSeparator() {
    char Separator[4] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, Separator, sizeof Separator) < 2 ||
        Separator[1] != '\0') {
        return '.';
    }
    return Separator[0];
}

}  // namespace marrowgate::platform
