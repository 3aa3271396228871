#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "utils/UtilsDos.h"

namespace marrowgate {

/// What the catalogue knows of a package apart from its files.
struct TPackageState {
    /// Folder path relative to its tree, components joined by "\"; the stamp's value name.
    std::string Name;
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
};

/// A package: a folder of calculator files (its entries) and its state in the catalogue.
class TFilePackage : public TFileReferences, public TPackageState {
  public:
    explicit TFilePackage(platform::FileSystem& Files) : TFileReferences(Files) {}

    /// A new package in fresh memory with `Old`'s files and a copy of its state, the name in a
    /// buffer of its own; `Old` is left without files.
    static std::unique_ptr<TFilePackage> Relocated(TFilePackage& Old) {
        auto New = std::make_unique<TFilePackage>(Old.Files());
        static_cast<TPackageState&>(*New) = Old;
        New->TakeOver(Old);  // last, as it cannot fail: `Old` keeps its files if copying fails
        return New;
    }
};

/// The catalogue: packages in discovery order, owned.
using TPackages = std::vector<std::unique_ptr<TFilePackage>>;

}  // namespace marrowgate
