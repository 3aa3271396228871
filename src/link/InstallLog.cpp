// The install log: one record a run, written as the run goes, read back by `marrowgate log`.
#include "link/InstallLog.h"

#include "platform/Clock.h"
#include "platform/LogFile.h"
#include "platform/PrintableText.h"
#include "platform/Registry.h"
#include "platform/TimeText.h"

namespace marrowgate {

namespace {

constexpr std::string_view RecordHead = "=== ";
/// Past this size the log is begun anew at the next run, its older part kept once.
constexpr std::size_t LogRotateAt = 4 * 1024 * 1024;
/// The room for details in one record: a few thousand files and the link program's lines.
constexpr std::size_t DetailBytes = 4 * 1024 * 1024;
/// What is held before it goes to the file.
constexpr std::size_t HeldBytes = 64 * 1024;
/// A line of the link program's longer than this is cut.
constexpr std::size_t LongestLinkLine = 1000;

std::vector<std::string_view> SplitLines(std::string_view Text) {
    std::vector<std::string_view> Lines;
    while (!Text.empty()) {
        const std::size_t End = Text.find('\n');
        Lines.push_back(Text.substr(0, End));
        if (End == std::string_view::npos) break;
        Text.remove_prefix(End + 1);
    }
    return Lines;
}

/// The last record's lines in `Log`: from the last head line to the end.
std::optional<std::string_view> LastRecordIn(std::string_view Log) {
    const std::size_t Last = Log.rfind("\n" + std::string(RecordHead));
    if (Last != std::string_view::npos) return Log.substr(Last + 1);
    if (Log.starts_with(RecordHead)) return Log;
    return std::nullopt;
}

std::optional<std::string> ReadLog(platform::TFileSystem& Files, const std::string& Path) {
    try {
        return Files.ReadFile(Path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::string InstallLogOfThisMachine() {
    return platform::UserStoreFolder() + platform::PathDelimiter + "Marrowgate.log";
}

std::string OlderLogPath(const std::string& Path) {
    const std::string Extension = ".log";
    return Path.ends_with(Extension)
               ? Path.substr(0, Path.size() - Extension.size()) + ".old" + Extension
               : Path + ".old";
}

std::vector<std::string> TLogRecord::Texts(std::string_view Tag) const {
    std::vector<std::string> Found;
    for (const TLogLine& Line : Lines) {
        if (Line.Tag == Tag) Found.push_back(Line.Text);
    }
    return Found;
}

TInstallLog::TInstallLog(const std::optional<std::string>& Path, std::string_view What)
    : Path_(Path), DetailRoom_(DetailBytes) {
    if (!Path_) return;
    File_ = std::make_unique<platform::TLogFile>(*Path_, OlderLogPath(*Path_), LogRotateAt);
    Held_.append(RecordHead)
        .append(platform::LocalTimeText(platform::UtcFileTimeNow()))
        .append(": ")
        .append(What)
        .append("\n");
}

TInstallLog::~TInstallLog() {
    Close();
}

void TInstallLog::Put(std::string_view Tag, std::string_view Text) {
    if (!File_) return;
    Held_.append(Tag).append(": ").append(platform::Printable(Text)).append("\n");
    if (Held_.size() >= HeldBytes) Flush();
}

void TInstallLog::Detail(std::string_view Tag, std::string_view Text) {
    const std::size_t Size = Tag.size() + Text.size() + 3;
    if (Size > DetailRoom_) {
        ++LeftOut_;
        DetailRoom_ = 0;
        return;
    }
    DetailRoom_ -= Size;
    Put(Tag, Text);
}

void TInstallLog::Fact(std::string_view Tag, std::string_view Text) {
    Put(Tag, Text);
}

void TInstallLog::LinkOutput(std::string_view Piece) {
    if (!File_) return;
    for (std::size_t End; !Piece.empty(); Piece.remove_prefix(End + 1)) {
        End = Piece.find('\n');
        const std::string_view Part = Piece.substr(0, End);
        if (LinkLine_.size() < LongestLinkLine)
            LinkLine_.append(Part.substr(0, LongestLinkLine - LinkLine_.size()));
        if (End == std::string_view::npos) return;
        if (!LinkLine_.empty() && LinkLine_.back() == '\r') LinkLine_.pop_back();
        Detail(LogTag::LinkSaid, LinkLine_);
        LinkLine_.clear();
    }
}

void TInstallLog::Flush() {
    if (!File_ || Held_.empty()) return;
    File_->Write(Held_);
    Held_.clear();
}

void TInstallLog::Close() {
    if (Closed_ || !File_) return;
    Closed_ = true;
    if (!LinkLine_.empty()) {
        Detail(LogTag::LinkSaid, LinkLine_);
        LinkLine_.clear();
    }
    if (LeftOut_ > 0) Fact(LogTag::Omitted, std::to_string(LeftOut_) + " more lines");
    Held_ += "\n";
    Flush();
}

std::optional<std::string> TInstallLog::Path() const {
    if (!File_ || !File_->Good()) return std::nullopt;
    return Path_;
}

std::string TInstallLog::Fault() const {
    return File_ ? File_->Fault() : std::string();
}

std::optional<std::string> LastRecordText(platform::TFileSystem& Files, const std::string& Path) {
    const std::optional<std::string> Log = ReadLog(Files, Path);
    if (!Log) return std::nullopt;
    const std::optional<std::string_view> Record = LastRecordIn(*Log);
    if (!Record) return std::nullopt;
    return std::string(*Record);
}

std::optional<TLogRecord> ReadLastRecord(platform::TFileSystem& Files, const std::string& Path) {
    const std::optional<std::string> Text = LastRecordText(Files, Path);
    if (!Text) return std::nullopt;
    const std::vector<std::string_view> Lines = SplitLines(*Text);
    TLogRecord Record;
    const std::string_view Head = Lines.front().substr(RecordHead.size());
    const std::size_t Colon = Head.rfind(": ");
    Record.When = std::string(Head.substr(0, Colon));
    if (Colon != std::string_view::npos) Record.What = std::string(Head.substr(Colon + 2));
    for (std::size_t I = 1; I < Lines.size(); ++I) {
        const std::size_t Cut = Lines[I].find(": ");
        if (Cut == std::string_view::npos) continue;
        Record.Lines.push_back(
            {std::string(Lines[I].substr(0, Cut)), std::string(Lines[I].substr(Cut + 2))});
    }
    return Record;
}

}  // namespace marrowgate
