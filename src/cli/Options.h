// The options a command may take, and what the command line asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/CalculatorModel.h"
#include "catalogue/Package.h"

namespace marrowgate {

/// A mistake in the command line; its text is the one line shown.
class EUsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The options a command may take, as bits.
enum TOptionSet : std::uint32_t {
    osChoices = 1 << 0,    ///< --select NAME, --deselect NAME
    osReinstall = 1 << 1,  ///< --reinstall
    osDryRun = 1 << 2,     ///< --dry-run
    osSend = 1 << 3,       ///< --send
    osLink = 1 << 4,       ///< --cable NAME, --port N
    osVerbose = 1 << 5,    ///< --verbose
    osModel = 1 << 6,      ///< --model MODEL
    osKit = 1 << 7,        ///< --kit FOLDER
    osLayout = 1 << 8,     ///< --package NAME[=PATTERN], --required NAME, --move
};

/// One option as `--help` lists it: its spelling, its value's name, its set and what it does.
struct TOptionHelp {
    const char* Spelling;
    const char* Value;
    TOptionSet Set;
    const char* Meaning;
};

/// Every option a command may take, in the order `--help` lists them; --json, --quiet, --help
/// and --version, which every command takes, are not among them.
extern const TOptionHelp OptionHelp[13];

/// What the command line asked for.
struct TOptions {
    std::string Command;
    /// For help: the command to show, or empty for all.
    std::string HelpOn;
    std::vector<std::string> Folders;
    /// Package names with the state to give them, in command-line order.
    std::vector<std::pair<std::string, bool>> Choices;
    bool Reinstall = false;
    bool DryRun = false;
    bool Send = false;
    std::optional<std::string> Cable;
    std::optional<int> Port;
    /// The calculator the packages are read for and the files are sent to.
    std::optional<TModel> Model;
    /// The folder of the Windows kit (Setup.exe, marrowgate.exe) that pack puts beside the
    /// distribution.
    std::optional<std::string> Kit;
    /// For init: the packages named (name, pattern of the files it takes), those required, and
    /// whether the files are moved into them rather than copied.
    std::vector<std::pair<std::string, std::string>> Groups;
    std::vector<std::string> Required;
    bool Move = false;
    bool Json = false;
    bool Quiet = false;
    bool Verbose = false;
    bool Help = false;
    bool ShowVersion = false;
};

/// Ticks and unticks the packages the options name (group folders joined by "/" or "\");
/// throws EUsageError for a name that is no package.
void ApplyChoices(const TOptions& Parsed, TPackages& Packages);

}  // namespace marrowgate
