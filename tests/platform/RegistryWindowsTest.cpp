// The real registry's value types, as the string reads take them.

#include "platform/RegistryWindows.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"

namespace marrowgate {
namespace {

// Seeds values of several types and reads them through the object made for the same folder. The
// outcome matches the file store: strings unexpanded and cut at a zero, empty binary as empty, a
// number with data as an error.
TEST(RegistryWindowsTest, ValueTypesReadAsStringsOrFail) {
    const test::TempFolder Folder;
    const auto Registry = test::MakeTestRegistry(Folder);
    const std::string Key = "\\Software\\Brindlewick\\RegistryTest";
    test::SeedValue(Folder, Key, "Text", REG_SZ, "abc");
    test::SeedValue(Folder, Key, "Expandable", REG_EXPAND_SZ, std::string("%PATH%\0", 7));
    // A DWORD is four bytes, lowest first, so this is the number 1.
    test::SeedValue(Folder, Key, "Word", REG_DWORD, std::string("\1\0\0\0", 4));
    test::SeedValue(Folder, Key, "EmptyBinary", REG_BINARY, "");
    test::SeedValue(Folder, Key, "WithNul", REG_SZ, std::string("ab\0cd", 5));
    ASSERT_TRUE(Registry->OpenKeyReadOnly(Key));
    EXPECT_EQ(Registry->ReadString("TEXT"), "abc");
    EXPECT_EQ(Registry->ReadString("Expandable"), "%PATH%");
    EXPECT_EQ(Registry->ReadString("EmptyBinary"), "");
    EXPECT_EQ(Registry->ReadString("WithNul"), "ab");
    EXPECT_EQ(Registry->ReadString("Missing"), "");
    EXPECT_THROW(Registry->ReadString("Word"), platform::ERegistryException);
    EXPECT_THROW(Registry->WriteString("Text", "x"), platform::ERegistryException)
        << "opened read-only";
    EXPECT_FALSE(Registry->OpenKeyReadOnly("\\Software\\Brindlewick\\Nothing"));
    // The failed opening must not leave the earlier key in use, or Text would still be found
    // there.
    EXPECT_EQ(Registry->ReadString("Text"), "");
}

}  // namespace
}  // namespace marrowgate
