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

    std::vector<platform::TSearchRec> FindEntries(const std::string& Pattern,
                                                  std::uint32_t Attr) override {
        return Real_->FindEntries(Pattern, Attr);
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
    std::optional<std::string> FolderIdentity(const std::string& Path) override {
        return Real_->FolderIdentity(Path);
    }
    std::optional<std::string> CanonicalPath(const std::string& Path) override {
        return Real_->CanonicalPath(Path);
    }
    platform::TCopyOutcome CopyFile(const std::string& From, const std::string& To) override {
        return Real_->CopyFile(From, To);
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

/// Lists the folders whose path contains `Marker` as empty, as if they could not be read.
class UnlistableFolders : public ForwardingFileSystem {
  public:
    explicit UnlistableFolders(std::string Marker) : Marker_(std::move(Marker)) {}
    std::vector<platform::TSearchRec> FindEntries(const std::string& Pattern,
                                                  std::uint32_t Attr) override;
    std::vector<platform::TSearchRec> FindEntriesIn(
        const std::vector<platform::TSearchRec>& Listing, const std::string& Pattern,
        std::uint32_t Attr) override;

  private:
    bool Unlistable(const std::string& Pattern) const;

    std::string Marker_;
};

/// A file system whose root is the folder `Root`, as in a chroot: every path goes in below it,
/// and the paths it answers come back out without it.
class RootedFileSystem : public ForwardingFileSystem {
  public:
    explicit RootedFileSystem(std::string Root) : Root_(std::move(Root)) {}

    std::vector<platform::TSearchRec> FindEntries(const std::string& Pattern,
                                                  std::uint32_t Attr) override;
    std::vector<platform::TSearchRec> FindEntriesIn(
        const std::vector<platform::TSearchRec>& Listing, const std::string& Pattern,
        std::uint32_t Attr) override;
    std::string CurrentDirectory() override { return "/"; }
    bool SetCurrentDirectory(const std::string& Path) override;
    bool FileExists(const std::string& Path) override;
    bool DirectoryExists(const std::string& Path) override;
    std::optional<std::string> FolderIdentity(const std::string& Path) override;
    std::optional<std::string> CanonicalPath(const std::string& Path) override;
    platform::TCopyOutcome CopyFile(const std::string& From, const std::string& To) override;
    bool DeleteFile(const std::string& Path) override;
    void CreateDirectory(const std::string& Path) override;
    void ReadFileInPieces(const std::string& Path,
                          const std::function<bool(std::string_view)>& Piece) override;

  private:
    std::string Inside(const std::string& Path) const { return Root_ + Path; }
    std::string Root_;
};

}  // namespace marrowgate::test
