// A package: a folder of calculator files, and its state in the catalogue.
#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <vector>

#include "utils/UtilsDos.h"

namespace marrowgate {

/// Where every package and its name are allocated: a pool that carves blocks of one size from a
/// few large chunks (and, in GCC's library, hands out the lowest free block first). Packages made
/// one after another by a scan then lie side by side, and so do their names, however scattered
/// the scan's own short-lived allocations left the heap; the walks over a catalogue (totals, the
/// list, the store) read a few blocks in order instead of waiting on memory at each package.
std::pmr::memory_resource& PackageMemory();

/// What the catalogue knows of a package apart from its files.
struct TPackageState {
    /// The name's characters come from `Memory`.
    explicit TPackageState(std::pmr::memory_resource* Memory) : Name(Memory) {}

    /// Folder path relative to its tree, components joined by "\"; the stamp's value name.
    std::pmr::string Name;
    /// Sum of the files' sizes, with 32-bit wrap-around.
    std::int32_t Size = 0;
    bool Required = false;
    /// The store holds a non-zero stamp for Name.
    bool Installed = false;
    /// Chosen for installation.
    bool Selected = false;
    /// The stamp read from the store; 0 when none could be read.
    TDateTime InstalledTime = 0;
    /// Newest modification time among the files; 0 when there are none.
    TDateTime NewestTime = 0;
    /// Its folder could not be listed: it shows no files, but what it holds is not known.
    bool Unreadable = false;
    /// The stamp whose files last reached the calculator, where the store has one (read when
    /// sending is asked for, not by the scan).
    std::optional<TDateTime> SentTime;
};

/// A package: a folder of calculator files (its entries) and its state in the catalogue.
class TFilePackage : public TFileReferences, public TPackageState {
  public:
    explicit TFilePackage(platform::TFileSystem& Files)
        : TFileReferences(Files), TPackageState(&PackageMemory()) {}

    static void* operator new(std::size_t Size) {
        return PackageMemory().allocate(Size, alignof(TFilePackage));
    }
    static void operator delete(void* Package, std::size_t Size) {
        PackageMemory().deallocate(Package, Size, alignof(TFilePackage));
    }
};

/// The catalogue: packages in discovery order, owned.
using TPackages = std::vector<std::unique_ptr<TFilePackage>>;

}  // namespace marrowgate
