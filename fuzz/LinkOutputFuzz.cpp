// Fuzzes the reading of what the link program writes: bounded, whatever it writes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "link/LinkProgram.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace marrowgate;
    const std::string_view Output(reinterpret_cast<const char*>(Data), Size);
    const auto Reader = TiLP().OutputReader();
    for (std::size_t At = 0; At < Output.size(); At += 13)
        Reader->Take(Output.substr(At, 13));
    const auto Lines = Reader->CauseLines();
    if (Lines.size() > 8) __builtin_trap();
    for (const auto& Line : Lines) {
        if (Line.size() > 1003) __builtin_trap();
    }
    (void)Reader->Cause();
    (void)Reader->ErrorMessage();
    (void)Reader->ReportedError();
    return 0;
}
