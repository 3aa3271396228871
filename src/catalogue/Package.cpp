// A package: a folder of calculator files, and its state in the catalogue.
#include "catalogue/Package.h"

namespace marrowgate {

std::pmr::memory_resource& PackageMemory() {
    // Never destroyed: a catalogue in an object of static storage may be freed after any pool
    // local to this function would have been. A union does not destroy its member.
    union Immortal {
        Immortal() : Pool() {}
        ~Immortal() {}
        std::pmr::synchronized_pool_resource Pool;
    };
    static Immortal Memory;
    return Memory.Pool;
}

}  // namespace marrowgate
