// Sending staged files with the link program, and what became of each of them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "catalogue/CalculatorFile.h"
#include "catalogue/Transfer.h"
#include "link/LinkChoice.h"
#include "link/LinkProgram.h"
#include "platform/FileSystem.h"

namespace marrowgate {

/// Why a file was not sent.
enum TNotSentReason {
    nrOperatingSystem,  ///< an operating system is installed with the link program by hand
    nrNameNotPassable,  ///< the link program cannot be given a name that opens it
    nrSendFailed,       ///< its run failed, or never took place after one that failed
    nrDamaged,          ///< it is no sound calculator file (its Detail says why): never handed over
};

struct TUnsentFile {
    std::string Name;
    TNotSentReason Reason;
    /// nrDamaged: what is wrong with it.
    std::string Detail = {};
    bool operator==(const TUnsentFile&) const = default;
};

/// How sending failed.
enum TSendFailureKind {
    sfNoLinkProgram,  ///< none was found
    sfNotStarted,     ///< it was found but could not be started
    sfExitStatus,     ///< it ended with a status other than 0
    sfTimedOut,       ///< it ran past its time limit and was stopped
    sfStopped,        ///< the user stopped it
    sfReportedError,  ///< it ended with status 0, but said it failed (an error box, a library's
                      ///< error)
};

struct TSendFailure {
    TSendFailureKind Kind;
    /// sfExitStatus: the status.
    int ExitStatus = 0;
    /// sfNotStarted: why, in the system's words.
    std::string SystemText;
    bool operator==(const TSendFailure&) const = default;
};

/// What became of sending: every file asked for is either sent or not sent, with why.
struct TSendReport {
    /// The files handed over in runs that ended well, in the order they were handed over.
    std::vector<std::string> Sent;
    std::vector<TUnsentFile> NotSent;
    /// Why the link program failed, when it did; the files of its run and of the runs it
    /// prevented are not sent.
    std::optional<TSendFailure> Failure;
    /// What the failure comes from, and the link program's own message of it, where its output
    /// says.
    TSendCause Cause = scUnknown;
    std::string ErrorMessage;
    /// What the calculator now holds of the runs that ended well: each variable as the lists
    /// name it (folder\\name), each Flash application by its file's name.
    std::vector<std::string> Variables;
    std::size_t Applications = 0;
    /// What the link program said of the cause: the lines of its first error, else its last
    /// lines that say something; each line on its own decoded to UTF-8, without its line end.
    std::vector<std::string> CauseLines;
    /// The log that keeps its whole output, when there is one.
    std::optional<std::string> LogFile;

    bool Succeeded() const { return !Failure && NotSent.empty(); }
    /// There was nothing to send: no file was asked for.
    bool NothingToSend() const { return Sent.empty() && NotSent.empty() && !Failure; }
};

/// What to send, and how.
struct TSendRequest {
    /// The folder the files lie in; the link program runs there.
    std::string Folder;
    /// The names of the files in `Folder` to send, in order.
    std::vector<std::string> Names;
    TLinkChoice Choice;
};

/// How the send is watched: each run of the link program as it starts (its path and
/// arguments), its output as it comes, and a call about ten times a second while it runs; when
/// that returns false, the link program is stopped.
struct TSendWatch {
    std::function<void(const std::string& Program, const std::vector<std::string>& Arguments)>
        Starting;
    std::function<void(std::string_view)> Output;
    std::function<bool()> GoOn;
};

/// The calculator files of `Model` in `Folder` that a user sees there (neither hidden nor
/// system), in name order.
std::vector<std::string> VisibleCalculatorFiles(platform::TFileSystem& Files,
                                                const std::string& Folder, TModel Model);

/// Sends the files of `Request` with the link program: the variables in as few runs as the
/// command line holds, then the applications in runs of their own, each run with a time limit
/// its bytes allow and a link time-out that its largest file allows; an operating system is
/// never handed over, nor a file that the program's own reader does not find sound (a cut
/// file, say, which the link program would skip and still end with 0). A run fails when the
/// link program ends with another status than 0, or says it failed though it ends with 0.
/// Stops at the first run that fails. Sending nothing succeeds; without a link program, or with
/// one that cannot be started, nothing is sent and the report says why.
TSendReport SendToCalculator(platform::TFileSystem& Files,
                             const std::optional<TLinkProgram>& Program,
                             const TSendRequest& Request, const TSendWatch& Watch = {});

/// The names the files a transfer copied have in the staging folder now, each once, in the order
/// they were first copied: where copies of one name differ in case, the spelling of the last
/// (the one the staging folder keeps).
std::vector<std::string> StagedNames(const TTransferReport& Staged);

/// The packages of `Staged` that did not reach the calculator: one of their copied files is not
/// among what `Sent` sent.
std::unordered_set<const TFilePackage*> PackagesNotDelivered(const TTransferReport& Staged,
                                                             const TSendReport& Sent);

/// How long the link program may take for `Bytes`: a minute, and a second for each kilobyte
/// (the slowest cables manage about that), for at most what a calculator holds.
std::chrono::milliseconds SendTimeLimit(std::uint64_t Bytes);

/// How long the link program waits for the calculator's answer after a file of `Bytes`: two
/// seconds, and a fifth of a second for each kilobyte (a calculator takes its time to store a
/// large variable before it answers), for at most a minute.
std::chrono::milliseconds LinkTimeout(std::uint64_t Bytes);

/// A file to send as the program's own reader reads it: what it holds, and why it is no sound
/// calculator file (not a variable file whose checksums all match, nor a Flash file of its
/// kind, or larger than a calculator holds); empty when it is sound.
struct TSendableFile {
    TCalculatorFile Contents;
    std::string Fault;
};
TSendableFile ReadSendable(platform::TFileSystem& Files, const std::string& Path);

}  // namespace marrowgate
