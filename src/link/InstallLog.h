// The install log: one record a run, written as the run goes, read back by `marrowgate log`.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace marrowgate {

namespace platform {
class TLogFile;
}

/// The log's file beside the user's store, and the older part kept beside it.
std::string InstallLogOfThisMachine();
/// Where the older part of the log at `Path` is kept.
std::string OlderLogPath(const std::string& Path);

/// What the lines of a record tell, by their tag ("copied: PATH").
namespace LogTag {
inline constexpr const char* Source = "source";
inline constexpr const char* Staging = "staging";
/// A package of the plan: its state word and name ("new: Games\Blocks").
inline constexpr const char* Package = "package";
inline constexpr const char* MadeFolder = "made folder";
inline constexpr const char* Deleted = "deleted";
inline constexpr const char* NotDeleted = "not deleted";
inline constexpr const char* Copied = "copied";
/// A copy that failed: "PATH: REASON".
inline constexpr const char* NotCopied = "not copied";
/// A run of the link program: its path and arguments.
inline constexpr const char* LinkProgram = "link program";
/// A line the link program wrote.
inline constexpr const char* LinkSaid = "link";
inline constexpr const char* Sent = "sent";
/// A file not sent: "NAME: REASON".
inline constexpr const char* NotSent = "not sent";
inline constexpr const char* SendFailed = "send failed";
/// A value recorded in the store: "NAME = VALUE".
inline constexpr const char* Recorded = "recorded";
/// A package recorded as on the calculator: "NAME = STAMP".
inline constexpr const char* RecordedSent = "recorded sent";
inline constexpr const char* Notice = "notice";
inline constexpr const char* Omitted = "left out";
/// How the run ended, in a few words.
inline constexpr const char* Outcome = "outcome";
}  // namespace LogTag

/// One line of a record, as written.
struct TLogLine {
    std::string Tag;
    std::string Text;
    bool operator==(const TLogLine&) const = default;
};

/// A record as read back: when it was written, of what ("install", "send"), and its lines.
struct TLogRecord {
    std::string When;
    std::string What;
    std::vector<TLogLine> Lines;

    /// The texts of the lines tagged `Tag`, in order.
    std::vector<std::string> Texts(std::string_view Tag) const;
};

/// Writes one record to the log as the run goes: a head line with the time and what runs,
/// then one line a fact, each "tag: text" with its control characters escaped (names come from
/// outside and cannot break a line). Details (files, the link program's lines) are kept up to a
/// bounded amount a record, and the rest counted; the facts that sum the run up are always
/// written. Nothing when no log is asked for; a log that cannot be written fails nothing, and
/// says why (Fault).
class TInstallLog {
  public:
    /// A record of `What` in the log at `Path`, or no log at all.
    TInstallLog(const std::optional<std::string>& Path, std::string_view What);
    ~TInstallLog();
    TInstallLog(const TInstallLog&) = delete;
    TInstallLog& operator=(const TInstallLog&) = delete;

    /// A detail: kept while the record's room for details lasts.
    void Detail(std::string_view Tag, std::string_view Text);
    /// A fact that sums the run up: always kept.
    void Fact(std::string_view Tag, std::string_view Text);
    /// The link program's output as it comes: one detail a line.
    void LinkOutput(std::string_view Piece);
    /// Ends the record: what is held goes to the file.
    void Close();

    /// Where the record is, while it is being written whole; nothing without a log, or after
    /// a write failed.
    std::optional<std::string> Path() const;
    /// Why the log could not be written; empty when it could, or when there is none.
    std::string Fault() const;

  private:
    void Put(std::string_view Tag, std::string_view Text);
    void Flush();

    std::optional<std::string> Path_;
    std::unique_ptr<platform::TLogFile> File_;
    std::string Held_;
    std::string LinkLine_;
    std::size_t DetailRoom_;
    std::size_t LeftOut_ = 0;
    bool Closed_ = false;
};

/// The last record of the log at `Path`; nothing when it holds none or cannot be read.
std::optional<TLogRecord> ReadLastRecord(platform::TFileSystem& Files, const std::string& Path);

/// The text of the last record as it stands in the log.
std::optional<std::string> LastRecordText(platform::TFileSystem& Files, const std::string& Path);

}  // namespace marrowgate
