// Synthetic distributions of any size, for the benchmarks.
#pragma once

#include <string>

namespace marrowgate::bench {

/// The shape of a synthetic distribution.
struct DistributionShape {
    int Packages = 100;
    int FilesPerPackage = 10;
    /// Group folders above each package: 0 puts packages straight into the trees.
    int GroupDepth = 3;
    /// Folders in each group: packages are spread over them in turn.
    int GroupFanOut = 10;
    int FileSize = 1024;
    /// Every Nth package goes to "Required Packages", the rest to "Additional Packages".
    int RequiredEvery = 10;
    /// Every Nth package has an "Index.txt".
    int IndexEvery = 5;
    /// Lines of "NoArchive.txt" after its two heading lines: they name variables of the
    /// distribution in turn, in the three spellings the file allows.
    int NoArchiveLines = 100;
};

/// What was written.
struct GeneratedDistribution {
    std::string Source;
    int Packages = 0;
    int CalculatorFiles = 0;
};

/// Writes a valid distribution into `Folder` (which must exist and be empty): "Readme.txt",
/// both package trees with packages under `GroupDepth` levels of groups (`GroupFanOut` to a
/// group),
/// some "Index.txt" files and a "NoArchive.txt" with CR LF line ends. Every calculator file
/// has its own name, v<number>.89p, so that a transfer copies each one. Throws on I/O errors.
GeneratedDistribution GenerateDistribution(const std::string& Folder,
                                           const DistributionShape& Shape);

}  // namespace marrowgate::bench
