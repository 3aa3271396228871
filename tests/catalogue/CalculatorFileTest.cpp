#include "catalogue/CalculatorFile.h"

#include <gtest/gtest.h>

#include "support/CalculatorFiles.h"
#include "support/CataloguePrinters.h"

namespace marrowgate {
namespace {

using test::CalculatorFileBytes;
using TKind = TCalculatorFile::TKind;

TEST(CalculatorFileTest, ReadsAVariableFile) {
    const TCalculatorFile File =
        ReadCalculatorFile(CalculatorFileBytes("hello", "abc", 0x0C, "games"));
    ASSERT_EQ(File.Kind, TKind::Variables) << File.Fault;
    ASSERT_EQ(File.Variables.size(), 1u);
    const TCalculatorVariable& V = File.Variables.front();
    EXPECT_EQ(V.Folder, "games");
    EXPECT_EQ(V.Name, "hello");
    EXPECT_EQ(V.Type, 0x0C);
    // Three data bytes and the two-byte length before them make 5.
    EXPECT_EQ(V.Size, 5u);
    EXPECT_TRUE(File.Valid());
}

/// `Bytes` with the byte at `At` set to `Value`.
std::string WithByte(std::string Bytes, std::size_t At, char Value) {
    // Changes its own copy, so the caller's good file stays whole for the next case. At must lie
    // inside Bytes.
    Bytes[At] = Value;
    return Bytes;
}

TEST(CalculatorFileTest, TellsWhatIsWrongWithADamagedFile) {
    const std::string Good = CalculatorFileBytes("hello");
    const struct {
        const char* Name;
        std::string Bytes;
        TKind Kind;
        const char* Fault;  // a part of the explanation
    } Cases[] = {
        {"text", "Demo stand-in for hello\r\n", TKind::Broken, "signature"},
        {"empty", "", TKind::Broken, "header"},
        {"cut in the header", Good.substr(0, 40), TKind::Broken, "header"},
        {"cut in the table", Good.substr(0, 70), TKind::Broken, "entry table"},
        {"cut in the data", Good.substr(0, Good.size() - 1), TKind::Broken,
         "shorter than its header says"},
        {"no entries", WithByte(Good, 58, 0), TKind::Broken, "empty"},
        {"entry inside the header", WithByte(Good, 60, 0x10), TKind::Broken,
         "outside the file's data"},
        {"flash application", "**TIFL**" + std::string(80, '\0'), TKind::Flash, ""},
    };
    for (const auto& C : Cases) {
        const TCalculatorFile File = ReadCalculatorFile(C.Bytes);
        EXPECT_EQ(File.Kind, C.Kind) << C.Name;
        EXPECT_NE(File.Fault.find(C.Fault), std::string::npos) << C.Name << ": " << File.Fault;
        EXPECT_FALSE(File.Valid()) << C.Name;
    }
}

TEST(CalculatorFileTest, ADamagedChecksumIsTheVariables) {
    std::string Bytes = CalculatorFileBytes("hello");
    // One flipped bit in the stored checksum leaves the layout readable, so the kind stays
    // Variables. The mismatch is kept with the variable, and that alone makes the file invalid.
    Bytes[test::ChecksumAt(Bytes)] ^= 1;
    const TCalculatorFile File = ReadCalculatorFile(Bytes);
    ASSERT_EQ(File.Kind, TKind::Variables);
    EXPECT_FALSE(File.Variables.front().ChecksumMatches);
    EXPECT_FALSE(File.Valid());
}

TEST(CalculatorFileTest, JudgesNamesAsTheCalculatorDoes) {
    // Bytes above 0x7F are judged one by one: \x80, \xB5 and \xE9 are accepted, \xD7 and \xA9 are
    // not.
    const struct {
        std::string Name;
        bool Accepted;
    } Cases[] = {{"hello", true},   {"a1_b", true}, {"Hello", true},      {"\x80\xB5", true},
                 {"caf\xE9", true}, {"", false},    {"ninechars", false}, {"1abc", false},
                 {"a-b", false},    {"a b", false}, {"a\xD7", false},     {"a\xA9", false}};
    for (const auto& C : Cases)
        EXPECT_EQ(VariableNameFault(C.Name).empty(), C.Accepted) << C.Name;
}

}  // namespace
}  // namespace marrowgate
