/*
 * Bends the real file system for tests in three ways: folders that refuse to be listed, a tree
 * without end, and a tree moved below another root. An override answers by itself or hands the
 * call, its path rewritten where needed, to ForwardingFileSystem. ListEntries gives a listing and
 * FindEntriesIn matches a pattern in one, so each class overrides both and decides by the same
 * test on the pattern.
 */
#include "support/FaultyFileSystem.h"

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
    // Endless has found a delimiter, so the cut leaves just the last part: "/x/Deep/d*" filters by
    // "d*".
    return platform::FilterListing(
        Listing, Pattern.substr(Pattern.find_last_of(platform::PathDelimiter) + 1), Attr);
}

std::optional<std::vector<platform::TSearchRec>> EndlessFolders::ListEntries(
    const std::string& Pattern, std::uint32_t Attr) {
    if (!Endless(Pattern)) return ForwardingFileSystem::ListEntries(Pattern, Attr);
    platform::TSearchRec Folder;
    // Each level adds 201 characters with its delimiter, so 300 levels make 60,300.
    Folder.Name = std::string(200, 'd');  // a few hundred levels reach any limit
    Folder.Attr = platform::faDirectory;
    // A new number for each listing, from 1 up, so that no level looks like a folder met before.
    Folder.FileId = ++Made_;
    return std::vector<platform::TSearchRec>{Folder};
}

std::optional<std::vector<platform::TSearchRec>> RootedFileSystem::ListEntries(
    const std::string& Pattern, std::uint32_t Attr) {
    return ForwardingFileSystem::ListEntries(Inside(Pattern), Attr);
}

std::vector<platform::TSearchRec> RootedFileSystem::FindEntriesIn(
    const std::vector<platform::TSearchRec>& Listing, const std::string& Pattern,
    std::uint32_t Attr) {
    return ForwardingFileSystem::FindEntriesIn(Listing, Inside(Pattern), Attr);
}

bool RootedFileSystem::SetCurrentDirectory(const std::string& Path) {
    return ForwardingFileSystem::SetCurrentDirectory(Inside(Path));
}

bool RootedFileSystem::FileExists(const std::string& Path) {
    return ForwardingFileSystem::FileExists(Inside(Path));
}

bool RootedFileSystem::DirectoryExists(const std::string& Path) {
    return ForwardingFileSystem::DirectoryExists(Inside(Path));
}

bool RootedFileSystem::EntryExists(const std::string& Path) {
    return ForwardingFileSystem::EntryExists(Inside(Path));
}

std::optional<std::string> RootedFileSystem::FolderIdentity(const std::string& Path) {
    return ForwardingFileSystem::FolderIdentity(Inside(Path));
}

// Root_ must itself be canonical, without a trailing slash. The added slashes keep a sibling out:
// for the root "/tmp/r", "/tmp/rest/" does not start with "/tmp/r/", but the root itself does.
std::optional<std::string> RootedFileSystem::CanonicalPath(const std::string& Path) {
    const std::optional<std::string> Real = ForwardingFileSystem::CanonicalPath(Inside(Path));
    // Nothing lies above the root.
    if (!Real || !(*Real + "/").starts_with(Root_ + "/")) return std::nullopt;
    // "/tmp/r/a" comes back as "/a"; the root would leave an empty string, hence "/".
    return Real->size() == Root_.size() ? "/" : Real->substr(Root_.size());
}

std::vector<platform::TCopyOutcome> RootedFileSystem::CopyFiles(
    const std::string& ToFolder, const std::vector<platform::TCopyRequest>& Requests,
    const std::function<void(std::size_t)>& Copied) {
    // Requests is const, so the sources are rewritten in a copy, which keeps their order.
    std::vector<platform::TCopyRequest> Inner = Requests;
    for (platform::TCopyRequest& Request : Inner)
        Request.From = Inside(Request.From);
    return ForwardingFileSystem::CopyFiles(Inside(ToFolder), Inner, Copied);
}

bool RootedFileSystem::DeleteFile(const std::string& Path) {
    return ForwardingFileSystem::DeleteFile(Inside(Path));
}

void RootedFileSystem::CreateDirectory(const std::string& Path) {
    ForwardingFileSystem::CreateDirectory(Inside(Path));
}

void RootedFileSystem::ReadFileInPieces(const std::string& Path,
                                        const std::function<bool(std::string_view)>& Piece) {
    ForwardingFileSystem::ReadFileInPieces(Inside(Path), Piece);
}

}  // namespace marrowgate::test
