// The user's decimal separator on POSIX systems.
#include <langinfo.h>
#include <locale.h>

#include "platform/Locale.h"

namespace marrowgate::platform {

char DecimalSeparator() {
    // A private locale object: the process's own locale may not have been set from the
    // environment, and changing it here would affect everything else.
    locale_t User = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (User == static_cast<locale_t>(0)) return '.';
    const char* Radix = ::nl_langinfo_l(RADIXCHAR, User);
    const char Separator =
        Radix != nullptr && Radix[0] != '\0' && Radix[1] == '\0' ? Radix[0] : '.';
    ::freelocale(User);
    return Separator;
}

}  // namespace marrowgate::platform
