/*
 * Checks file name matching with * and ? in TWildCardMatcher and the order SortByName gives a
 * folder's entries. Both ignore case.
 */
#include "platform/WildCard.h"

#include <gtest/gtest.h>

namespace marrowgate::platform {
namespace {

TEST(WildCardMatcherTest, MatchesAsWindowsSearchesDo) {
    // A star may stand for nothing or for dots, and *.* also takes names without a dot, while ?
    // needs exactly one character. For *x against xyzx the star must reach past the first x, as
    // the whole name has to match.
    static const struct {
        const char* WildCard;
        const char* Name;
        bool Matches;
    } Cases[] = {
        {"*.89?", "prog.89z", true},
        {"*.89?", "PROG.89Z", true},
        {"*.89?", "prog.89", false},
        {"*.89?", "prog.89zz", false},
        {"*.89?", "a.b.89p", true},
        {"*.*", "noextension", true},
        {"*.*", ".hidden", true},
        {"*", "anything.at.all", true},
        {"Readme.txt", "README.TXT", true},
        {"Readme.txt", "Readme.txt.bak", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"?", "", false},
        {"*x", "xyzx", true},
        // A "*" in a name is a character like any other, and the wild card still matches it.
        {"*.89?", "*b.89p", true},
        {"*.89?", "*old.89p", true},
        {"*.89?", "a*.89*", true},
        {"a*c", "a*c", true},
        {"*b", "*a", false},
        {"?b", "*b", true},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(TWildCardMatcher(Case.WildCard).Matches(Case.Name), Case.Matches)
            << Case.WildCard << " vs " << Case.Name;
    }
}

TEST(SortByName, OrdersAsNtfsListsAFolder) {
    std::vector<TSearchRec> Entries(5);
    const char* Names[] = {"b", "_z", "A", "a2", "C"};
    for (int I = 0; I < 5; ++I)
        Entries[I].Name = Names[I];
    SortByName(Entries);
    std::vector<std::string> Sorted;
    for (const auto& Entry : Entries)
        Sorted.push_back(Entry.Name);
    // Letters compare as capitals: the underscore (0x5F) comes after Z (0x5A) and so goes last.
    // Compared as small letters it would come first.
    EXPECT_EQ(Sorted, (std::vector<std::string>{"A", "a2", "b", "C", "_z"}));
}

}  // namespace
}  // namespace marrowgate::platform
