// A log file that records are added to: owner-only, kept to a bounded size.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace marrowgate::platform {

/// A file that records are appended to, for the user to read later. Opened to append, made
/// (with its folder) readable by its owner only where missing; when it has grown past
/// `RotateAt` bytes, it is first renamed to `OldPath`, replacing the part kept before, so that
/// the log holds the latest runs and one older part at most. Where it cannot be opened or
/// written, nothing is kept and nothing fails: a log is no reason to stop.
class TLogFile {
  public:
    TLogFile(const std::string& Path, const std::string& OldPath, std::size_t RotateAt);
    ~TLogFile();
    TLogFile(const TLogFile&) = delete;
    TLogFile& operator=(const TLogFile&) = delete;

    /// Appends `Text`; false once a write failed (Fault then says why).
    bool Write(std::string_view Text);
    /// Whether the file is open and every write so far went in.
    bool Good() const;
    /// Why the file could not be opened or written, in the system's words; empty while Good.
    const std::string& Fault() const { return Fault_; }

  private:
    struct TFile;
    std::unique_ptr<TFile> File_;
    std::string Fault_;
};

}  // namespace marrowgate::platform
