#include "platform/DocumentText.h"

#include <gtest/gtest.h>

namespace marrowgate::platform {
namespace {

struct DocumentCase {
    const char* Name;
    std::string_view Bytes;
    std::string_view Text;
};

class DocumentTextTest : public testing::TestWithParam<DocumentCase> {};

TEST_P(DocumentTextTest, ReadsAsWindowsShowsIt) {
    EXPECT_EQ(DocumentText(GetParam().Bytes), GetParam().Text);
}

using namespace std::string_view_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentTextTest,
    testing::Values(DocumentCase{"CrLf", "Blocks\r\n\r\nKeys:\r\n", "Blocks\n\nKeys:\n"},
                    DocumentCase{"LoneEnds", "a\rb\nc", "a\nb\nc"},
                    DocumentCase{"CrBeforeCrLf", "a\r\r\nb", "a\n\nb"},
                    DocumentCase{"Latin1", "caf\xe9 \xa9 \xff", "caf\u00e9 \u00a9 \u00ff"},
                    DocumentCase{"WindowsPunctuation", "\x93quoted\x94 \x80 \x85",
                                 "\u201cquoted\u201d \u20ac \u2026"},
                    DocumentCase{"Undefined", "\x81", "\ufffd"},
                    DocumentCase{"Nul", "a\0b"sv, "a\0b"sv},
                    DocumentCase{"Utf8", "caf\xC3\xA9\r\n\xE2\x80\x9Cquoted\xE2\x80\x9D",
                                 "caf\u00e9\n\u201cquoted\u201d"},
                    DocumentCase{"ByteOrderMark", "\xEF\xBB\xBF\xD0\x9F\xC3", "\u041f\ufffd"},
                    DocumentCase{"MostlyUtf8IsCodePage", "caf\xC3\xA9 \xE9",
                                 "caf\u00c3\u00a9 \u00e9"}),
    [](const testing::TestParamInfo<DocumentCase>& Info) { return Info.param.Name; });

TEST(NeedsUtf8MarkTest, OnlyUtf8BeyondAsciiWithoutAMark) {
    const struct {
        std::string_view Bytes;
        bool Needs;
    } Cases[] = {{"plain ASCII", false},
                 {"caf\xC3\xA9", true},
                 {"\xEF\xBB\xBF"
                  "caf\xC3\xA9",
                  false},
                 {"caf\xE9 in code page 1252", false},
                 {"", false}};
    for (const auto& C : Cases)
        EXPECT_EQ(NeedsUtf8Mark(C.Bytes), C.Needs) << C.Bytes;
}

}  // namespace
}  // namespace marrowgate::platform
