#include "cli/JsonWriter.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

namespace marrowgate {
namespace {

using Json = nlohmann::ordered_json;

/// What the library writes for `Value`, as the command line wrote its answers before.
std::string LibraryText(const Json& Value, int Indent) {
    // With the default handler dump throws on malformed UTF-8; replace writes U+FFFD instead, so
    // broken input has an answer to compare with. The false leaves valid non-ASCII text unescaped,
    // and an Indent of -1 gives one line.
    return Value.dump(Indent, ' ', false, Json::error_handler_t::replace);
}

TEST(JsonWriterTest, WritesStringsAsTheLibraryDoesWhateverTheirBytes) {
    // The string with a zero byte needs its length, 3 + 1 + 2 = 6, because a plain literal would
    // end at the zero.
    const std::string Cases[] = {
        "",
        "plain",
        "quote \" backslash \\ slash /",
        std::string("nul\0in", 6),
        "\b\f\n\r\t\x01\x1f\x7f",
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
        "cut \xC3",
        "cut \xE2\x82",
        "broken \xC3(",
        "overlong \xC0\xAF \xE0\x80\x80",
        "surrogate \xED\xA0\x80",
        "beyond \xF4\x90\x80\x80",
        "stray \x80\xBF",
        "latin1 \xE9t\xE9",
        "C1 \xC2\x9B",
    };
    for (const std::string& Text : Cases)
        EXPECT_EQ(JsonString(Text), LibraryText(Text, -1)) << testing::PrintToString(Text);

    // Any bytes at all, most of them beyond ASCII, where malformed sequences hide.
    std::mt19937 Random(20261214);
    std::uniform_int_distribution<int> Length(0, 12), Byte(0, 255), Low(0, 3);
    for (int I = 0; I < 20000; ++I) {
        std::string Text;
        for (int N = Length(Random); N > 0; --N) {
            // Three bytes in four land in 0x80 to 0xFF. A Byte of 200 leaves 72, which becomes 'H'
            // or 0xC8.
            const int B = Low(Random) == 0 ? Byte(Random) % 0x80 : 0x80 + Byte(Random) % 0x80;
            Text += static_cast<char>(B);
        }
        ASSERT_EQ(JsonString(Text), LibraryText(Text, -1)) << testing::PrintToString(Text);
    }
}

TEST(JsonWriterTest, LaysDocumentsOutAsTheLibraryDoes) {
    std::ostringstream Out;
    {
        // The inner block ends the writer before Out is read.
        TJsonWriter Writer(Out);
        Writer.BeginObject();
        Writer.Field("empty", std::vector<std::string>{});
        Writer.Key("nothing");
        Writer.BeginObject();
        Writer.EndObject();
        Writer.Field("names", std::vector<std::string>{"a", "b\xFF"});
        Writer.Key("rows");
        Writer.BeginArray();
        for (int Row = 0; Row < 2; ++Row) {
            Writer.BeginObject();
            Writer.Field("flag", Row == 1);
            Writer.Field("size", -Row);
            Writer.Field("count", std::size_t{7});
            Writer.Field("time", Row == 0 ? 0.0 : 46370.766010648);
            Writer.Field("big", 1e20);
            Writer.EndObject();
        }
        Writer.EndArray();
        Writer.EndObject();
    }
    const Json Expected = {
        {"empty", Json::array()},
        {"nothing", Json::object()},
        {"names", {"a", "b\xFF"}},
        {"rows",
         {{{"flag", false}, {"size", 0}, {"count", 7}, {"time", 0.0}, {"big", 1e20}},
          {{"flag", true}, {"size", -1}, {"count", 7}, {"time", 46370.766010648}, {"big", 1e20}}}},
    };
    EXPECT_EQ(Out.str(), LibraryText(Expected, 2) + "\n");
}

TEST(JsonWriterTest, NumbersAreTheShortestDigitsInTheLibrarysLayout) {
    const double Cases[] = {0.0,
                            -0.0,
                            1.0,
                            -2.5,
                            1e20,
                            1e15,
                            1e16,
                            123456789012345.6,
                            0.001,
                            0.0001,
                            1.5e-5,
                            1e-300,
                            1e300,
                            46370.766010648,
                            46371.2150694444,
                            0.1,
                            1.0 / 3,
                            5e-324,
                            1.7976931348623157e308};
    for (const double Value : Cases)
        EXPECT_EQ(JsonNumber(Value), Json(Value).dump()) << Json(Value).dump();
    EXPECT_EQ(JsonNumber(std::numeric_limits<double>::infinity()), "null");
}

}  // namespace
}  // namespace marrowgate
