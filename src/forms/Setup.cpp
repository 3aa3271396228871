#include <QApplication>
#include <cstdio>
#include <cstring>

#include "Version.h"
#include "forms/MainUnit.h"
#include "forms/NewFolderUnit.h"
#include "platform/Locale.h"
#include "wizard/FormDesign.h"

int main(int argc, char** argv) {
    // The one option, for package managers and people asking which version they have.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("marrowgate-setup %s\n", marrowgate::Version);
        return 0;
    }
    QApplication Application(argc, argv);
    // The application is "Setup", but Qt would append a display name to every window title on
    // X11: the desktop learns the name from the menu entry instead, and the error display titles
    // itself.
    QApplication::setApplicationName(QString::fromLatin1(marrowgate::ApplicationTitle));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.brindlewick.Marrowgate"));

    const auto Files = marrowgate::platform::CreateFileSystem();
    const auto Registry = marrowgate::platform::CreateUserRegistry();
    marrowgate::TMainForm MainForm(*Files, *Registry, marrowgate::platform::DecimalSeparator());
    marrowgate::TNewFolderForm NewFolderForm;
    MainForm.SetNewFolderForm(NewFolderForm);

    // The program ends when its main window closes, however it is closed.
    QObject::connect(&MainForm, &QDialog::finished, &Application, &QApplication::quit);
    MainForm.show();
    return QApplication::exec();
}
