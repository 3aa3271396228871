/*
 * Checks the text form of registry data in both directions: documents built with AddKey and Set go
 * through Serialize, and texts, Serialize's own output among them, go through Parse and are looked
 * up with FindKey and Find. Lookups ignore case. Parse can also count the lines it could not read,
 * and the tests on damaged input rely on that count. Data that may hold zeros is compared with its
 * length given, since a plain literal would end at the first zero.
 */
#include "platform/RegistryDocument.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"

namespace marrowgate::platform {
namespace {

const std::string Key = "HKEY_CURRENT_USER\\Software\\Test";

TEST(RegistryDocumentTest, EveryValueTypeSurvivesARoundTrip) {
    static const struct {
        // One name below is split into two literals because a hex escape takes in every hex digit
        // that follows: unsplit, \x01e would be read as one character.
        std::string Name;
        std::uint32_t Type;
        // Rows with zeros pass a length, or they would be cut at the first one. Expand holds seven
        // bytes, its terminator included, whereas an rtString row holds none: the closing 00 of
        // the hex(1) form checked below is added in writing and taken off in reading.
        std::string Data;
    } Values[] = {
        {"Plain", rtString, "C:\\Temp \"quoted\""},
        {"Controls", rtString, "tab\tcr\rlf\nbell\x07 end"},
        {"Only\x01"
         "escapes",
         rtString, "\x01\x7f\x1f\x1b"},  // the longest escapes only
        {"Group\\Pkg", rtString, "46000.5"},
        {"Empty", rtString, ""},
        {"Expand", rtExpandString, std::string("%PATH%\0", 7)},
        {"Number", rtDword, std::string("\x2a\0\0\x80", 4)},
        {"Blob", rtBinary, std::string("\x00\xff\x10", 3)},
        {"Multi", 7, std::string("a\0b\0\0", 5)},
        {"NoData", rtNone, ""},
        {"", rtString, "default value"},
    };
    TRegistryDocument Document;
    // AddKey is called again for each row, so for a key already there it must hand back the same
    // key with its values, not an empty one.
    for (const auto& Value : Values)
        Document.AddKey(Key).Set(Value.Name, Value.Type, Value.Data);

    const std::string Text = Document.Serialize();
    // Names escaped; strings with control characters as the registry editor has them, bytes.
    EXPECT_NE(Text.find("\r\n\"Only\\x01escapes\"=hex(1):01,7f,1f,1b,00\r\n"), std::string::npos)
        << Text;
    const TRegistryDocument Again = TRegistryDocument::Parse(Text);
    const TRegistryKeyData* Read = Again.FindKey(Key);
    ASSERT_NE(Read, nullptr);
    // The count shows that no row replaced another and that nothing extra was read.
    ASSERT_EQ(Read->Values().size(), std::size(Values));
    for (const auto& Value : Values) {
        const TRegistryValue* Found = Read->Find(Value.Name);
        ASSERT_NE(Found, nullptr) << Value.Name;
        EXPECT_EQ(Found->Type, Value.Type) << Value.Name;
        EXPECT_EQ(std::string_view(Found->Data), Value.Data) << Value.Name;
    }
}

// Puts each character at each place of a 17-character string and infers from the length of the
// written line which form was chosen: quoted as it is, quoted with an escape, or hex bytes.
// Reading the text back then shows that the form loses nothing.
TEST(RegistryDocumentTest, EscapesExactlyTheCharactersThatNeedItWhereverTheyStand) {
    static const struct {
        unsigned char Character;
        std::size_t ExtraLength;  // what its escape adds to the text; npos: written as bytes
    } Cases[] = {
        {'\\', 1},
        {'"', 1},
        {0x01, std::string::npos},
        {0x1f, std::string::npos},
        {0x7f, std::string::npos},
        {'\n', std::string::npos},
        // Plain, though near one that is escaped or equal to one in its low seven bits.
        {0x20, 0},
        {0x7e, 0},
        {0x80, 0},
        {0xa2, 0},
        {0xdc, 0},
        {0xff, 0},
    };
    for (const auto& Case : Cases) {
        // Moving the character from the first place to the last, 0 to 16, catches a scan that
        // misses either end or some place between.
        for (std::size_t Position = 0; Position < 17; ++Position) {
            std::string Text(17, 'a');
            Text[Position] = static_cast<char>(Case.Character);
            TRegistryDocument Document;
            Document.AddKey(Key).Set("V", rtString, Text);
            const std::string Written = Document.Serialize();
            const std::size_t Line = Written.find("\"V\"=");
            ASSERT_NE(Line, std::string::npos);
            // Measures from the name's opening quote up to the line end. A value folded over
            // several lines would be measured short, so this also requires that 18 hex bytes stay
            // on one line.
            const std::size_t Length = Written.find("\r\n", Line) - Line;
            if (Case.ExtraLength == std::string::npos) {
                // "V"= takes 4 characters and hex(1): takes 7. The 17 characters and their
                // terminator make 18 bytes of two digits and a comma, less the last comma: 4 + 7 +
                // 54 - 1 = 64.
                EXPECT_EQ(Length, 4 + 7 + (Text.size() + 1) * 3 - 1) << int(Case.Character);
            } else {
                // The 2 is for the quotes around the data: a plain character gives 4 + 2 + 17 =
                // 23, and a backslash or quote, doubled or escaped, gives 24.
                EXPECT_EQ(Length, 4 + 2 + Text.size() + Case.ExtraLength)
                    << int(Case.Character) << " at " << Position;
            }
            // The parsed document is a temporary that lives until the end of this statement, so
            // the view into its data must be compared here and not kept.
            EXPECT_EQ(
                std::string_view(TRegistryDocument::Parse(Written).FindKey(Key)->Find("V")->Data),
                Text)
                << int(Case.Character) << " at " << Position;
        }
    }
}

TEST(RegistryDocumentTest, ALargeDocumentComesInPiecesThatJoinToTheWhole) {
    TRegistryDocument Document;
    TRegistryKeyData& Data = Document.AddKey(Key);
    for (int I = 0; I < 5000; ++I)
        Data.Set("Group\\Package " + std::to_string(I), rtString, std::to_string(I * 7));
    std::vector<std::string> Pieces;
    // A piece is only a view, so it is copied into a string before the callback returns.
    Document.Serialize([&Pieces](std::string_view Piece) { Pieces.emplace_back(Piece); });
    EXPECT_GT(Pieces.size(), 1u);
    std::string Joined;
    for (const std::string& Piece : Pieces)
        Joined += Piece;
    const TRegistryDocument Again = TRegistryDocument::Parse(Joined);
    ASSERT_NE(Again.FindKey(Key), nullptr);
    ASSERT_EQ(Again.FindKey(Key)->Values().size(), 5000u);
    // The last value holds 4999 * 7 = 34993, so the end of the text arrived too.
    EXPECT_EQ(Again.FindKey(Key)->Find("group\\package 4999")->Data, "34993");
}

// Covers forms a reader must accept: a comment, hex data continued after a backslash with the next
// line indented, and a key looked up in another case.
TEST(RegistryDocumentTest, ReadsWhatRegeditWrites) {
    const std::string Text =
        "REGEDIT4\r\n\r\n; a comment\r\n[HKEY_CURRENT_USER\\Software\\Test]\r\n"
        "\"Long\"=hex:01,02,\\\r\n  03,04\r\n"
        "\"Expand\"=hex(2):41,42,00\r\n"
        "\"Word\"=dword:0000002a\r\n";
    const TRegistryDocument Document = TRegistryDocument::Parse(Text);
    const TRegistryKeyData* Read = Document.FindKey("hkey_current_user\\software\\TEST");
    ASSERT_NE(Read, nullptr);
    EXPECT_EQ(Read->Find("long")->Data, std::string_view("\x01\x02\x03\x04"));
    EXPECT_EQ(Read->Find("Expand")->Type, rtExpandString);
    // The digits of a dword stand highest first in the text, but the data is lowest byte first:
    // 0000002a becomes 2a 00 00 00.
    EXPECT_EQ(Read->Find("Word")->Data, std::string_view("\x2a\0\0\0", 4));
}

// The first rows vary the byte order mark, line ends, blank lines, spacing and the case of type
// words, and must read without loss. The later ones each hold one bad line, which must cost only
// itself: Good is still found under its key.
TEST(RegistryDocumentTest, ReadsAHandEditAndSkipsOnlyTheLinesItCannotRead) {
    const std::string Good = "\"Good\"=\"yes\"";
    static const struct {
        std::string Text;
        std::size_t Unreadable;
    } Cases[] = {
        // What the registry editor and a person's hand edit leave: all of it read.
        {"\xEF\xBB\xBFREGEDIT4\r\n[HKEY_CURRENT_USER\\X]\r\n" + Good + "\r\n", 0},
        {"REGEDIT4\r[HKEY_CURRENT_USER\\X]\r" + Good + "\r", 0},
        {"\n  \nREGEDIT4\n\t\n  [HKEY_CURRENT_USER\\X]  \n  " + Good + "  \n", 0},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"Good\" = \"yes\"\n\"N\"\t=\tDWORD:00000001\n", 0},
        {"REGEDIT4\n; comment\n[HKEY_CURRENT_USER\\X]\n   ; indented\n" + Good +
             "\n\"E\"=HEX(2):41,00\n",
         0},
        // Lines that cannot be read: skipped, the others kept.
        {"REGEDIT4\n\"Orphan\"=\"value\"\n[HKEY_CURRENT_USER\\X]\n" + Good + "\n", 1},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"Name\"=unknown\n" + Good + "\n", 1},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"Unfinished=\"value\"\n" + Good + "\n", 1},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"Name\"=\"value\" trailing\n" + Good + "\n", 1},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"Name\"=dword:12\n" + Good + "\n", 1},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"Name\"=hex:0g\n" + Good + "\n", 1},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\X]\ngarbage\n" + Good + "\n", 1},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\Y\n[HKEY_CURRENT_USER\\X]\n" + Good + "\n", 1},
    };
    for (const auto& Case : Cases) {
        // Starts at a value no row expects, so Parse must set it even when there is nothing to
        // report.
        std::size_t Unreadable = 99;
        const TRegistryDocument Document = TRegistryDocument::Parse(Case.Text, &Unreadable);
        EXPECT_EQ(Unreadable, Case.Unreadable) << Case.Text;
        const TRegistryKeyData* Read = Document.FindKey("HKEY_CURRENT_USER\\X");
        ASSERT_NE(Read, nullptr) << Case.Text;
        ASSERT_NE(Read->Find("Good"), nullptr) << Case.Text;
        EXPECT_EQ(Read->Find("Good")->Data, "yes") << Case.Text;
    }
    // Without the REGEDIT4 header nothing is taken, not even the well-formed key line in the
    // second text, and an empty text counts as unreadable too. Asking for the root key is enough,
    // because it would exist as the parent of whatever key had been read.
    for (const char* NoExport : {"", "garbage\n[HKEY_CURRENT_USER\\X]\n", "REGEDIT5\n"}) {
        std::size_t Unreadable = 0;
        const TRegistryDocument Document = TRegistryDocument::Parse(NoExport, &Unreadable);
        EXPECT_GE(Unreadable, 1u) << NoExport;
        EXPECT_FALSE(Document.KeyExists("HKEY_CURRENT_USER")) << NoExport;
    }
}

TEST(RegistryDocumentTest, ReadsTheRegistryEditorsUnicodeExport) {
    const std::u16string Text =
        u"\uFEFFWindows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\X]\r\n"
        u"\"\u00DCber\"=\"45292.5\"\r\n\"Cat\"=\"\U0001F431\"\r\n\r\n";
    std::string Bytes;
    // Writes each UTF-16 unit low byte first, so the mark U+FEFF becomes FF FE. The cat lies
    // beyond 16 bits and takes two units, D83D DC31, which Parse must join into the one four-byte
    // UTF-8 character expected below.
    for (const char16_t Unit : Text) {
        Bytes += static_cast<char>(Unit & 0xFF);
        Bytes += static_cast<char>(Unit >> 8);
    }
    std::size_t Unreadable = 99;
    const TRegistryDocument Document = TRegistryDocument::Parse(Bytes, &Unreadable);
    EXPECT_EQ(Unreadable, 0u);
    const TRegistryKeyData* Read = Document.FindKey("HKEY_CURRENT_USER\\X");
    ASSERT_NE(Read, nullptr);
    ASSERT_NE(Read->Find("\xC3\x9C"
                         "ber"),
              nullptr)
        << "names in UTF-8";
    EXPECT_EQ(Read->Find("\xC3\x9C"
                         "ber")
                  ->Data,
              "45292.5");
    EXPECT_EQ(Read->Find("Cat")->Data, "\xF0\x9F\x90\xB1");
}

// Pins the exact layout: header, blank line, then each key with its values and a blank line after
// it, in the order the keys were added.
TEST(RegistryDocumentTest, WritesWhatTheRegistryEditorExports) {
    TRegistryDocument Document;
    Document.AddKey("HKEY_CURRENT_USER\\A").Set("N", rtString, "v");
    Document.AddKey("HKEY_CURRENT_USER\\B").Set("M", rtString, "w");
    EXPECT_EQ(Document.Serialize(),
              "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"N\"=\"v\"\r\n\r\n"
              "[HKEY_CURRENT_USER\\B]\r\n\"M\"=\"w\"\r\n\r\n");
}

TEST(RegistryDocumentTest, SettingAValueAgainKeepsItsPlaceAndSpelling) {
    TRegistryDocument Document;
    TRegistryKeyData& Data = Document.AddKey(Key);
    Data.Set("First", rtString, "1");
    Data.Set("Second", rtString, "2");
    // Four zero bytes need more room than the "1" they replace. The name matches in another case,
    // so the entry is overwritten where it stands and its first spelling stays.
    Data.Set("FIRST", rtDword, std::string(4, '\0'));
    ASSERT_EQ(Data.Values().size(), 2u);
    EXPECT_EQ(Data.Values()[0].Name, "First");
    EXPECT_EQ(Data.Values()[0].Type, rtDword);
    EXPECT_EQ(Data.Values()[0].Data, std::string_view("\0\0\0\0", 4)) << "longer data moves";
    Data.Set("first", rtString, "22");
    EXPECT_EQ(Data.Values()[0].Data, "22") << "shorter data stays in its room";
    // Software was never added itself but exists as the parent of Test. Soft is only the start of
    // a name, and a match must cover whole path parts.
    EXPECT_TRUE(Document.KeyExists("HKEY_CURRENT_USER\\Software"));
    EXPECT_FALSE(Document.KeyExists("HKEY_CURRENT_USER\\Soft"));
}

}  // namespace
}  // namespace marrowgate::platform
