// The entry of marrowgate-setup: the Qt wizard window and its event loop.
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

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

/// Qt's own options, which its application object takes from the command line: those that take
/// the next argument as their value, then those that stand alone.
constexpr std::string_view QtValueOptions[] = {"platform",
                                               "platformpluginpath",
                                               "platformtheme",
                                               "plugin",
                                               "qwindowgeometry",
                                               "geometry",
                                               "qwindowtitle",
                                               "title",
                                               "qwindowicon",
                                               "icon",
                                               "session",
                                               "style",
                                               "stylesheet",
                                               "display",
                                               "name",
                                               "visual",
                                               "ncols"};
constexpr std::string_view QtFlagOptions[] = {"reverse", "widgetcount", "cmap",       "nograb",
                                              "dograb",  "sync",        "testability"};

bool Among(std::string_view Name, const auto& Names) {
    return std::find(std::begin(Names), std::end(Names), Name) != std::end(Names);
}

/// The first argument that is an option neither this program nor Qt knows; nothing when all are
/// known. A Qt option is written with one dash or two, its value after it or after "=".
std::optional<std::string_view> UnknownOption(int argc, char** argv) {
    for (int I = 1; I < argc; ++I) {
        std::string_view Argument = argv[I];
        if (!Argument.starts_with('-')) continue;  // a file to open
        std::string_view Name = Argument.substr(Argument.starts_with("--") ? 2 : 1);
        const bool Valued = Name.find('=') != std::string_view::npos;
        Name = Name.substr(0, Name.find('='));
        if (Among(Name, QtValueOptions)) {
            if (!Valued) ++I;
            continue;
        }
        if (Among(Name, QtFlagOptions) || Name.starts_with("qmljsdebugger")) continue;
        return Argument;
    }
    return std::nullopt;
}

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
    if (const auto Unknown = UnknownOption(argc, argv)) {
        std::fprintf(stderr, "marrowgate-setup: unknown option %.*s\n\n",
                     static_cast<int>(Unknown->size()), Unknown->data());
        std::fputs(Usage, stderr);
        return 2;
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
