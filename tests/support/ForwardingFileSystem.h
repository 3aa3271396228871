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
    void RemoveDirectory(const std::string& Path) override { Real_->RemoveDirectory(Path); }
    void RenameEntry(const std::string& From, const std::string& To) override {
        Real_->RenameEntry(From, To);
    }
    void RenameOver(const std::string& From, const std::string& To) override {
        Real_->RenameOver(From, To);
    }
    void WriteNewFile(const std::string& Path, std::string_view Bytes,
                      std::optional<platform::FileTime> Modified) override {
        Real_->WriteNewFile(Path, Bytes, Modified);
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
    std::unique_ptr<platform::TFolderLock> LockFolder(const std::string& Path,
                                                      std::chrono::milliseconds Wait) override {
        return Real_->LockFolder(Path, Wait);
    }
    std::vector<platform::TCopyOutcome> CopyFiles(
        const std::string& ToFolder, const std::vector<platform::TCopyRequest>& Requests,
        const std::function<void(std::size_t)>& Copied) override {
        return Real_->CopyFiles(ToFolder, Requests, Copied);
    }
    bool DeleteFile(const std::string& Path) override { return Real_->DeleteFile(Path); }
    std::vector<std::string> OtherEntries(const std::string& Pattern) override {
        return Real_->OtherEntries(Pattern);
    }
    platform::TNameFault NameFault(std::string_view Name) override {
        return Real_->NameFault(Name);
    }
    void CreateDirectory(const std::string& Path) override { Real_->CreateDirectory(Path); }
    void ReadFileInPieces(const std::string& Path,
                          const std::function<bool(std::string_view)>& Piece) override {
        Real_->ReadFileInPieces(Path, Piece);
    }

  private:
    std::unique_ptr<platform::TFileSystem> Real_;
};

}  // namespace marrowgate::test
