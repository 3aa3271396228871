#include "catalogue/Store.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/RegistryFile.h"
#include "support/Packages.h"
#include "support/TempFolder.h"

namespace marrowgate {
namespace {

using test::FailingRegistry;
using test::ReadText;
using test::TempFolder;

class StoreTest : public ::testing::Test {
  protected:
    std::string StorePath() const { return Folder / "Marrowgate.reg"; }
    void WriteStore(const std::string& Body) const {
        Folder.WriteFile("Marrowgate.reg", "REGEDIT4\n" + Body);
    }
    std::unique_ptr<TFilePackage> Package(const std::string& Name, bool Selected,
                                          TDateTime NewestTime) {
        auto P = test::MakePackage(*Files, Name, false, Selected);
        P->NewestTime = NewestTime;
        return P;
    }

    TempFolder Folder;
    std::unique_ptr<platform::FileSystem> Files = platform::CreateFileSystem();
    platform::TRegistryFile Registry{StorePath()};
};

TEST_F(StoreTest, ReadFoldersAbortsAtTheFirstEmptyValue) {
    static const struct {
        const char* Body;
        const char* Applied;      // what reached the caller before the abort, or null
        const char* Destination;  // null: the read aborts
    } Cases[] = {
        {"", nullptr, nullptr},
        {"[HKEY_CURRENT_USER\\Software\\Brindlewick\\Marrowgate]\n\"Source Folder\"=\"\"\n",
         nullptr, nullptr},
        {"[HKEY_CURRENT_USER\\Software\\Brindlewick\\Marrowgate]\n\"Source Folder\"=\"/src\"\n",
         "/src", nullptr},
        {"[HKEY_CURRENT_USER\\Software\\Brindlewick\\Marrowgate]\n\"Source Folder\"=\"/src\"\n"
         "\"Destination Folder\"=hex(4):\n",
         "/src", nullptr},
        {"[HKEY_CURRENT_USER\\Software\\Brindlewick\\Marrowgate]\n\"source folder\"=\"/src\"\n"
         "\"Destination Folder\"=\"/dst\"\n",
         "/src", "/dst"},
    };
    for (const auto& Case : Cases) {
        WriteStore(Case.Body);
        TStore Store(Registry, '.');
        std::string Applied;
        auto Apply = [&](const std::string& Source) { Applied = Source; };
        if (Case.Destination == nullptr) {
            EXPECT_THROW(Store.ReadFolders(Apply), EAbort) << Case.Body;
        } else {
            EXPECT_EQ(Store.ReadFolders(Apply), Case.Destination) << Case.Body;
        }
        EXPECT_EQ(Applied, Case.Applied ? Case.Applied : "") << Case.Body;
    }
}

TEST_F(StoreTest, AFolderOfAnotherTypeIsARegistryError) {
    WriteStore(
        "[HKEY_CURRENT_USER\\Software\\Brindlewick\\Marrowgate]\n\"Source "
        "Folder\"=dword:00000001\n");
    TStore Store(Registry, '.');
    EXPECT_THROW(Store.ReadFolders([](const std::string&) {}), ERegistryException);
}

TEST_F(StoreTest, WriteAllRecordsFoldersAndOneStampPerPackage) {
    TPackages Packages;
    Packages.push_back(Package("Alpha", true, 45000.5));
    Packages.push_back(Package("Group\\Beta", false, 45000.75));
    Packages.push_back(Package("Empty", true, 0));
    TStore Store(Registry, ',');
    Store.WriteAll("/src", "/dst", Packages);

    const std::string Text = ReadText(StorePath());
    EXPECT_NE(Text.find("[HKEY_CURRENT_USER\\Software\\Brindlewick\\Marrowgate]\n"
                        "\"Source Folder\"=\"/src\"\n\"Destination Folder\"=\"/dst\"\n"),
              std::string::npos)
        << Text;
    EXPECT_NE(Text.find("[HKEY_CURRENT_USER\\Software\\Brindlewick\\Marrowgate\\Packages]\n"
                        "\"Alpha\"=\"45000,5\"\n\"Group\\\\Beta\"=\"0\"\n\"Empty\"=\"0\"\n"),
              std::string::npos)
        << Text;
    EXPECT_EQ(Packages[1]->NewestTime, 45000.75) << "writing must not change the catalogue";
}

TEST_F(StoreTest, StampsReadBackUnderTheSeparatorTheyWereWrittenWith) {
    TPackages Packages;
    Packages.push_back(Package("Fraction", true, 45000.5));
    Packages.push_back(Package("Whole", true, 45000));
    Packages.push_back(Package("Declined", false, 45000.5));
    TStore(Registry, '.').WriteAll("/src", "/dst", Packages);

    for (char Separator : {'.', ','}) {
        TStore Store(Registry, Separator);
        TStampReader Stamps(Store);
        EXPECT_EQ(Stamps.ReadStamp("whole"), 45000) << Separator;
        EXPECT_EQ(Stamps.ReadStamp("Declined"), 0) << Separator;
        EXPECT_THROW(Stamps.ReadStamp("Missing"), EConvertError) << Separator;
        if (Separator == '.') {
            EXPECT_EQ(Stamps.ReadStamp("Fraction"), 45000.5);
        } else {
            EXPECT_THROW(Stamps.ReadStamp("Fraction"), EConvertError);
        }
    }
}

TEST_F(StoreTest, AFailedWriteStopsTheRestAndKeepsWhatWasWritten) {
    TPackages Packages;
    for (const char* Name : {"One", "Two", "Three"})
        Packages.push_back(Package(Name, true, 45000));
    FailingRegistry Failing(Registry, 4);  // folders are writes 1 and 2, "One" is 3
    TStore Store(Failing, '.');
    EXPECT_THROW(Store.WriteAll("/src", "/dst", Packages), ERegistryException);

    TStore Reading(Registry, '.');
    EXPECT_EQ(Reading.ReadFolders([](const std::string&) {}), "/dst");
    TStampReader Stamps(Reading);
    EXPECT_EQ(Stamps.ReadStamp("One"), 45000);
    EXPECT_THROW(Stamps.ReadStamp("Two"), EConvertError);
    EXPECT_THROW(Stamps.ReadStamp("Three"), EConvertError);
}

}  // namespace
}  // namespace marrowgate
