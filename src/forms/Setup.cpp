// The entry of marrowgate-setup: the Qt wizard window and its event loop.
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "Version.h"
#include "forms/MainUnit.h"
#include "forms/NewFolderUnit.h"
#include "platform/Locale.h"
#include "wizard/FormDesign.h"

namespace {

const char* const Usage =
    "Usage: marrowgate-setup [--help | --version] [ZIP | FOLDER]\n"
    "\n"
    "The Marrowgate setup wizard for TI-89, TI-92 Plus and Voyage 200 calculator packages.\n"
    "Started in a distribution's folder (one that holds Readme.txt) it opens there; otherwise\n"
    "on the folders of the last install. Given a distribution's zip, it extracts it and opens\n"
    "there. marrowgate(1) does the same from a terminal.\n"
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

/// What the command line holds besides Qt's own options (with one dash or two, a value after
/// them or after "="): the first option neither this program nor Qt knows, and the first file.
struct TArguments {
    std::optional<std::string_view> Unknown;
    std::optional<std::string> File;
};

TArguments ReadArguments(int argc, char** argv) {
    TArguments Read;
    for (int I = 1; I < argc; ++I) {
        std::string_view Argument = argv[I];
        if (!Argument.starts_with('-')) {
            if (!Read.File) Read.File = std::string(Argument);
            continue;
        }
        std::string_view Name = Argument.substr(Argument.starts_with("--") ? 2 : 1);
        const bool Valued = Name.find('=') != std::string_view::npos;
        Name = Name.substr(0, Name.find('='));
        if (Among(Name, QtValueOptions)) {
            if (!Valued) ++I;
            continue;
        }
        if (Among(Name, QtFlagOptions) || Name.starts_with("qmljsdebugger")) continue;
        if (!Read.Unknown) Read.Unknown = Argument;
    }
    return Read;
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
    const TArguments Arguments = ReadArguments(argc, argv);
    if (const auto Unknown = Arguments.Unknown) {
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
    marrowgate::TMachine Machine = marrowgate::ThisMachine(*Files);
    // A zip or folder to open, as the desktop starts the program on one.
    if (Arguments.File) Machine.OpenedFile = Files->ExpandFileName(*Arguments.File);
    marrowgate::TMainForm MainForm(*Files, *Registry, marrowgate::platform::DecimalSeparator(),
                                   std::move(Machine));
    marrowgate::TNewFolderForm NewFolderForm;
    MainForm.SetNewFolderForm(NewFolderForm);

    // The program ends when its main window closes, however it is closed.
    QObject::connect(&MainForm, &QDialog::finished, &Application, &QApplication::quit);
    MainForm.show();
    return QApplication::exec();
}
