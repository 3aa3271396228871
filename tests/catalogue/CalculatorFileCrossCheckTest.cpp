// Our reader of TI-89 variable files against libtifiles2, the field's library: for files that
// libtifiles2 writes and for damaged copies of them, both must agree on validity and, for a
// valid file, on every variable's folder, name, type and size.
#include <glib.h>
#include <gtest/gtest.h>
// The library's headers are C: "restrict" is spelt the compiler's way in C++.
#define restrict __restrict
#include <tifiles.h>
#undef restrict

#include <algorithm>
#include <cstring>
#include <tuple>

#include "catalogue/CalculatorFile.h"
#include "support/CalculatorFiles.h"
#include "support/TempFolder.h"

namespace marrowgate {
namespace {

struct TWrittenVariable {
    const char* Folder;
    const char* Name;
    std::uint8_t Type;
    /// Bytes after the two-byte length; NoData: no data bytes at all, not even the length.
    std::ptrdiff_t Length;
};
constexpr std::ptrdiff_t NoData = -1;

/// What a reader made of a file: validity and the variables, in a comparable order.
using TVariableTuple = std::tuple<std::string, std::string, int, std::uint32_t, int>;
struct TReading {
    bool Valid = false;
    std::vector<TVariableTuple> Variables;
};

class TiFiles {
  public:
    TiFiles() {
        // Damaged files are the point here: libtifiles2's complaints about them are expected.
        g_log_set_default_handler([](const gchar*, GLogLevelFlags, const gchar*, gpointer) {},
                                  nullptr);
        tifiles_library_init();
    }
    ~TiFiles() { tifiles_library_exit(); }

    /// Writes a file of `Variables` (a group file when there are several).
    static void Write(const std::string& Path, const std::vector<TWrittenVariable>& Variables) {
        FileContent* Content = tifiles_content_create_regular(CALC_TI89);
        std::uint8_t Seed = 1;
        for (const TWrittenVariable& Wanted : Variables) {
            const auto Size =
                static_cast<std::uint32_t>(Wanted.Length == NoData ? 0 : Wanted.Length + 2);
            VarEntry* Entry = tifiles_ve_create_alloc_data(Size);
            std::strcpy(Entry->folder, Wanted.Folder);
            std::strcpy(Entry->name, Wanted.Name);
            Entry->type = Wanted.Type;
            Entry->size = Size;
            if (Size >= 2) {
                Entry->data[0] = static_cast<std::uint8_t>(Wanted.Length >> 8);
                Entry->data[1] = static_cast<std::uint8_t>(Wanted.Length);
            }
            for (std::ptrdiff_t I = 0; I < Wanted.Length; ++I)
                Entry->data[2 + I] = static_cast<std::uint8_t>(Seed * 31 + I * 7);
            ++Seed;
            tifiles_content_add_entry(Content, Entry);
        }
        ASSERT_EQ(tifiles_file_write_regular(Path.c_str(), Content, nullptr), 0) << Path;
        tifiles_content_delete_regular(Content);
    }

    static TReading Read(const std::string& Path) {
        TReading Reading;
        FileContent* Content = tifiles_content_create_regular(CALC_TI89);
        const int Error = tifiles_file_read_regular(Path.c_str(), Content);
        // libtifiles2 reads a file whose entry table is empty without complaint; a file
        // without a variable is of no use to a calculator, and ours calls it broken.
        // A TI-89 takes a file of the TI-92 Plus's signature: the same format.
        Reading.Valid = Error == 0 &&
                        (Content->model == CALC_TI89 || Content->model == CALC_TI92P) &&
                        Content->num_entries > 0 && Content->checksum == Content->stored_checksum;
        if (Reading.Valid) {
            for (unsigned I = 0; I < Content->num_entries; ++I) {
                const VarEntry& Entry = *Content->entries[I];
                Reading.Variables.emplace_back(Entry.folder, Entry.name, Entry.type, Entry.size,
                                               Entry.attr);
            }
        }
        // A failed read may leave the entries half made; only a whole content is freed.
        if (Error == 0) tifiles_content_delete_regular(Content);
        return Reading;
    }
};

TReading OurReading(const std::string& Bytes) {
    const TCalculatorFile File = ReadCalculatorFile(Bytes);
    TReading Reading;
    Reading.Valid = File.Valid();
    if (Reading.Valid) {
        for (const TCalculatorVariable& V : File.Variables)
            Reading.Variables.emplace_back(V.Folder, V.Name, V.Type, V.Size, V.Attribute);
    }
    return Reading;
}

/// The damaged copies of `Bytes`: every truncation, every byte with its lowest or highest bit
/// flipped, and other signatures.
std::vector<std::pair<std::string, std::string>> DamagedCopies(const std::string& Bytes) {
    std::vector<std::pair<std::string, std::string>> Copies;
    for (std::size_t Length = 0; Length < Bytes.size(); ++Length)
        Copies.emplace_back("truncated to " + std::to_string(Length), Bytes.substr(0, Length));
    for (std::size_t At = 0; At < Bytes.size(); ++At) {
        for (const unsigned char Bit : {0x01, 0x80}) {
            std::string Flipped = Bytes;
            Flipped[At] = static_cast<char>(Flipped[At] ^ Bit);
            Copies.emplace_back("bit " + std::to_string(Bit) + " of byte " + std::to_string(At),
                                Flipped);
        }
    }
    for (const char* Signature : {"XXTI89**", "**TI92P*", "**TI92**"})
        Copies.emplace_back(Signature, Signature + Bytes.substr(8));
    Copies.emplace_back("two bytes appended", Bytes + std::string(2, '\0'));
    return Copies;
}

TEST(CalculatorFileCrossCheckTest, AgreesWithLibTiFilesOnWrittenAndDamagedFiles) {
    const TiFiles Library;
    const test::TempFolder Folder;
    const std::vector<std::pair<const char*, std::vector<TWrittenVariable>>> Files = {
        {"prog.89p", {{"main", "prog", 0x12, 6}}},
        {"hiscore.89s", {{"games", "hiscore", 0x0C, 11}}},
        {"empty.89t", {{"main", "empty", 0x0B, 0}}},
        {"big.89l", {{"lists", "bigdata", 0x04, 700}}},
        {"games.89g", {{"main", "aa", 0x12, 3}, {"games", "bb", 0x0C, 2}, {"main", "cc", 0x0C, 1}}},
    };
    for (const auto& [Name, Variables] : Files) {
        const std::string Path = Folder / Name;
        TiFiles::Write(Path, Variables);
        const std::string Bytes = test::ReadText(Path);
        const TReading Written = TiFiles::Read(Path);
        ASSERT_TRUE(Written.Valid) << Name;
        EXPECT_EQ(OurReading(Bytes).Variables, Written.Variables) << Name;

        const std::string Damaged = Folder / "damaged.89p";
        for (const auto& [Damage, Copy] : DamagedCopies(Bytes)) {
            Folder.WriteFile("damaged.89p", Copy);
            const TReading Theirs = TiFiles::Read(Damaged);
            const TReading Ours = OurReading(Copy);
            EXPECT_EQ(Ours.Valid, Theirs.Valid) << Name << ", " << Damage;
            EXPECT_EQ(Ours.Variables, Theirs.Variables) << Name << ", " << Damage;
        }
    }
}

TEST(CalculatorFileCrossCheckTest, AgreesOnTheShapesOfTheFieldsOwnFiles) {
    const TiFiles Library;
    const test::TempFolder Folder;
    using test::TWrittenVariable;
    const struct {
        const char* Name;
        std::string Bytes;
    } Files[] = {
        {"archived.89p", test::VariableFileBytes({{"main", "isprm", "\x01\x02", 0x12, 3}})},
        {"locked.89s", test::VariableFileBytes({{"games", "hiscore", "abc", 0x0C, 1}})},
        {"export.89p", test::VariableFileBytes({{"main", "prog", "abc"}}, test::Ti92PlusSignature)},
        {"dungeon.89g", test::VariableFileBytes({{"main", "fatlib", "lib", 0x12, 3},
                                                 {"main", "fatdtx", "dtx"},
                                                 {"games", "fatddung", "dung", 0x0C, 1}})},
        {"group.89g",
         test::VariableFileBytes({{"main", "a"}, {"main", "b"}}, test::Ti92PlusSignature)},
    };
    for (const auto& File : Files) {
        const std::string Path = Folder.WriteFile(File.Name, File.Bytes);
        const TReading Theirs = TiFiles::Read(Path);
        ASSERT_TRUE(Theirs.Valid) << File.Name;
        EXPECT_EQ(OurReading(File.Bytes).Valid, true) << File.Name;
        EXPECT_EQ(OurReading(File.Bytes).Variables, Theirs.Variables) << File.Name;
        const TCalculatorFile Head = ReadCalculatorHead(
            File.Bytes.substr(0, CalculatorHeadSize(File.Bytes)), File.Bytes.size());
        ASSERT_EQ(Head.Kind, TCalculatorFile::TKind::Variables) << File.Name;
        ASSERT_EQ(Head.Variables.size(), Theirs.Variables.size()) << File.Name;
        for (std::size_t I = 0; I < Head.Variables.size(); ++I) {
            EXPECT_EQ(Head.Variables[I].Name, std::get<1>(Theirs.Variables[I])) << File.Name;
            EXPECT_EQ(Head.Variables[I].Attribute, std::get<4>(Theirs.Variables[I])) << File.Name;
            EXPECT_EQ(static_cast<unsigned char>(File.Bytes[Head.Variables[I].AttributeAt]),
                      Head.Variables[I].Attribute)
                << File.Name;
        }
    }
}

TEST(CalculatorFileCrossCheckTest, AgreesThatAVariableWithoutDataIsBroken) {
    const TiFiles Library;
    const test::TempFolder Folder;
    const std::vector<std::pair<const char*, std::vector<TWrittenVariable>>> Files = {
        {"nodata.89p", {{"main", "nodata", 0x12, NoData}}},
        {"group.89g", {{"main", "aa", 0x12, 3}, {"main", "bb", 0x0C, NoData}}},
    };
    for (const auto& [Name, Variables] : Files) {
        const std::string Path = Folder / Name;
        TiFiles::Write(Path, Variables);
        const std::string Bytes = test::ReadText(Path);
        EXPECT_FALSE(TiFiles::Read(Path).Valid) << Name;
        EXPECT_FALSE(OurReading(Bytes).Valid) << Name;
        EXPECT_EQ(ReadCalculatorFile(Bytes).Kind, TCalculatorFile::TKind::Broken) << Name;
    }
}

}  // namespace
}  // namespace marrowgate
