#include "support/TestDistribution.h"

#include "support/CalculatorFiles.h"

namespace marrowgate::test {

TestDistribution::TestDistribution() {
    Folder.WriteFile("dist/Readme.txt", "");
    Folder.WriteFile("dist/NoArchive.txt", "No archive\r\n\r\nbeta.89p\r\nzeta\r\n");
    // Calculator files of 100, 200 and 300 bytes.
    Folder.WriteFile("dist/Required Packages/Zeta/zeta.89p",
                     CalculatorFileBytes("zeta", std::string(10, 'z')));
    Folder.WriteFile("dist/Additional Packages/Alpha/alpha.89p",
                     CalculatorFileBytes("alpha", std::string(110, 'a')));
    Folder.WriteFile("dist/Additional Packages/Alpha/Index.txt", "About Alpha");
    Folder.WriteFile("dist/Additional Packages/Group/Beta/beta.89p",
                     CalculatorFileBytes("beta", std::string(210, 'b')));
    Folder.MakeFolder("dst");
    Folder.MakeFolder("elsewhere");
    std::filesystem::current_path(Dist());
}

TestDistribution::~TestDistribution() {
    // This has to come before the members are destroyed: Windows does not remove a folder that is
    // some process's current one, and Folder's destructor drops such errors silently.
    std::filesystem::current_path(StartDirectory);
}

void TestDistribution::AddOtherModels() {
    Folder.WriteFile(
        "dist/Required Packages/Zeta/zeta.9xp",
        CalculatorFileBytes("zeta", std::string(30, 'z'), 0x12, "main", Ti92PlusSignature));
    Folder.WriteFile(
        "dist/Additional Packages/Alpha/alpha.9xp",
        CalculatorFileBytes("alpha", std::string(130, 'a'), 0x12, "main", Ti92PlusSignature));
    Folder.WriteFile(
        "dist/Additional Packages/Alpha/alpha.v2p",
        CalculatorFileBytes("alpha", std::string(150, 'v'), 0x12, "main", Ti92PlusSignature));
}

void TestDistribution::StoreValue(const char* Key, const std::string& Name,
                                  const std::string& Value) {
    Registry->OpenKey(Key);
    Registry->WriteString(Name, Value);
    Registry->CloseKey();
}

std::string TestDistribution::StoredValue(const char* Key, const std::string& Name) {
    Registry->OpenKeyReadOnly(Key);
    const std::string Value = Registry->ReadString(Name);
    Registry->CloseKey();
    return Value;
}

}  // namespace marrowgate::test
