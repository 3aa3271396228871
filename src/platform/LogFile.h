#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace marrowgate::platform {

/// A file that keeps what another program said, for the user to read later: made anew (and its
/// folder with it) readable by its owner only, written as it comes, at most `Limit` bytes of it
/// (a line at the end then says that the rest was left out). Where it cannot be made or
/// written, nothing is kept and nothing fails: a log is no reason to stop.
class TLogFile {
  public:
    TLogFile(const std::string& Path, std::size_t Limit);
    ~TLogFile();
    TLogFile(const TLogFile&) = delete;
    TLogFile& operator=(const TLogFile&) = delete;

    void Write(std::string_view Text);
    /// Whether the file was made.
    bool IsOpen() const;

  private:
    struct TFile;
    std::unique_ptr<TFile> File_;
    std::size_t Left_;
    bool Cut_ = false;
};

}  // namespace marrowgate::platform
