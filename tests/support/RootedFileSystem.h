#pragma once

#include <string>

#include "support/ForwardingFileSystem.h"

namespace marrowgate::test {

/// A file system whose root is the folder `Root`, as in a chroot: every path goes in below it,
/// and the paths it answers come back out without it.
class RootedFileSystem : public ForwardingFileSystem {
  public:
    explicit RootedFileSystem(std::string Root) : Root_(std::move(Root)) {}

    std::optional<std::vector<platform::TSearchRec>> ListEntries(const std::string& Pattern,
                                                                 std::uint32_t Attr) override;
    std::vector<platform::TSearchRec> FindEntriesIn(
        const std::vector<platform::TSearchRec>& Listing, const std::string& Pattern,
        std::uint32_t Attr) override;
    std::vector<std::string> OtherEntries(const std::string& Pattern) override {
        return ForwardingFileSystem::OtherEntries(Inside(Pattern));
    }
    std::string CurrentDirectory() override { return "/"; }
    bool SetCurrentDirectory(const std::string& Path) override;
    bool FileExists(const std::string& Path) override;
    bool DirectoryExists(const std::string& Path) override;
    bool EntryExists(const std::string& Path) override;
    std::optional<std::string> FolderIdentity(const std::string& Path) override;
    std::optional<std::string> CanonicalPath(const std::string& Path) override;
    std::vector<platform::TCopyOutcome> CopyFiles(
        const std::string& ToFolder, const std::vector<platform::TCopyRequest>& Requests,
        const std::function<void(std::size_t)>& Copied) override;
    std::unique_ptr<platform::TFolderLock> LockFolder(const std::string& Path,
                                                      std::chrono::milliseconds Wait) override;
    bool DeleteFile(const std::string& Path) override;
    void CreateDirectory(const std::string& Path) override;
    void ReadFileInPieces(const std::string& Path,
                          const std::function<bool(std::string_view)>& Piece) override;

  private:
    std::string Inside(const std::string& Path) const { return Root_ + Path; }
    std::string Root_;
};

}  // namespace marrowgate::test
