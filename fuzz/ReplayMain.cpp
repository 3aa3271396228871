// Runs a fuzz target over files, one input each: the inputs that once found a fault, and the
// seeds, as an ordinary test where no fuzzer is at hand.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size);

int main(int Count, char** Arguments) {
    std::size_t Inputs = 0;
    for (int I = 1; I < Count; ++I) {
        const std::filesystem::path Place(Arguments[I]);
        if (!std::filesystem::exists(Place)) continue;
        const auto Run = [&Inputs](const std::filesystem::path& File) {
            std::ifstream In(File, std::ios::binary);
            const std::string Bytes((std::istreambuf_iterator<char>(In)), {});
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(Bytes.data()),
                                   Bytes.size());
            ++Inputs;
        };
        if (std::filesystem::is_regular_file(Place)) {
            Run(Place);
            continue;
        }
        for (const auto& Entry : std::filesystem::recursive_directory_iterator(Place)) {
            if (Entry.is_regular_file()) Run(Entry.path());
        }
    }
    std::printf("%zu inputs read, none a fault\n", Inputs);
    return Inputs > 0 ? 0 : 1;
}
