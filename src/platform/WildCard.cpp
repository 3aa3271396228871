// Wild cards ("*", "?") matched as Windows matches them, without regard to case.
#include "platform/WildCard.h"

#include <algorithm>

#include "platform/AsciiText.h"

namespace marrowgate::platform {

TWildCardMatcher::TWildCardMatcher(std::string_view WildCard)
    : Lower_(AsciiLower(WildCard)), Everything_(Lower_ == "*" || Lower_ == "*.*") {}

bool TWildCardMatcher::Matches(std::string_view Name) const {
    if (Everything_) return true;
    // Greedy match with one back-tracking point: the last "*" seen.
    std::size_t P = 0, N = 0, StarP = std::string::npos, StarN = 0;
    while (N < Name.size()) {
        // A "*" of the wild card is one before it is a character: a name may hold "*" too.
        if (P < Lower_.size() && Lower_[P] == '*') {
            // Lets the "*" match nothing at first and notes where to resume.
            StarP = P++;
            StarN = N;
        } else if (P < Lower_.size() &&
                   (Lower_[P] == '?' || Lower_[P] == AsciiLowerChar(Name[N]))) {
            ++P;
            ++N;
        } else if (StarP != std::string::npos) {
            // On a mismatch the last "*" takes one more character and matching restarts after it.
            // With "*ab" against "aab", "b" fails on the second "a"; the "*" then takes the first
            // "a" and "ab" matches the rest.
            P = StarP + 1;
            N = ++StarN;
        } else {
            return false;
        }
    }
    // Stars left over match the empty rest of the name.
    while (P < Lower_.size() && Lower_[P] == '*')
        ++P;
    return P == Lower_.size();
}

std::vector<TSearchRec> FilterListing(const std::vector<TSearchRec>& Listing,
                                      std::string_view WildCard, std::uint32_t Attr) {
    const TWildCardMatcher Matcher(WildCard);
    const std::uint32_t Skipped = PassedOverBits(Attr);
    std::vector<TSearchRec> Found;
    for (const TSearchRec& Entry : Listing) {
        if ((Entry.Attr & Skipped) == 0 && Matcher.Matches(Entry.Name)) Found.push_back(Entry);
    }
    return Found;
}

void SortByName(std::vector<TSearchRec>& Entries) {
    std::vector<std::pair<std::string, std::size_t>> Keys;
    Keys.reserve(Entries.size());
    // NTFS orders names by their upper-case form, which puts "_" after the letters.
    for (std::size_t I = 0; I < Entries.size(); ++I)
        Keys.emplace_back(AsciiUpper(Entries[I].Name), I);
    std::sort(Keys.begin(), Keys.end(), [&](const auto& A, const auto& B) {
        if (A.first != B.first) return A.first < B.first;
        // Names that differ in case alone get a fixed order this way: "A.txt" before "a.txt".
        return Entries[A.second].Name < Entries[B.second].Name;
    });
    std::vector<TSearchRec> Sorted;
    Sorted.reserve(Entries.size());
    // Entries are moved out only now, since the comparison above still reads their names.
    for (const auto& Key : Keys)
        Sorted.push_back(std::move(Entries[Key.second]));
    Entries = std::move(Sorted);
}

}  // namespace marrowgate::platform
