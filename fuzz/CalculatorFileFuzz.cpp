// Fuzzes the reader of calculator files: whole files, heads alone, and their names.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalogue/CalculatorFile.h"
#include "catalogue/VariableLists.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace marrowgate;
    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    const TCalculatorFile Whole = ReadCalculatorFile(Bytes);
    const TCalculatorFile Head =
        ReadCalculatorHead(Bytes.substr(0, CalculatorHeadSize(Bytes)), Bytes.size());
    // The head says what the whole file says, but for the data it does not read.
    if (Head.Kind == TCalculatorFile::TKind::Variables &&
        Whole.Kind == TCalculatorFile::TKind::Variables &&
        Head.Variables.size() != Whole.Variables.size())
        __builtin_trap();
    for (const TCalculatorVariable& Variable : Whole.Variables) {
        if (Variable.AttributeAt >= Bytes.size()) __builtin_trap();
        (void)VariablePath(Variable);
        (void)VariableNameFault(Variable.Name);
    }
    return 0;
}
