// The commands of `marrowgate`: one row each, from which --help, the parser and the completion
// read.
#include "cli/Commands.h"

#include <algorithm>
#include <iterator>

#include "cli/CablesCommand.h"
#include "cli/CheckCommand.h"
#include "cli/InitCommand.h"
#include "cli/InstallCommand.h"
#include "cli/ListsCommand.h"
#include "cli/LogCommand.h"
#include "cli/PackCommand.h"
#include "cli/ScanCommand.h"
#include "cli/SendCommand.h"

namespace marrowgate {

const TCommand Commands[9] = {
    {"scan", "SOURCE",
     "The packages of SOURCE in catalogue order with their state, size and files, then the bytes "
     "selected and the additional space needed.",
     osModel, 1, RunScan},
    {"lists", "SOURCE",
     "The variables to delete on the calculator and those not to archive, for the stored "
     "selection changed by the options, sorted as the wizard sorts them.",
     osChoices | osModel, 1, RunLists},
    {"install", "SOURCE DESTINATION",
     "Scans SOURCE, applies the options, empties DESTINATION of calculator files, copies the "
     "files of every new or changed selected package into it (every package with --reinstall), "
     "records the folders and install stamps, and prints what was deleted, copied and could not "
     "be, both lists of variables, and a summary line. With --dry-run it prints what it would "
     "delete, copy and record, and changes nothing. With --send it then sends the staged files "
     "to the calculator, as send does.",
     osChoices | osReinstall | osDryRun | osSend | osLink | osVerbose | osModel, 2, RunInstall},
    {"send", "DESTINATION",
     "Sends the calculator files of the staging folder DESTINATION to the calculator with the "
     "link program and prints them. The variables to delete are still to be deleted on the "
     "calculator by hand.",
     osLink | osVerbose | osModel, 1, RunSend},
    {"check", "SOURCE",
     "For authors: finds what would make the wizard fail or surprise users in the distribution "
     "SOURCE (no Readme.txt, empty packages, files it never installs, damaged or misnamed "
     "calculator files, clashing variables, a NoArchive.txt it cannot read, names Windows cannot "
     "hold) and prints each finding with its severity (error, warning, note), kind, path and "
     "meaning.",
     0, 1, RunCheck},
    {"init", "FOLDER",
     "For authors: lays out a distribution around the calculator files at the top of FOLDER (a "
     "build's release folder, a calculator backup): a Readme.txt to fill in, a package for each "
     "--package (one for all the files without it) in Additional Packages or, with --required, "
     "Required Packages, an Index.txt in each and a NoArchive.txt, with CR LF line ends. The "
     "files are copied into their packages (moved with --move); nothing there is overwritten. "
     "Ends with what check says of the result.",
     osLayout, 1, RunInit},
    {"pack", "SOURCE ARCHIVE.zip",
     "For authors: checks the distribution SOURCE and, where check finds no error, zips it into "
     "ARCHIVE.zip for publishing: one top folder named as SOURCE, each file with its own time "
     "(so that an update shows its packages as changed), hidden files, backups and links left "
     "out, and the same tree always the same bytes. With --kit the Windows programs go beside "
     "the distribution. Ends with 1, writing nothing, where check finds an error.",
     osKit, 2, RunPack},
    {"cables", "",
     "What is plugged in by USB (a SilverLink, a TI-89 Titanium, another calculator), whether "
     "you may use it and what to do where you may not, and the cable, port and calculator "
     "sending goes through without --cable. Ends with 0 where a device the send can use is "
     "plugged in, 4 otherwise.",
     osModel, 0, RunCables},
    {"log", "",
     "The record of the last install or send (what was deleted, copied, sent and recorded, what "
     "the link program said, how it ended), and where the log is that keeps it.",
     0, 0, RunLog},
};

const TCommand& CommandNamed(const std::string& Name) {
    const auto Found = std::find_if(std::begin(Commands), std::end(Commands),
                                    [&](const TCommand& C) { return Name == C.Name; });
    if (Found == std::end(Commands)) throw EUsageError("unknown command: " + Name);
    return *Found;
}

}  // namespace marrowgate
