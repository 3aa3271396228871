#include "support/BrokenFileSystems.h"

#include "platform/WildCard.h"

namespace marrowgate::test {

bool UnlistableFolders::Unlistable(const std::string& Pattern) const {
    const std::string Folder = Pattern.substr(0, Pattern.find_last_of(platform::PathDelimiter));
    return Folder.find(Marker_) != std::string::npos;
}

std::optional<std::vector<platform::TSearchRec>> UnlistableFolders::ListEntries(
    const std::string& Pattern, std::uint32_t Attr) {
    if (Unlistable(Pattern)) return std::nullopt;
    return ForwardingFileSystem::ListEntries(Pattern, Attr);
}

std::vector<platform::TSearchRec> UnlistableFolders::FindEntriesIn(
    const std::vector<platform::TSearchRec>& Listing, const std::string& Pattern,
    std::uint32_t Attr) {
    if (Unlistable(Pattern)) return {};
    return ForwardingFileSystem::FindEntriesIn(Listing, Pattern, Attr);
}

bool EndlessFolders::Endless(const std::string& Pattern) {
    const std::string Deep =
        std::string(1, platform::PathDelimiter) + "Deep" + platform::PathDelimiter;
    return Pattern.find(Deep) != std::string::npos;
}

std::vector<platform::TSearchRec> EndlessFolders::FindEntriesIn(
    const std::vector<platform::TSearchRec>& Listing, const std::string& Pattern,
    std::uint32_t Attr) {
    if (!Endless(Pattern)) return ForwardingFileSystem::FindEntriesIn(Listing, Pattern, Attr);
    return platform::FilterListing(
        Listing, Pattern.substr(Pattern.find_last_of(platform::PathDelimiter) + 1), Attr);
}

std::optional<std::vector<platform::TSearchRec>> EndlessFolders::ListEntries(
    const std::string& Pattern, std::uint32_t Attr) {
    if (!Endless(Pattern)) return ForwardingFileSystem::ListEntries(Pattern, Attr);
    platform::TSearchRec Folder;
    Folder.Name = std::string(200, 'd');  // a few hundred levels reach any limit
    Folder.Attr = platform::faDirectory;
    Folder.FileId = ++Made_;
    return std::vector<platform::TSearchRec>{Folder};
}

}  // namespace marrowgate::test
