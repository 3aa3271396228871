#pragma once

// How assertions print the program's own small types when they differ: by name, not as bytes.
// Each part is there when the test's layer has the type.

#include <ostream>

#if __has_include("catalogue/DistributionCheck.h")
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
#endif

#if __has_include("wizard/Wizard.h")
#include "wizard/FormDesign.h"
#include "wizard/Wizard.h"

namespace marrowgate {

inline void PrintTo(TFolderSide Side, std::ostream* Out) {
    *Out << (Side == TFolderSide::Source ? "Source" : "Destination");
}

inline void PrintTo(const TPlace& At, std::ostream* Out) {
    *Out << "{" << At.Left << ", " << At.Top << ", " << At.Width << ", " << At.Height << "}";
}

}  // namespace marrowgate
#endif
