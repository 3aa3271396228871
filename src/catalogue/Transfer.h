#pragma once

#include <string>
#include <vector>

#include "catalogue/Package.h"
#include "catalogue/Progress.h"
#include "catalogue/Store.h"
#include "platform/FileSystem.h"

namespace marrowgate {

/// What a completed transfer did.
struct TTransferReport {
    /// Destination paths of the files copied, in copy order (failed copies are not listed).
    std::vector<std::string> Copied;
};

/// Installs the catalogue into the staging folder `Destination`:
/// 1. deletes its calculator files that are neither read-only, hidden nor system, except any
///    that is itself a package file (the destination may lie inside the source);
/// 2. copies the files of every package that needs installing, or of every package when
///    `Reinstall` is set, in catalogue order (a later file of the same name wins);
/// 3. records both folders and one stamp per package in `Store`.
/// A failed delete or copy is skipped. Any other error stops the transfer where it is and
/// propagates; what was done before it stays done. The catalogue itself is not changed.
/// `Progress`, when given, is told of every file copied.
TTransferReport TransferFiles(const TPackages& Packages, const std::string& Source,
                              const std::string& Destination, bool Reinstall,
                              platform::FileSystem& Files, TStore& Store,
                              TProgress* Progress = nullptr);

}  // namespace marrowgate
