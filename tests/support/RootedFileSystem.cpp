#include "support/RootedFileSystem.h"

#include "platform/WildCard.h"

namespace marrowgate::test {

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

std::optional<std::string> RootedFileSystem::CanonicalPath(const std::string& Path) {
    const std::optional<std::string> Real = ForwardingFileSystem::CanonicalPath(Inside(Path));
    // Nothing lies above the root.
    if (!Real || !(*Real + "/").starts_with(Root_ + "/")) return std::nullopt;
    return Real->size() == Root_.size() ? "/" : Real->substr(Root_.size());
}

std::vector<platform::TCopyOutcome> RootedFileSystem::CopyFiles(
    const std::string& ToFolder, const std::vector<platform::TCopyRequest>& Requests,
    const std::function<void(std::size_t)>& Copied) {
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

std::unique_ptr<platform::TFolderLock> RootedFileSystem::LockFolder(
    const std::string& Path, std::chrono::milliseconds Wait) {
    return ForwardingFileSystem::LockFolder(Inside(Path), Wait);
}

}  // namespace marrowgate::test
