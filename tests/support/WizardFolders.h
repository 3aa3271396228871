#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"

namespace marrowgate::test {

/// What the wizard's tests start from, in a folder of their own: a distribution "dist" (a
/// required package Zeta, optional packages Alpha, with an "Index.txt", and Group\Beta, and a
/// "NoArchive.txt" naming beta.89p and zeta), an empty staging folder "dst", a folder
/// "elsewhere", and an empty store. The test runs in "dist" and returns to where it was.
class WizardFolders : public ::testing::Test {
  protected:
    WizardFolders() {
        Folder.WriteFile("dist/Readme.txt", "");
        Folder.WriteFile("dist/NoArchive.txt", "No archive\r\n\r\nbeta.89p\r\nzeta\r\n");
        Folder.WriteFile("dist/Required Packages/Zeta/zeta.89p", std::string(10, 'z'));
        Folder.WriteFile("dist/Additional Packages/Alpha/alpha.89p", std::string(20, 'a'));
        Folder.WriteFile("dist/Additional Packages/Alpha/Index.txt", "About Alpha");
        Folder.WriteFile("dist/Additional Packages/Group/Beta/beta.89p", std::string(30, 'b'));
        Folder.MakeFolder("dst");
        Folder.MakeFolder("elsewhere");
        std::filesystem::current_path(Dist());
    }
    ~WizardFolders() override { std::filesystem::current_path(StartDirectory); }

    std::string Dist() const { return Folder / "dist"; }
    std::string Dst() const { return Folder / "dst"; }

    void StoreValue(const char* Key, const std::string& Name, const std::string& Value) {
        Registry->OpenKey(Key);
        Registry->WriteString(Name, Value);
        Registry->CloseKey();
    }
    std::string StoredValue(const char* Key, const std::string& Name) {
        Registry->OpenKeyReadOnly(Key);
        const std::string Value = Registry->ReadString(Name);
        Registry->CloseKey();
        return Value;
    }

    std::filesystem::path StartDirectory = std::filesystem::current_path();
    TempFolder Folder;
    std::unique_ptr<platform::FileSystem> Files = platform::CreateFileSystem();
    std::unique_ptr<platform::TRegistry> Registry = MakeTestRegistry(Folder);
};

}  // namespace marrowgate::test
