#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Store.h"
#include "platform/FileSystem.h"

namespace marrowgate {

// What the store remembers of sending, beside the folders.
inline constexpr const char* LinkCableValue = "Link Cable";
inline constexpr const char* LinkPortValue = "Link Port";
inline constexpr const char* CalculatorValue = "Calculator";
inline constexpr const char* SendFilesValue = "Send Files";

/// The cables a TI-89 is linked by, as the link program names them.
inline constexpr const char* LinkCables[] = {"SilverLink", "DirectLink", "BlackLink",
                                             "GrayLink",   "Parallel",   "TiEmu"};
/// The link program's ports, 1 to LinkPortCount.
inline constexpr int LinkPortCount = 4;

/// A calculator as the link program names it and as the user knows it.
struct TCalculatorModel {
    const char* Name;
    const char* Caption;
};
inline constexpr TCalculatorModel CalculatorModels[] = {{"ti89", "TI-89"},
                                                        {"ti89t", "TI-89 Titanium"}};

/// The cable, port and calculator to send through.
struct TLinkChoice {
    std::string Cable = LinkCables[0];
    int Port = 1;
    std::string Calculator = CalculatorModels[0].Name;
    bool operator==(const TLinkChoice&) const = default;
};

/// The link program found on this machine.
struct TLinkProgram {
    std::string Path;
    /// The cable, port and calculator it has saved for the user, where it has.
    std::optional<TLinkChoice> Settings;
};

/// Where the link program is looked for.
struct TLinkPlaces {
    /// The folders of the PATH, in order.
    std::vector<std::string> SearchFolders;
    /// Where its installer puts it, looked in after the PATH.
    std::vector<std::string> InstallFolders;
    /// Its own settings file.
    std::string SettingsFile;
};

/// This machine's places: the PATH's folders; on Windows also the usual install folders under
/// the program folders; the settings file in the home folder (".tilp", on Windows "tilp.ini").
TLinkPlaces LinkPlacesOfThisMachine();

/// The link program ("tilp", on Windows "tilp.exe") in the first of `Places` that holds it, with
/// its settings; nothing when none holds it.
std::optional<TLinkProgram> FindLinkProgram(platform::TFileSystem& Files,
                                            const TLinkPlaces& Places);

/// The choice the link program's settings hold (a key file whose group "DEVICE" has
/// calc_model, cable_model and cable_port); nothing unless it names a cable of LinkCables and a
/// port. A calculator other than a TI-89 leaves the TI-89.
std::optional<TLinkChoice> ParseLinkSettings(std::string_view Text);

/// `Name` as LinkCables spells it, matched without regard to case; nothing when it is none.
std::optional<std::string> KnownCable(std::string_view Name);
/// `Name` as CalculatorModels names it, matched without regard to case; nothing when it is none.
std::optional<std::string> KnownCalculator(std::string_view Name);

/// The choice to start from: the one the user made here before (the store's), else the link
/// program's own, else the first cable on port 1 for a TI-89.
TLinkChoice StartingLinkChoice(TStore& Store, const std::optional<TLinkChoice>& Settings);
/// Remembers the user's choice in the store.
void StoreLinkChoice(TStore& Store, const TLinkChoice& Choice);
/// Whether the user sent the files the last time ("Send Files" is "1"); false until then.
bool SendRemembered(TStore& Store);
void RememberSend(TStore& Store, bool Send);

/// The link program's arguments to send `Paths` to the calculator of `Choice` without a window
/// or a question.
std::vector<std::string> LinkArguments(const TLinkChoice& Choice,
                                       const std::vector<std::string>& Paths);

/// What became of sending.
struct TSendReport {
    /// The calculator files of the folder, in name order: what was to be sent.
    std::vector<std::string> Files;
    bool Sent = false;
    /// The link program ran past its time limit and was stopped.
    bool TimedOut = false;
    /// The link program's exit status, when it ended by itself.
    int ExitStatus = 0;
    /// Why the link program could not be started; empty when it could.
    std::string StartError;
    /// Its last lines of output, for the user to read when it failed.
    std::vector<std::string> LastLines;
};

/// How the send is watched: the link program's output as it comes, and a call about ten times a
/// second while it runs.
struct TSendWatch {
    std::function<void(std::string_view)> Output;
    std::function<void()> Waiting;
};

/// Sends the calculator files of `Folder` with the link program, as few runs as the command line
/// holds, each with a time limit its bytes allow; stops at the first run that fails. Sending
/// nothing succeeds; a link program that cannot be started fails, its report says why.
TSendReport SendToCalculator(platform::TFileSystem& Files, const TLinkProgram& Program,
                             const TLinkChoice& Choice, const std::string& Folder,
                             const TSendWatch& Watch = {});

/// How long the link program may take for `Bytes`: a minute, and a second for each kilobyte
/// (the slowest cables manage about that).
std::chrono::milliseconds SendTimeLimit(std::uint64_t Bytes);

/// The last `Count` lines of `Output` that hold more than blanks, each at most 200 bytes, as
/// valid UTF-8.
std::vector<std::string> LastLines(std::string_view Output, std::size_t Count);

/// Why sending failed: how the link program ended.
std::string SendFailureReason(const TSendReport& Report);

/// The one message after sending: how many files were sent; or that they were not, the link
/// program's last lines, and how to send them by hand.
std::string SendReportText(const TSendReport& Report, const std::string& Folder);

/// "Port N", as the port box lists ports.
std::string PortCaption(int Port);

inline constexpr const char* SendCaption = "&Send the files to the calculator when done";
// What a screen reader calls the boxes of the link choice, which have no label.
inline constexpr const char* CableBoxName = "Cable";
inline constexpr const char* PortBoxName = "Port";
inline constexpr const char* CalculatorBoxName = "Calculator";
inline constexpr const char* SendingFilesText = "Sending files to the calculator...";
inline constexpr const char* SendToCalculatorCaption = "Send to Calculator";

}  // namespace marrowgate
