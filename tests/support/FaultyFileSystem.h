#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace marrowgate::test {

/// Forwards every call to the real file system; a test overrides only the call it breaks.
class ForwardingFileSystem : public platform::TFileSystem {
  public:
    ForwardingFileSystem() : Real_(platform::CreateFileSystem()) {}

    std::optional<std::vector<platform::TSearchRec>> ListEntries(const std::string& Pattern,
                                                                 std::uint32_t Attr) override {
        return Real_->ListEntries(Pattern, Attr);
    }
    std::vector<platform::TSearchRec> FindEntriesIn(
        const std::vector<platform::TSearchRec>& Listing, const std::string& Pattern,
        std::uint32_t Attr) override {
        return Real_->FindEntriesIn(Listing, Pattern, Attr);
    }
    std::string ExpandFileName(const std::string& Path) override {
        return Real_->ExpandFileName(Path);
    }
    std::string CurrentDirectory() override { return Real_->CurrentDirectory(); }
    bool SetCurrentDirectory(const std::string& Path) override {
        return Real_->SetCurrentDirectory(Path);
    }
    bool FileExists(const std::string& Path) override { return Real_->FileExists(Path); }
    bool DirectoryExists(const std::string& Path) override { return Real_->DirectoryExists(Path); }
    bool EntryExists(const std::string& Path) override { return Real_->EntryExists(Path); }
    std::optional<std::string> FolderIdentity(const std::string& Path) override {
        return Real_->FolderIdentity(Path);
    }
    std::optional<std::string> CanonicalPath(const std::string& Path) override {
        return Real_->CanonicalPath(Path);
    }
    std::vector<platform::TCopyOutcome> CopyFiles(
        const std::string& ToFolder, const std::vector<platform::TCopyRequest>& Requests,
        const std::function<void(std::size_t)>& Copied) override {
        return Real_->CopyFiles(ToFolder, Requests, Copied);
    }
    bool DeleteFile(const std::string& Path) override { return Real_->DeleteFile(Path); }
    void CreateDirectory(const std::string& Path) override { Real_->CreateDirectory(Path); }
    void ReadFileInPieces(const std::string& Path,
                          const std::function<bool(std::string_view)>& Piece) override {
        Real_->ReadFileInPieces(Path, Piece);
    }

  private:
    std::unique_ptr<platform::TFileSystem> Real_;
};

/// Cannot list the folders whose path contains `Marker`, as if they could not be read.
class UnlistableFolders : public ForwardingFileSystem {
  public:
    explicit UnlistableFolders(std::string Marker) : Marker_(std::move(Marker)) {}
    std::optional<std::vector<platform::TSearchRec>> ListEntries(const std::string& Pattern,
                                                                 std::uint32_t Attr) override;
    std::vector<platform::TSearchRec> FindEntriesIn(
        const std::vector<platform::TSearchRec>& Listing, const std::string& Pattern,
        std::uint32_t Attr) override;

  private:
    bool Unlistable(const std::string& Pattern) const;

    std::string Marker_;
};

/// A file system in which a folder named "Deep" holds a folder "dd...d", which holds another,
/// and so on without end: a tree deeper than any path can reach.
class EndlessFolders : public ForwardingFileSystem {
  public:
    std::optional<std::vector<platform::TSearchRec>> ListEntries(const std::string& Pattern,
                                                                 std::uint32_t Attr) override;
    /// Searches in what ListEntries gave for an endless folder, not on the disk.
    std::vector<platform::TSearchRec> FindEntriesIn(
        const std::vector<platform::TSearchRec>& Listing, const std::string& Pattern,
        std::uint32_t Attr) override;

  private:
    static bool Endless(const std::string& Pattern);
    std::uint64_t Made_ = 0;
};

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
    bool DeleteFile(const std::string& Path) override;
    void CreateDirectory(const std::string& Path) override;
    void ReadFileInPieces(const std::string& Path,
                          const std::function<bool(std::string_view)>& Piece) override;

  private:
    std::string Inside(const std::string& Path) const { return Root_ + Path; }
    std::string Root_;
};

}  // namespace marrowgate::test
