// What a catalogue's calculator files hold, as their heads say: read when the lists need it.
#pragma once

#include <functional>
#include <unordered_map>

#include "catalogue/CalculatorFile.h"
#include "catalogue/Package.h"
#include "platform/FileSystem.h"

namespace marrowgate {

/// The contents of the calculator files of some packages: each file's head (signature, header,
/// entry table) read once, several files at a time, and never its data. The scan that fills
/// the package page reads none of it.
class TFileContents {
  public:
    explicit TFileContents(platform::TFileSystem& Files) : Files_(Files) {}

    /// Reads the heads of the files of each package `Wanted` picks, unless read already. A file
    /// that cannot be read holds, for the lists, what a broken file holds.
    void Read(const TPackages& Packages, const std::function<bool(const TFilePackage&)>& Wanted);

    /// Takes what `File` holds as read by other means (the author's check reads whole files).
    void Put(const TFileReference& File, TCalculatorFile Contents) {
        Contents_[&File] = std::move(Contents);
    }

    /// What `File` holds; a broken file when it was not read.
    const TCalculatorFile& Of(const TFileReference& File) const;

  private:
    platform::TFileSystem& Files_;
    std::unordered_map<const TFileReference*, TCalculatorFile> Contents_;
};

}  // namespace marrowgate
