// The entry of marrowgate-setup: the Qt wizard window and its event loop.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "Version.h"
#include "forms/MainUnit.h"
#include "forms/NewFolderUnit.h"
#include "platform/Locale.h"
#include "wizard/FormDesign.h"

namespace {

const char* const Usage =
    "Usage: marrowgate-setup [--help | --version]\n"
    "\n"
    "The Marrowgate setup wizard for TI-89, TI-92 Plus and Voyage 200 calculator packages.\n"
    "Started in a distribution's folder (one that holds Readme.txt) it opens there; otherwise\n"
    "on the folders of the last install. marrowgate(1) does the same from a terminal.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n";

}  // namespace

int main(int argc, char** argv) {
    // Answered without a window, for package managers, scripts and people asking.
    for (int I = 1; I < argc; ++I) {
        if (std::strcmp(argv[I], "--help") == 0 || std::strcmp(argv[I], "-h") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[I], "--version") == 0) {
            std::printf("marrowgate-setup %s\n", marrowgate::Version);
            return 0;
        }
    }
    QApplication Application(argc, argv);
    // The application is "Setup", but Qt would append a display name to every window title on
    // X11: the desktop learns the name from the menu entry instead, and the error display titles
    // itself.
    QApplication::setApplicationName(QString::fromLatin1(marrowgate::ApplicationTitle));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.brindlewick.Marrowgate"));

    const auto Files = marrowgate::platform::CreateFileSystem();
    const auto Registry = marrowgate::platform::CreateUserRegistry();
    marrowgate::TMainForm MainForm(*Files, *Registry, marrowgate::platform::DecimalSeparator(),
                                   marrowgate::ThisMachine(*Files));
    marrowgate::TNewFolderForm NewFolderForm;
    MainForm.SetNewFolderForm(NewFolderForm);

    // The program ends when its main window closes, however it is closed.
    QObject::connect(&MainForm, &QDialog::finished, &Application, &QApplication::quit);
    MainForm.show();
    return QApplication::exec();
}
