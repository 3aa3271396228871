#include "catalogue/Store.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/RegistryDocument.h"
#include "support/FailingRegistry.h"
#include "support/InMemoryPackages.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"

namespace marrowgate {
namespace {

using test::FailingRegistry;
using test::ReadText;
using test::TempFolder;

class StoreTest : public ::testing::Test {
  protected:
    std::unique_ptr<TFilePackage> Package(const std::string& Name, bool Selected,
                                          TDateTime NewestTime) {
        // NewestTime is set directly, so a test picks the stamp it wants without dating any files.
        auto P = test::MakePackage(*Files, Name, false, Selected);
        P->NewestTime = NewestTime;
        return P;
    }
    // Gives the raw text, and an empty string for a value that is not there;
    // WriteAllRecordsFoldersAndOneStampPerPackage relies on that.
    std::string Read(const char* Key, const std::string& Name) {
        Registry->OpenKeyReadOnly(Key);
        std::string Value = Registry->ReadString(Name);
        Registry->CloseKey();
        return Value;
    }

    // Declared first because the registry is made from it, and so destroyed last, after the
    // registry has gone.
    TempFolder Folder;
    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
    std::unique_ptr<platform::TRegistry> Registry = test::MakeTestRegistry(Folder);
};

// The source reaches the callback before the destination is looked at, so a missing destination
// aborts with "/src" already applied. An empty value aborts even when its type is not text. Value
// names match in any case, and an expandable string is accepted as a folder.
TEST_F(StoreTest, ReadFoldersAbortsAtTheFirstEmptyValue) {
    struct Seed {
        const char* Name;
        std::uint32_t Type;
        const char* Data;
    };
    static const struct {
        std::vector<Seed> Values;
        const char* Applied;      // what reached the caller before the abort, or null
        const char* Destination;  // null: the read aborts
    } Cases[] = {
        {{}, nullptr, nullptr},
        {{{"Source Folder", platform::rtString, ""}}, nullptr, nullptr},
        {{{"Source Folder", platform::rtString, "/src"}}, "/src", nullptr},
        {{{"Source Folder", platform::rtString, "/src"},
          {"Destination Folder", platform::rtDword, ""}},
         "/src",
         nullptr},
        {{{"source folder", platform::rtString, "/src"},
          {"Destination Folder", platform::rtExpandString, "/dst"}},
         "/src",
         "/dst"},
    };
    for (const auto& Case : Cases) {
        Registry = test::MakeTestRegistry(Folder);
        for (const Seed& Value : Case.Values) {
            test::SeedValue(Folder, MainKey, Value.Name, Value.Type, Value.Data);
        }
        TStore Store(*Registry, '.');
        std::string Applied;
        auto Apply = [&](const std::string& Source) { Applied = Source; };
        const std::string Shown = Case.Values.empty() ? "no values" : Case.Values.back().Name;
        if (Case.Destination == nullptr) {
            EXPECT_THROW(Store.ReadFolders(Apply), platform::EAbort) << Shown;
        } else {
            EXPECT_EQ(Store.ReadFolders(Apply), Case.Destination) << Shown;
        }
        EXPECT_EQ(Applied, Case.Applied ? Case.Applied : "") << Shown;
    }
}

TEST_F(StoreTest, AFolderOfAnotherTypeIsARegistryError) {
    // The explicit length keeps the three zero bytes; without it the string would end after the
    // first byte. Unlike the empty value of this type above, one with data is an error and not a
    // quiet abort.
    test::SeedValue(Folder, MainKey, SourceFolderValue, platform::rtDword,
                    std::string("\1\0\0\0", 4));
    TStore Store(*Registry, '.');
    EXPECT_THROW(Store.ReadFolders([](const std::string&) {}), platform::ERegistryException);
}

// A ticked package gets its newest time as text, an unticked one "0". A ticked package whose time
// is 0 gets "0" too, so the two look alike in the store.
TEST_F(StoreTest, WriteAllRecordsFoldersAndOneStampPerPackage) {
    TPackages Packages;
    Packages.push_back(Package("Alpha", true, 45000.5));
    Packages.push_back(Package("Group\\Beta", false, 45000.75));
    Packages.push_back(Package("Empty", true, 0));
    TStore Store(*Registry, ',');
    Store.WriteAll("/src", "/dst", Packages);

    EXPECT_EQ(Read(MainKey, SourceFolderValue), "/src");
    EXPECT_EQ(Read(MainKey, DestinationFolderValue), "/dst");
    EXPECT_EQ(Read(PackagesKey, "Alpha"), "45000,5");
    EXPECT_EQ(Read(PackagesKey, "Group\\Beta"), "0");
    EXPECT_EQ(Read(PackagesKey, "Empty"), "0");
    EXPECT_EQ(Read(MainKey, "Group\\Beta"), "") << "stamps belong under the Packages key";
    EXPECT_EQ(Packages[1]->NewestTime, 45000.75) << "writing must not change the catalogue";
#ifndef _WIN32
    // The file shows values in the order they were written, with the backslash in a name doubled;
    // "Group\Beta" is one value name, not a key below Packages.
    const std::string Text = ReadText(test::StoreFilePath(Folder));
    EXPECT_NE(Text.find("[HKEY_CURRENT_USER\\Software\\Brindlewick\\Marrowgate\\Packages]\r\n"
                        "\"Alpha\"=\"45000,5\"\r\n\"Group\\\\Beta\"=\"0\"\r\n\"Empty\"=\"0\"\r\n"),
              std::string::npos)
        << Text;
#endif
}

TEST_F(StoreTest, StampsReadBackWhateverSeparatorTheyWereWrittenWith) {
    TPackages Packages;
    Packages.push_back(Package("Fraction", true, 46370.766010648));
    Packages.push_back(Package("Whole", true, 45000));
    Packages.push_back(Package("Declined", false, 45000.5));
    for (const char Writer : {'.', ','}) {
        TStore(*Registry, Writer).WriteAll("/src", "/dst", Packages);
        for (const char Reader : {'.', ','}) {
            TStore Store(*Registry, Reader);
            TStampReader Stamps(Store);
            const std::string Case =
                std::string("written with ") + Writer + ", read with " + Reader;
            EXPECT_EQ(Stamps.ReadStamp("Fraction"), 46370.766010648) << Case;
            EXPECT_EQ(Stamps.ReadStamp("whole"), 45000) << Case;
            EXPECT_EQ(Stamps.ReadStamp("Declined"), 0) << Case;
            EXPECT_EQ(Stamps.ReadStamp("Missing"), std::nullopt) << Case;
        }
    }
    // One separator, no grouping: text with both is no stamp.
    for (const char* Text : {"45,000.5", "45.000,5", "4,5,0"}) {
        Registry->OpenKey(PackagesKey);
        Registry->WriteString("Odd", Text);
        Registry->CloseKey();
        TStore Store(*Registry, '.');
        EXPECT_EQ(TStampReader(Store).ReadStamp("Odd"), std::nullopt) << Text;
    }
}

TEST_F(StoreTest, AFailedWriteStopsTheRestAndKeepsWhatWasWritten) {
    TPackages Packages;
    for (const char* Name : {"One", "Two", "Three"})
        Packages.push_back(Package(Name, true, 45000));
    FailingRegistry Failing(*Registry, 4);  // folders are writes 1 and 2, "One" is 3
    TStore Store(Failing, '.');
    EXPECT_THROW(Store.WriteAll("/src", "/dst", Packages), platform::ERegistryException);

    TStore Reading(*Registry, '.');
    EXPECT_EQ(Reading.ReadFolders([](const std::string&) {}), "/dst");
    TStampReader Stamps(Reading);
    EXPECT_EQ(Stamps.ReadStamp("One"), 45000);
    EXPECT_EQ(Stamps.ReadStamp("Two"), std::nullopt);
    EXPECT_EQ(Stamps.ReadStamp("Three"), std::nullopt);
}

}  // namespace
}  // namespace marrowgate
