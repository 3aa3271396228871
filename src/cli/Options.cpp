// The options a command takes, as --help lists them, and the package choices they make.
#include "cli/Options.h"

#include <algorithm>

namespace marrowgate {

const TOptionHelp OptionHelp[13] = {
    {"--select", "NAME", osChoices, "tick the package NAME (may be repeated)"},
    {"--deselect", "NAME", osChoices, "untick the package NAME (may be repeated)"},
    {"--reinstall", nullptr, osReinstall, "copy the files of every package, ticked or not"},
    {"--dry-run", nullptr, osDryRun, "show what install would do, and do nothing"},
    {"--send", nullptr, osSend, "after install, send the staged files to the calculator"},
    {"--cable", "NAME", osLink,
     "the link cable to send through: SilverLink, DirectLink, BlackLink, GrayLink, Parallel or "
     "TiEmu"},
    {"--port", "N", osLink, "the cable's port, 1 to 4"},
    {"--model", "MODEL", osModel,
     "the calculator, whose files are read and sent: ti89 (TI-89), ti89t (TI-89 Titanium), "
     "ti92+ (TI-92 Plus) or v200 (Voyage 200); the one last installed for by default"},
    {"--verbose", nullptr, osVerbose, "pass on everything the link program says while it sends"},
    {"--kit", "FOLDER", osKit,
     "put the Windows programs of FOLDER (Setup.exe and marrowgate.exe) beside the distribution"},
    {"--package", "NAME[=PATTERN]", osLayout,
     "a package for the calculator files matching PATTERN (NAME.* where none is given); may be "
     "repeated, Group/Name for a package in a group; one package for all files without it"},
    {"--required", "NAME", osLayout, "put the package NAME in Required Packages (may be repeated)"},
    {"--move", nullptr, osLayout, "move the files into their packages instead of copying them"},
};

void ApplyChoices(const TOptions& Parsed, TPackages& Packages) {
    for (auto [Name, Selected] : Parsed.Choices) {
        // "/" joins group folders too: a backslash is a trap in a shell.
        std::replace(Name.begin(), Name.end(), '/', '\\');
        bool Found = false;
        for (auto& P : Packages) {
            if (std::string_view(P->Name) == Name) {
                P->Selected = Selected;
                Found = true;
            }
        }
        if (!Found) throw EUsageError("unknown package: " + Name);
    }
}

}  // namespace marrowgate
