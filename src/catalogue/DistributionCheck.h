// The author's check: what would make the wizard fail or surprise users in a distribution.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace marrowgate {

enum class TSeverity { Error, Warning, Note };

/// "error", "warning" or "note".
const char* SeverityWord(TSeverity Severity);

/// One mistake, or likely mistake, in a distribution.
struct TFinding {
    TSeverity Severity;
    /// What kind of mistake: "no-readme", "empty-package", "checksum", ...
    std::string Kind;
    /// Where, relative to the distribution folder ("." for the folder itself).
    std::string Path;
    /// What it means for the author's users, in one line.
    std::string Message;
    /// For the one finding that stands for the rest of its kind at its path when there are many:
    /// how many more there are. 0 for every other finding.
    std::size_t Omitted = 0;
};

struct TCheckReport {
    /// In the order of the paths, and for one path in the order they were found.
    std::vector<TFinding> Findings;
    std::size_t Packages = 0;
    std::size_t Files = 0;

    bool HasErrors() const;
};

/// Checks the distribution in `Source` for what the wizard would do wrong or not at all: it
/// scans it as the wizard does (with no install recorded), reads every calculator file and
/// "NoArchive.txt", and looks at what the scan passes over (files in group folders, folders
/// whose names begin with ".", links leading out of it). Reads only; a file that cannot be read
/// is a finding. Of one kind at one path the first few findings are listed and the rest
/// counted, so that the report and its memory stay bounded whatever the distribution holds.
TCheckReport CheckDistribution(const std::string& Source, platform::TFileSystem& Files);

}  // namespace marrowgate
