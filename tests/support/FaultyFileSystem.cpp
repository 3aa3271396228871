#include "support/FaultyFileSystem.h"

namespace marrowgate::test {

bool UnlistableFolders::Unlistable(const std::string& Pattern) const {
    const std::string Folder = Pattern.substr(0, Pattern.find_last_of(platform::PathDelimiter));
    return Folder.find(Marker_) != std::string::npos;
}

std::vector<platform::SearchRecord> UnlistableFolders::FindEntries(const std::string& Pattern,
                                                                   std::uint32_t Attr) {
    if (Unlistable(Pattern)) return {};
    return ForwardingFileSystem::FindEntries(Pattern, Attr);
}

std::vector<platform::SearchRecord> UnlistableFolders::FindEntriesIn(
    const std::vector<platform::SearchRecord>& Listing, const std::string& Pattern,
    std::uint32_t Attr) {
    if (Unlistable(Pattern)) return {};
    return ForwardingFileSystem::FindEntriesIn(Listing, Pattern, Attr);
}

}  // namespace marrowgate::test
