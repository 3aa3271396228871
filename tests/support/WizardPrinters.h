#pragma once

// How assertions print the wizard's small types when they differ: by name, not as bytes.

#include <ostream>

#include "support/LinkPrinters.h"
#include "wizard/FormDesign.h"
#include "wizard/Wizard.h"

namespace marrowgate {

inline void PrintTo(TFolderSide Side, std::ostream* Out) {
    *Out << (Side == TFolderSide::Source ? "Source" : "Destination");
}

inline void PrintTo(const TPlace& At, std::ostream* Out) {
    *Out << "{" << At.Left << ", " << At.Top << ", " << At.Width << ", " << At.Height << "}";
}

inline void PrintTo(const TSendChoiceLook& Look, std::ostream* Out) {
    *Out << (Look.Shown ? "shown" : "hidden") << (Look.Checked ? ", ticked" : ", not ticked")
         << (Look.Enabled ? ", enabled, " : ", disabled, ");
    PrintTo(Look.Choice, Out);
    for (const TModel Model : Look.Calculators)
        *Out << " " << ModelName(Model);
}

inline void PrintTo(const TModelChoiceLook& Look, std::ostream* Out) {
    *Out << (Look.Shown ? "shown:" : "hidden:");
    for (const TModel Model : Look.Models)
        *Out << " " << ModelName(Model);
    *Out << ", chosen " << ModelName(Look.Chosen);
}

}  // namespace marrowgate
