// Copies of UTF-8 documents with the byte-order mark Notepad needs, removed when done.
#pragma once

#include <string>
#include <vector>

#include "platform/FileSystem.h"

namespace marrowgate {

/// Copies of UTF-8 documents that carry the byte-order mark Notepad needs to read them as UTF-8
/// (before Windows 10 1903 it takes a document without one for the user's code page), in a
/// folder of the user's temporary folder; removed with the object.
class TMarkedCopies {
  public:
    explicit TMarkedCopies(platform::TFileSystem& Files) : Files_(Files) {}
    ~TMarkedCopies();
    TMarkedCopies(const TMarkedCopies&) = delete;
    TMarkedCopies& operator=(const TMarkedCopies&) = delete;

    /// `Path`, or a marked copy of it where it is UTF-8 without a mark; `Path` where no copy
    /// can be made.
    std::string ReadableByNotepad(const std::string& Path);

  private:
    platform::TFileSystem& Files_;
    std::vector<std::wstring> Made_;  // files, then the folders that hold them
};

}  // namespace marrowgate
