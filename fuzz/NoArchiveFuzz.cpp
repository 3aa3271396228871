// Fuzzes the reading of "NoArchive.txt": split into lines however the text arrives in pieces.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/VariableLists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace marrowgate;
    const std::string Text(reinterpret_cast<const char*>(Data), Size);
    const std::vector<std::string> Whole = ReadTextLines(Text);
    // In pieces of every few bytes, the same lines.
    std::vector<std::string> Pieced;
    TTextLineSplitter Splitter([&](const std::string& Line, std::size_t Times, bool) {
        Pieced.insert(Pieced.end(), Times, Line);
    });
    for (std::size_t At = 0; At < Text.size(); At += 7) {
        if (!Splitter.Feed(std::string_view(Text).substr(At, 7))) break;
    }
    Splitter.Finish();
    if (Pieced != Whole) __builtin_trap();
    for (const std::string& Line : Whole) {
        if (Line.size() > LongestNoArchiveLine) __builtin_trap();
    }
    return 0;
}
