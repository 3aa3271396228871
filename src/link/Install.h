// The install both faces run: the staging folder locked, the plan staged, a whole copy sent,
// what arrived recorded, and all of it logged.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Package.h"
#include "catalogue/Progress.h"
#include "catalogue/Store.h"
#include "catalogue/Transfer.h"
#include "link/CableDetection.h"
#include "link/LinkChoice.h"
#include "link/LinkProgram.h"
#include "link/Send.h"
#include "platform/FileSystem.h"

namespace marrowgate {

/// What only a face (the window, the command line) can do while an install runs.
class TInstallFace {
  public:
    virtual ~TInstallFace() = default;
    /// Whether the staging folder's calculator files that are not the distribution's,
    /// `Foreign`, may be deleted.
    virtual bool ConfirmForeignDeletions(const std::vector<std::string>& Foreign) = 0;
    /// Progress while the files are deleted and copied; null for none.
    virtual std::unique_ptr<TProgress> CopyProgress() = 0;
    /// Progress while they are sent, which the user may cancel; null for none.
    virtual std::unique_ptr<TProgress> SendProgress() = 0;
    /// The link program's output as it comes.
    virtual void LinkOutput(std::string_view) {}
};

/// The link program and what to send through.
struct TSendSettings {
    std::optional<TLinkProgram> Program;
    TLinkChoice Choice;
    /// What is plugged in, found just before: a send it shows cannot work through `Choice`
    /// (SendObstacle) is refused before anything is done.
    TCableReport Cables;
};

/// What to install, and how.
struct TInstallRequest {
    std::string Source;
    std::string Destination;
    /// Copy the files of every package, not only of those that need installing.
    bool Reinstall = false;
    /// Make the staging folder where it is missing (its parent exists).
    bool MakeDestination = false;
    /// Send the staged files once all of them were copied.
    bool Send = false;
    /// Its calculator is the one the packages were scanned for, whose calculator files the
    /// staging folder is emptied of; it is recorded with the folders.
    TSendSettings Link;
    /// Remember in the store whether the user sends, and the choice sent through (the window
    /// offers both on its last page).
    bool RememberSendChoice = false;
    /// The install log to add this run's record to; none: not logged.
    std::optional<std::string> LogFile;
    /// The archive marks the staged copies clear: the variables the no-archive list names.
    std::vector<TUnarchived> Unarchived;
};

/// How an install ended.
enum TInstallEnd {
    ieCompleted,  ///< staged and recorded (some files may not have been copied or sent)
    ieDeclined,   ///< the user would not have the staging folder's own files deleted: nothing done
    ieBusy,       ///< another install held the staging folder: nothing done
    ieStopped,    ///< an error stopped it: what was done before stays, nothing more is recorded
    ieSendRefused,  ///< sending was asked for and cannot work (SendObstacle): nothing done
};

/// What an install did.
struct TInstallResult {
    TInstallEnd End = ieCompleted;
    /// For ieBusy, ieStopped and ieSendRefused: why, in words for the user.
    std::string Why;
    /// It stopped when it recorded what it had staged.
    bool StoppedRecording = false;
    /// The staging folder was made.
    bool MadeDestination = false;
    TTransferReport Report;
    /// The deleted files that were not the distribution's.
    std::vector<std::string> DeletedForeign;
    /// Sending was asked for, but not every file could be copied: nothing was sent.
    bool SendSkipped = false;
    std::optional<TSendReport> Sent;
    /// Where the run's record is, when it was written.
    std::optional<std::string> LogFile;
    /// Why the record could not be written; empty when it could (or none was asked for).
    std::string LogFault;
};

/// Installs the catalogue `Packages` of `Request.Source` into its staging folder:
/// 0. refuses a send that cannot work (ieSendRefused), before anything is done or logged: the
///    user plugs the cable in, or chooses another, and tries again;
/// 1. makes the staging folder when asked to, and waits a few seconds for another install into
///    it to end (ieBusy when it does not);
/// 2. plans what to delete and copy, and asks the face before deleting files that are not the
///    distribution's (ieDeclined);
/// 3. makes sure the store can be written, and nothing is done when it cannot;
/// 4. stages the files (StageFiles);
/// 5. sends what it staged when asked to, and only after a whole copy; when sending, it also
///    stages the packages whose files did not reach the calculator from here yet (NeedsSending);
/// 6. records the folders and the stamps, leaving unrecorded the packages whose files did not
///    all arrive (not copied; not sent, when sending), and what reached the calculator.
/// Every step goes into the log's record. Errors end it as ieStopped; it never throws.
TInstallResult Install(const TInstallRequest& Request, TPackages& Packages, TStore& Store,
                       platform::TFileSystem& Files, TInstallFace& Face);

/// What sending a staging folder did.
struct TFolderSendResult {
    /// The send cannot work (SendObstacle): nothing was done; why, in words for the user.
    std::optional<std::string> Refused;
    /// Another install or send held the folder: nothing was sent; why, in words for the user.
    std::optional<std::string> Busy;
    TSendReport Sent;
    /// What the store had to say, or why it could not record what arrived; empty when nothing.
    std::string StoreNotice;
    std::optional<std::string> LogFile;
    std::string LogFault;
};

/// Sends the calculator files a user sees in the staging folder `Folder` (unless the send cannot
/// work, as in Install), once no install into
/// it is under way (waiting a few seconds, as Install does), and logs it. Where `Folder` is the
/// stored staging folder of the stored distribution, records as sent the installed packages of
/// that distribution whose files all arrived.
TFolderSendResult SendStagingFolder(const std::string& Folder, const TSendSettings& Link,
                                    const std::optional<std::string>& LogFile, TStore& Store,
                                    platform::TFileSystem& Files, TInstallFace& Face);

}  // namespace marrowgate
