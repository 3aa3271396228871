// Wild cards ("*", "?") matched as Windows matches them, without regard to case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace marrowgate::platform {

/// Matches names against a wild card as Windows file searches do, without regard to case: "*"
/// matches any run of characters, "?" exactly one, and "*.*" every name, with or without a dot.
class TWildCardMatcher {
  public:
    explicit TWildCardMatcher(std::string_view WildCard);
    bool Matches(std::string_view Name) const;

  private:
    std::string Lower_;
    bool Everything_;
};

/// The entries of `Listing` whose names match `WildCard` and that carry none of the
/// PassedOverBits(Attr).
std::vector<TSearchRec> FilterListing(const std::vector<TSearchRec>& Listing,
                                      std::string_view WildCard, std::uint32_t Attr);

/// Sorts entries by name compared without regard to case, the order NTFS lists a folder in.
void SortByName(std::vector<TSearchRec>& Entries);

}  // namespace marrowgate::platform
