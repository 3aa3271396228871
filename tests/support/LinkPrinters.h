#pragma once

// How assertions print the link layer's small types when they differ: by name, not as bytes.

#include <ostream>

#include "link/LinkChoice.h"
#include "link/Send.h"

namespace marrowgate {

inline void PrintTo(const TLinkChoice& C, std::ostream* Out) {
    *Out << C.Cable << " port " << C.Port << " " << ModelName(C.Calculator);
}

inline void PrintTo(const TUnsentFile& File, std::ostream* Out) {
    static const char* const Reasons[] = {"operating system", "name not passable", "send failed"};
    *Out << File.Name << " (" << Reasons[File.Reason] << ")";
}

}  // namespace marrowgate
