#pragma once

// How assertions print the catalogue's small types when they differ: by name, not as bytes.

#include <ostream>

#include "catalogue/CalculatorFile.h"
#include "catalogue/DistributionCheck.h"

namespace marrowgate {

inline void PrintTo(TSeverity Severity, std::ostream* Out) {
    *Out << SeverityWord(Severity);
}

inline void PrintTo(TCalculatorFile::TKind Kind, std::ostream* Out) {
    using TKind = TCalculatorFile::TKind;
    *Out << (Kind == TKind::Variables ? "Variables" : Kind == TKind::Flash ? "Flash" : "Broken");
}

}  // namespace marrowgate
