#pragma once

namespace marrowgate::platform {

/// Asks the processor to start loading the memory at `Address` into its cache, so that a walk
/// over scattered objects need not wait at each one. A hint only: it never faults.
inline void Prefetch(const void* Address) {
#if defined(__GNUC__)
    __builtin_prefetch(Address);
    // GCC counts a function that only prefetches as one without effects and drops the calls
    // to it; this empty statement is an effect it must keep.
    asm volatile("");
#else
    (void)Address;
#endif
}

}  // namespace marrowgate::platform
