#include "support/OneProcessor.h"

#include <stdexcept>

namespace marrowgate::test {

TOneProcessor::TOneProcessor() {
    if (::sched_getaffinity(0, sizeof Before_, &Before_) != 0)
        throw std::runtime_error("cannot read which processors this thread may use");
    int First = 0;
    while (!CPU_ISSET(First, &Before_))
        ++First;
    cpu_set_t One;
    CPU_ZERO(&One);
    CPU_SET(First, &One);
    if (::sched_setaffinity(0, sizeof One, &One) != 0)
        throw std::runtime_error("cannot keep this thread on one processor");
}

TOneProcessor::~TOneProcessor() {
    ::sched_setaffinity(0, sizeof Before_, &Before_);
}

}  // namespace marrowgate::test
