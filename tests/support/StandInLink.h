#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace marrowgate::test {

/// The stand-in for the link program (built as "tilp", "tilp.exe" on Windows), set up for one
/// test: it records each run in the test's folder, answers as the test tells it, and, when
/// asked, is the link program the PATH finds. Everything it is told goes through the
/// environment that the programs a test starts inherit, and is put back when it goes.
class TStandInLink {
  public:
    explicit TStandInLink(const TempFolder& Folder);

    /// Its full path, as the system reads it from any current folder (a cross build under Wine
    /// names it from the Unix root, which Wine shows as the drive Z:).
    static std::string Path();
    /// The folder that holds it.
    static std::string Folder();

    /// Puts its folder alone on the PATH, and a home folder of the test's own in place of the
    /// user's, where the link program's settings file would be.
    void FoundOnThePath();
    /// Each run writes `Output` to its standard error and ends with `Status`.
    void Answer(int Status, const std::string& Output = "");
    /// Each run writes to its standard error without end and without a line end.
    void Flood();
    /// Each run waits `Seconds` before it ends.
    void SleepFor(int Seconds);
    /// Each run opens every file it is given and notes how many bytes it read (see Opened).
    void OpenTheFiles();

    /// Every line its runs recorded: "stdin: end" (no input) and then the arguments, for each
    /// run; nothing before the first run.
    std::vector<std::string> Recorded() const;
    /// The file arguments of each run, its options left out.
    std::vector<std::vector<std::string>> Runs() const;
    /// The options of its last run that name the cable, port and calculator.
    std::vector<std::string> LinkOptions() const;
    /// Each file argument it was given since OpenTheFiles, with the bytes it read from it (-1
    /// when it could not open it).
    std::vector<std::pair<std::string, long>> Opened() const;
    /// The process numbers of its runs so far.
    std::vector<int> ProcessNumbers() const;
    /// Forgets what was recorded so far.
    void Forget();

    /// Where its home folder is (see FoundOnThePath).
    const std::string& Home() const { return Home_; }

  private:
    const TempFolder& Folder_;
    std::string Record_, Opened_, Pids_, Home_;
    ScopedEnvironment Recording_, Pid_;
    std::optional<ScopedEnvironment> Path_, HomeVariable_, Exit_, Output_, Flood_, Sleep_, Open_;
};

}  // namespace marrowgate::test
