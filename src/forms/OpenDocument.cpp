#include "forms/OpenDocument.h"

#ifdef _WIN32
#include <shellapi.h>
#include <windows.h>
#else
#include <QDesktopServices>
#include <QUrl>

#include "forms/QtGlue.h"
#endif

namespace marrowgate {

bool OpenDocument(const std::string& Path) {
#ifdef _WIN32
    const std::string Argument = "\"" + Path + "\"";
    const HINSTANCE Result =
        ShellExecuteA(nullptr, nullptr, "Notepad.exe", Argument.c_str(), nullptr, SW_SHOWMAXIMIZED);
    return reinterpret_cast<INT_PTR>(Result) > 32;
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(Path)));
#endif
}

}  // namespace marrowgate
