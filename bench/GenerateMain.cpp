// `generate_distribution`: a synthetic distribution from the command line.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "DistributionGenerator.h"

// generate_distribution FOLDER [PACKAGES [FILES_PER_PACKAGE [GROUP_DEPTH [FILE_SIZE
//                       [GROUP_FAN_OUT]]]]]
int main(int argc, char** argv) {
    if (argc < 2 || argc > 7) {
        std::cerr << "usage: generate_distribution FOLDER [PACKAGES [FILES_PER_PACKAGE "
                     "[GROUP_DEPTH [FILE_SIZE [GROUP_FAN_OUT]]]]]\n";
        return 2;
    }
    marrowgate::bench::DistributionShape Shape;
    // The order here is the argument order. The limit of 7 on argc keeps the loop below within
    // these five pointers, and omitted arguments leave their defaults in place.
    int* const Fields[] = {&Shape.Packages, &Shape.FilesPerPackage, &Shape.GroupDepth,
                           &Shape.FileSize, &Shape.GroupFanOut};
    for (int I = 2; I < argc; ++I)
        *Fields[I - 2] = std::atoi(argv[I]);
    try {
        std::filesystem::create_directories(argv[1]);
        const auto Result = marrowgate::bench::GenerateDistribution(argv[1], Shape);
        std::cout << Result.Packages << " packages, " << Result.CalculatorFiles
                  << " calculator files in " << Result.Source << "\n";
    } catch (const std::exception& Error) {
        std::cerr << "generate_distribution: " << Error.what() << "\n";
        return 1;
    }
    return 0;
}
