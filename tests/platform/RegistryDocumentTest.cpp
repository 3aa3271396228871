#include "platform/RegistryDocument.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"

namespace marrowgate::platform {
namespace {

const std::string Key = "HKEY_CURRENT_USER\\Software\\Test";

TEST(RegistryDocument, EveryValueTypeSurvivesARoundTrip) {
    static const struct {
        std::string Name;
        std::uint32_t Type;
        std::string Data;
    } Values[] = {
        {"Plain", RegString, "C:\\Temp \"quoted\""},
        {"Controls", RegString, "tab\tcr\rlf\nbell\x07 end"},
        {"Only\x01"
         "escapes",
         RegString, "\x01\x7f\x1f\x1b"},  // the longest escapes only
        {"Group\\Pkg", RegString, "46000.5"},
        {"Empty", RegString, ""},
        {"Expand", RegExpandString, std::string("%PATH%\0", 7)},
        {"Number", RegDword, std::string("\x2a\0\0\x80", 4)},
        {"Blob", RegBinary, std::string("\x00\xff\x10", 3)},
        {"Multi", 7, std::string("a\0b\0\0", 5)},
        {"NoData", RegNone, ""},
        {"", RegString, "default value"},
    };
    RegistryDocument Document;
    for (const auto& Value : Values)
        Document.AddKey(Key).Set(Value.Name, Value.Type, Value.Data);

    const std::string Text = Document.Serialize();
    EXPECT_NE(Text.find("\n\"Only\\x01escapes\"=\"\\x01\\x7f\\x1f\\x1b\"\n"), std::string::npos)
        << Text;
    const RegistryDocument Again = RegistryDocument::Parse(Text);
    const RegistryKeyData* Read = Again.FindKey(Key);
    ASSERT_NE(Read, nullptr);
    ASSERT_EQ(Read->Values().size(), std::size(Values));
    for (const auto& Value : Values) {
        const RegistryValue* Found = Read->Find(Value.Name);
        ASSERT_NE(Found, nullptr) << Value.Name;
        EXPECT_EQ(Found->Type, Value.Type) << Value.Name;
        EXPECT_EQ(std::string_view(Found->Data), Value.Data) << Value.Name;
    }
}

TEST(RegistryDocument, EscapesExactlyTheCharactersThatNeedItWhereverTheyStand) {
    static const struct {
        unsigned char Character;
        std::size_t ExtraLength;  // what its escape adds to the text
    } Cases[] = {
        {0x01, 3},
        {0x1f, 3},
        {0x7f, 3},
        {'\\', 1},
        {'"', 1},
        {'\n', 1},
        // Plain, though near one that is escaped or equal to one in its low seven bits.
        {0x20, 0},
        {0x7e, 0},
        {0x80, 0},
        {0xa2, 0},
        {0xdc, 0},
        {0xff, 0},
    };
    for (const auto& Case : Cases) {
        for (std::size_t Position = 0; Position < 17; ++Position) {
            std::string Text(17, 'a');
            Text[Position] = static_cast<char>(Case.Character);
            RegistryDocument Document;
            Document.AddKey(Key).Set("V", RegString, Text);
            const std::string Written = Document.Serialize();
            const std::size_t Line = Written.find("\"V\"=");
            ASSERT_NE(Line, std::string::npos);
            EXPECT_EQ(Written.find('\n', Line) - Line, 4 + 2 + Text.size() + Case.ExtraLength)
                << int(Case.Character) << " at " << Position;
            EXPECT_EQ(
                std::string_view(RegistryDocument::Parse(Written).FindKey(Key)->Find("V")->Data),
                Text)
                << int(Case.Character) << " at " << Position;
        }
    }
}

TEST(RegistryDocument, ALargeDocumentComesInPiecesThatJoinToTheWhole) {
    RegistryDocument Document;
    RegistryKeyData& Data = Document.AddKey(Key);
    for (int I = 0; I < 5000; ++I)
        Data.Set("Group\\Package " + std::to_string(I), RegString, std::to_string(I * 7));
    std::vector<std::string> Pieces;
    Document.Serialize([&Pieces](std::string_view Piece) { Pieces.emplace_back(Piece); });
    EXPECT_GT(Pieces.size(), 1u);
    std::string Joined;
    for (const std::string& Piece : Pieces)
        Joined += Piece;
    const RegistryDocument Again = RegistryDocument::Parse(Joined);
    ASSERT_NE(Again.FindKey(Key), nullptr);
    ASSERT_EQ(Again.FindKey(Key)->Values().size(), 5000u);
    EXPECT_EQ(Again.FindKey(Key)->Find("group\\package 4999")->Data, "34993");
}

TEST(RegistryDocument, ReadsWhatRegeditWrites) {
    const std::string Text =
        "REGEDIT4\r\n\r\n; a comment\r\n[HKEY_CURRENT_USER\\Software\\Test]\r\n"
        "\"Long\"=hex:01,02,\\\r\n  03,04\r\n"
        "\"Expand\"=hex(2):41,42,00\r\n"
        "\"Word\"=dword:0000002a\r\n";
    const RegistryDocument Document = RegistryDocument::Parse(Text);
    const RegistryKeyData* Read = Document.FindKey("hkey_current_user\\software\\TEST");
    ASSERT_NE(Read, nullptr);
    EXPECT_EQ(Read->Find("long")->Data, std::string_view("\x01\x02\x03\x04"));
    EXPECT_EQ(Read->Find("Expand")->Type, RegExpandString);
    EXPECT_EQ(Read->Find("Word")->Data, std::string_view("\x2a\0\0\0", 4));
}

TEST(RegistryDocument, RejectsWhatIsNotAnExportFile) {
    static const char* const Bad[] = {
        "",
        "Windows Registry Editor Version 5.00\n",
        "REGEDIT4\n\"Orphan\"=\"value\"\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"Name\"=unknown\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"Unfinished=\"value\"\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"Name\"=\"value\" trailing\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"Name\"=dword:12\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"Name\"=hex:0g\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"Name\"=hex:01,\\\n",
        "REGEDIT4\n[-HKEY_CURRENT_USER\\X]\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\X\n",
        "REGEDIT4\ngarbage\n",
    };
    for (const char* Text : Bad) {
        EXPECT_THROW(RegistryDocument::Parse(Text), ERegistryException) << Text;
    }
}

TEST(RegistryDocument, SettingAValueAgainKeepsItsPlaceAndSpelling) {
    RegistryDocument Document;
    RegistryKeyData& Data = Document.AddKey(Key);
    Data.Set("First", RegString, "1");
    Data.Set("Second", RegString, "2");
    Data.Set("FIRST", RegDword, std::string(4, '\0'));
    ASSERT_EQ(Data.Values().size(), 2u);
    EXPECT_EQ(Data.Values()[0].Name, "First");
    EXPECT_EQ(Data.Values()[0].Type, RegDword);
    EXPECT_EQ(Data.Values()[0].Data, std::string_view("\0\0\0\0", 4)) << "longer data moves";
    Data.Set("first", RegString, "22");
    EXPECT_EQ(Data.Values()[0].Data, "22") << "shorter data stays in its room";
    EXPECT_TRUE(Document.KeyExists("HKEY_CURRENT_USER\\Software"));
    EXPECT_FALSE(Document.KeyExists("HKEY_CURRENT_USER\\Soft"));
}

}  // namespace
}  // namespace marrowgate::platform
