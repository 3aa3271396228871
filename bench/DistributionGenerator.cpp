// Synthetic distributions of any size, for the benchmarks.
#include "DistributionGenerator.h"

#include "support/CalculatorFiles.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace marrowgate::bench {

namespace {

void WriteFile(const std::filesystem::path& Path, const std::string& Content) {
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out << Content;
    if (!Out) throw std::runtime_error("cannot write " + Path.string());
}

/// Prefix, number and suffix as one name. (Built by appending: GCC 12 warns falsely about
/// `"literal" + std::to_string(...)` in optimised builds.)
std::string Numbered(const char* Prefix, int Number, const char* Suffix = "") {
    std::string Name = Prefix;
    Name += std::to_string(Number);
    Name += Suffix;
    return Name;
}

/// The folder of package `Index` relative to its tree: its groups, then the package itself.
std::filesystem::path PackagePath(int Index, int GroupDepth, int GroupFanOut) {
    // Reads the index as a number in base GroupFanOut, highest digit first. With depth 3 and
    // fan-out 10, package 1234 lands in g0_2/g1_3/g2_4/p1234; higher digits wrap away, and the
    // full number in the last folder keeps paths distinct.
    std::filesystem::path Path;
    long long Divisor = 1;
    for (int Level = 0; Level < GroupDepth; ++Level)
        Divisor *= GroupFanOut;
    for (int Level = 0; Level < GroupDepth; ++Level) {
        Divisor /= GroupFanOut;
        Path /=
            Numbered("g", Level) + Numbered("_", static_cast<int>(Index / Divisor % GroupFanOut));
    }
    return Path / Numbered("p", Index);
}

}  // namespace

GeneratedDistribution GenerateDistribution(const std::string& Folder,
                                           const DistributionShape& Shape) {
    const std::filesystem::path Root(Folder);
    WriteFile(Root / "Readme.txt", "A synthetic distribution for measuring Marrowgate.\r\n");
    // Text variables filling the file to its size, as a calculator file holds them.
    const auto Content = [&Shape](const std::string& Name) {
        const std::size_t Overhead = test::CalculatorFileBytes(Name, "").size();
        const std::size_t Size = static_cast<std::size_t>(Shape.FileSize);
        return test::CalculatorFileBytes(
            Name, std::string(Size > Overhead ? Size - Overhead : 0, 'x'), 0x0B);
    };
    GeneratedDistribution Result{Folder, Shape.Packages, 0};
    for (int P = 0; P < Shape.Packages; ++P) {
        const char* Tree =
            P % Shape.RequiredEvery == 0 ? "Required Packages" : "Additional Packages";
        const std::filesystem::path Package =
            Root / Tree / PackagePath(P, Shape.GroupDepth, Shape.GroupFanOut);
        std::filesystem::create_directories(Package);
        for (int F = 0; F < Shape.FilesPerPackage; ++F) {
            const std::string Name = Numbered("v", Result.CalculatorFiles++);
            WriteFile(Package / (Name + ".89p"), Content(Name));
        }
        if (P % Shape.IndexEvery == 0) WriteFile(Package / "Index.txt", Numbered("Package ", P));
    }

    std::string NoArchive = "Variables not to archive\r\n\r\n";
    for (int Line = 0; Line < Shape.NoArchiveLines; ++Line) {
        const std::string Name =
            Numbered("v", Result.CalculatorFiles > 0 ? Line % Result.CalculatorFiles : Line);
        switch (Line % 3) {
            case 0:
                NoArchive += Name;
                break;
            case 1:
                NoArchive += Name + ".89P";
                break;
            default:
                NoArchive += "main\\";
                NoArchive += Name + ".89p";
                break;
        }
        NoArchive += "\r\n";
    }
    WriteFile(Root / "NoArchive.txt", NoArchive);
    return Result;
}

}  // namespace marrowgate::bench
