// A link program as the rest of the program sees it: found on the machine, given a command
// line, its output read; each link program's particulars live in a file of its own (TiLP.h).
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/LinkChoice.h"
#include "platform/FileSystem.h"

namespace marrowgate {

class TLinkTool;

/// The link program TiLP, the one this program sends with.
const TLinkTool& TiLP();

/// The link program found on this machine.
struct TLinkProgram {
    std::string Path;
    /// The cable, port and calculator it has saved for the user, where it has.
    std::optional<TLinkChoice> Settings;
    /// Which link program it is.
    const TLinkTool* Tool = &TiLP();
};

/// Where a link program is looked for.
struct TLinkPlaces {
    /// The folders of the PATH, in order.
    std::vector<std::string> SearchFolders;
    /// Where its installer puts it, looked in after the PATH.
    std::vector<std::string> InstallFolders;
    /// Its own settings file; empty where there is none.
    std::string SettingsFile;
};

/// What a failure of the link program comes from, where its output says.
enum TSendCause {
    scUnknown,
    scNoCable,       ///< no cable (or calculator on its own USB port) was found
    scNoPermission,  ///< the user may not use the cable's device
    scNoAnswer,      ///< nobody answered on the cable: no calculator, or one not at its home screen
};

/// Reads what a link program writes while it sends, as it comes, and keeps a bounded amount of
/// it however much it writes.
class TLinkOutputReader {
  public:
    virtual ~TLinkOutputReader() = default;
    virtual void Take(std::string_view Piece) = 0;
    /// What it said of a failure: the lines of its first error message, else its last lines
    /// that say something; each line decoded to UTF-8 on its own, without its line end.
    virtual std::vector<std::string> CauseLines() const = 0;
    /// Whether it said that something failed (an error box, a library's error), whatever
    /// status it ends with.
    virtual bool ReportedError() const = 0;
    /// What its first error message says the failure comes from.
    virtual TSendCause Cause() const = 0;
    /// Its first error message's own words, its first line without a "Msg:" before it; empty
    /// when it showed none.
    virtual std::string ErrorMessage() const = 0;
};

/// What the program needs to know of one link program.
class TLinkTool {
  public:
    virtual ~TLinkTool() = default;

    /// Its file name on this system ("tilp", on Windows "tilp.exe").
    virtual std::string FileName() const = 0;
    /// This machine's places for it: the PATH's absolute folders, the folders its installer
    /// uses, its settings file in the user's home.
    virtual TLinkPlaces PlacesOfThisMachine() const = 0;
    /// The choice its settings file's text holds; nothing unless it names a cable of LinkCables
    /// and a port.
    virtual std::optional<TLinkChoice> ParseSettings(std::string_view Text) const = 0;
    /// Its arguments to send `Paths` to the calculator of `Choice` without a window or a
    /// question, waiting up to `Timeout` for each answer of the calculator.
    virtual std::vector<std::string> SendArguments(const TLinkChoice& Choice,
                                                   const std::vector<std::string>& Paths,
                                                   std::chrono::milliseconds Timeout) const = 0;
    /// A reader of its output that keeps its last `LastLines` lines at most.
    virtual std::unique_ptr<TLinkOutputReader> OutputReader(std::size_t LastLines = 8) const = 0;
};

/// `Tool` in the first of `Places` that holds it, with its settings; nothing when none holds it.
std::optional<TLinkProgram> FindLinkProgram(platform::TFileSystem& Files, const TLinkPlaces& Places,
                                            const TLinkTool& Tool = TiLP());

/// The link program of this machine: TiLP where its places hold it.
std::optional<TLinkProgram> FindLinkProgramOfThisMachine(platform::TFileSystem& Files);

}  // namespace marrowgate
