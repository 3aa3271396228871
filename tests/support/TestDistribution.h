#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"

namespace marrowgate::test {

/// What the wizard's tests start from, in a folder of their own: a distribution "dist" (a
/// required package Zeta, optional packages Alpha, with an "Index.txt", and Group\Beta, each one
/// calculator file of 100, 200 and 300 bytes, and a "NoArchive.txt" naming beta.89p and zeta), an
/// empty staging folder "dst", a folder "elsewhere", and an empty store. The process runs in "dist"
/// while it lives and returns to where it was afterwards.
class TestDistribution {
  public:
    TestDistribution();
    ~TestDistribution();
    TestDistribution(const TestDistribution&) = delete;
    TestDistribution& operator=(const TestDistribution&) = delete;

    std::string Dist() const { return Folder / "dist"; }
    std::string Dst() const { return Folder / "dst"; }

    /// Builds the distribution for the TI-92 Plus and the Voyage 200 too: zeta.9xp (120 bytes)
    /// and alpha.9xp (220), alpha.v2p (240); Group\Beta stays the TI-89's alone.
    void AddOtherModels();

    /// Writes one string value to the store, as an earlier run would have.
    void StoreValue(const char* Key, const std::string& Name, const std::string& Value);
    /// A string value of the store, "" when there is none.
    std::string StoredValue(const char* Key, const std::string& Name);

    std::filesystem::path StartDirectory = std::filesystem::current_path();
    TempFolder Folder;
    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
    std::unique_ptr<platform::TRegistry> Registry = MakeTestRegistry(Folder);
};

}  // namespace marrowgate::test
