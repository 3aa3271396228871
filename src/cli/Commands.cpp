// The commands of `marrowgate`: one row each, from which --help, the parser and the completion
// read.
#include "cli/Commands.h"

#include <algorithm>
#include <iterator>

#include "cli/CablesCommand.h"
#include "cli/CheckCommand.h"
#include "cli/InstallCommand.h"
#include "cli/ListsCommand.h"
#include "cli/LogCommand.h"
#include "cli/ScanCommand.h"
#include "cli/SendCommand.h"

namespace marrowgate {

const TCommand Commands[7] = {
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
