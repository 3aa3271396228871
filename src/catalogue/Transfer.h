// The transfer: the staging folder emptied of calculator files, the packages' files copied in.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "catalogue/CalculatorModel.h"
#include "catalogue/Package.h"
#include "catalogue/Progress.h"
#include "catalogue/Store.h"
#include "catalogue/VariableLists.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace marrowgate {

/// A file that a transfer could not copy.
struct TFailedCopy {
    std::string From, To;
    /// Why, in the system's words.
    std::string Reason;
};

/// A file that a transfer copied, and the package it came from.
struct TCopiedFile {
    std::string To;
    const TFilePackage* Package;
};

/// What a transfer did.
struct TTransferReport {
    /// Destination paths of the files deleted before copying, in order.
    std::vector<std::string> Deleted;
    /// The files copied, in copy order.
    std::vector<TCopiedFile> Copied;
    /// The copies that failed, in copy order.
    std::vector<TFailedCopy> Failed;
    /// The packages whose stamps stay as they were: not all their files copied, or their folder
    /// could not be listed.
    std::unordered_set<const TFilePackage*> Unrecorded;
    /// What the store had to say (see TRegistry::TakeNotice); empty when nothing.
    std::string StoreNotice;

    /// The destination paths of the files copied.
    std::vector<std::string> CopiedPaths() const;
};

/// One file a transfer copies.
struct TPlannedCopy {
    std::string From, To;
    /// The package the file belongs to, and the file as the scan found it.
    const TFilePackage* Package;
    const TFileReference* File;
    /// The archive marks its copy clears (each a byte set to no attribute): the variables that
    /// must not be archived.
    std::vector<platform::TBytePatch> Patches = {};
};

/// What a transfer will do, decided before it does anything.
struct TTransferPlan {
    /// The destination is a package folder, or lies inside one: nothing is deleted there, and
    /// no copy is made.
    bool IntoPackageFolder = false;
    /// The destination's calculator files that are neither read-only, hidden nor system, and
    /// what copies stopped part-way left there.
    std::vector<std::string> Delete;
    /// Of those, the calculator files that are not this distribution's: no package holds a file
    /// of their name (compared as the file system compares names).
    std::vector<std::string> Foreign;
    /// The files of every package that needs installing (of every package with `Reinstall`),
    /// in catalogue order.
    std::vector<TPlannedCopy> Copies;
    /// Every entry of the destination, as it was listed for the plan.
    std::vector<platform::TSearchRec> Listing;
};

/// Whether `Destination` is one of the package trees of the distribution `Source` ("Required
/// Packages", "Additional Packages") or lies inside one: staging there would delete the
/// packages' own files. The distribution's own folder and its other folders may take it.
bool StagingInPackageTrees(platform::TFileSystem& Files, const std::string& Source,
                           const std::string& Destination);

/// Why `Destination` may not take the files of `Source`, in the order it is judged.
enum TStagingFault {
    sfNone,
    sfInPackageTrees,  ///< StagingInPackageTrees
    sfInZipCache,      ///< LiesInZipCache: replaced when a zip is opened again
};
TStagingFault StagingFolderFault(platform::TFileSystem& Files, const std::string& Source,
                                 const std::string& Destination,
                                 const std::optional<std::string>& CacheFolder);

/// What TransferFiles would delete and copy into `Destination`; changes nothing. It copies the
/// files of the packages Staged(P, Reinstall, Sending) picks. The copies of the files of
/// `Unarchived` clear those marks; every other file is copied byte for byte. The calculator
/// files it deletes are those of `Model` (CalculatorFilePatterns), the one the packages were
/// scanned for.
TTransferPlan PlanTransfer(const TPackages& Packages, const std::string& Destination,
                           bool Reinstall, platform::TFileSystem& Files,
                           const std::vector<TUnarchived>& Unarchived = {}, bool Sending = false,
                           TModel Model = mdTi89);

/// Whether a transfer records a stamp for `P`: not when its folder could not be listed (what it
/// holds is not known).
bool RecordsStamp(const TFilePackage& P);

/// A transfer stopped on an error: what it had done before.
class ETransferStopped : public platform::EMarrowgateError {
  public:
    ETransferStopped(const std::string& Message, TTransferReport Done)
        : platform::EMarrowgateError(Message), Report(std::move(Done)) {}
    TTransferReport Report;
};

/// The staging folder of one transfer, held against every other transfer into it (of this
/// program or another) for as long as it lives.
class TStagingLock {
  public:
    /// Waits a few seconds for another transfer into `Destination` to end; throws
    /// EStagingFolderBusy when it does not.
    TStagingLock(platform::TFileSystem& Files, const std::string& Destination);

  private:
    std::unique_ptr<platform::TFolderLock> Lock_;
};

/// Another transfer into the staging folder is under way.
class EStagingFolderBusy : public platform::EMarrowgateError {
  public:
    using platform::EMarrowgateError::EMarrowgateError;
};

/// Steps 1 and 2 of a transfer, as `Plan` (made by PlanTransfer) holds them:
/// 1. deletes the files of `Plan.Delete` (and nothing that came since);
/// 2. copies the files of `Plan.Copies` in order (a later file of the same name wins, also when
///    the names differ only in case: the staging folder keeps one file for one variable, as on
///    Windows); the copies are writable whatever the originals are, and on the disk when it
///    returns.
/// Nothing inside a package folder of the catalogue is ever deleted or overwritten, decided by
/// path when each file is deleted or copied (the destination may lie inside the source); a
/// link in the destination is removed or replaced as a link, never followed; a file that is not
/// the one the scan found (one put in its place since, a link to one) is not copied.
/// A failed delete is skipped, a failed copy reported (and its package is Unrecorded). Any other
/// error stops it where it is (ETransferStopped, with what was done before); what was done
/// stays done. `Progress`, when given, is told of every file deleted and copied.
TTransferReport StageFiles(const TTransferPlan& Plan, const TPackages& Packages,
                           const std::string& Destination, platform::TFileSystem& Files,
                           TProgress* Progress = nullptr);

/// Step 3: records both folders and one stamp per package in `Store`, except for the packages
/// in `Unrecorded`, which keep the stamps they had. Returns what the store had to say (see
/// TRegistry::TakeNotice). Throws what the store throws; what was written before stays.
std::string RecordTransfer(TStore& Store, const std::string& Source, const std::string& Destination,
                           const TPackages& Packages,
                           const std::unordered_set<const TFilePackage*>& Unrecorded);

/// Installs the catalogue into the staging folder `Destination` as `Plan` says: makes sure the
/// store can be written (ERegistryException, and nothing done, when not), StageFiles, then
/// RecordTransfer (a failure there is ETransferStopped, with what was staged).
TTransferReport TransferFiles(const TTransferPlan& Plan, const TPackages& Packages,
                              const std::string& Source, const std::string& Destination,
                              platform::TFileSystem& Files, TStore& Store,
                              TProgress* Progress = nullptr);

}  // namespace marrowgate
