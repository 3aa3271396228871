#include "platform/CaseFold.h"

#include <gtest/gtest.h>

namespace marrowgate::platform {
namespace {

TEST(CaseFoldTest, FoldsLettersAndKeepsWhatIsNotUtf8) {
    const struct {
        const char* Name;
        std::string Text;
        std::string Folded;
    } Cases[] = {
        {"ascii", "Games\\TETRIS", "games\\tetris"},
        {"latin", "\xC3\x84pfel", "\xC3\xA4pfel"},             // Ä -> ä
        {"cyrillic", "\xD0\x9F\xD0\xB8", "\xD0\xBF\xD0\xB8"},  // Пи -> пи
        {"greek sigma", "\xCE\xA3", "\xCF\x83"},               // Σ -> σ
        {"cjk unchanged", "\xE6\xBC\xA2", "\xE6\xBC\xA2"},
        {"four bytes", "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},  // Deseret 𐐀 -> 𐐨
        // Not UTF-8: every byte compared as it is, and the letters after it still folded.
        {"overlong slash",
         "\xC0\xAF"
         "A",
         "\xC0\xAF"
         "a"},
        {"overlong capital", "\xC1\x81", "\xC1\x81"},  // would be "A"
        {"surrogate", "\xED\xA0\x80Z", "\xED\xA0\x80z"},
        {"cut at the end", "A\xC3", "a\xC3"},
        {"cut by a letter", "\xE2\x82X", "\xE2\x82x"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
        {"lone continuation", "\x80Q", "\x80q"},
        {"latin-1 byte", "\xC4pfel", "\xC4pfel"},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(FoldCase(C.Text), C.Folded) << C.Name;
        EXPECT_TRUE(SameFoldedName(C.Text, C.Folded)) << C.Name;
    }
    EXPECT_FALSE(SameFoldedName("\xC3\x84", "\xC3\xA5")) << "Ä is not å";
    EXPECT_FALSE(SameFoldedName("\xC4", "\xE4")) << "code page bytes are not folded";
}

}  // namespace
}  // namespace marrowgate::platform
