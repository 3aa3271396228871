#pragma once

#include <cstdint>
#include <string>

#include "support/ForwardingFileSystem.h"

namespace marrowgate::test {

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

}  // namespace marrowgate::test
