// A text file shown in the desktop's viewer for it.
#include "forms/OpenDocument.h"

#include <QDesktopServices>
#include <QUrl>

#include "forms/QtGlue.h"

namespace marrowgate {

bool OpenDocument(const std::string& Path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(Path)));
}

}  // namespace marrowgate
