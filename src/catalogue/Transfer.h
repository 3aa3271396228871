#pragma once

#include <string>
#include <vector>

#include "catalogue/Package.h"
#include "catalogue/Progress.h"
#include "catalogue/Store.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"

namespace marrowgate {

/// A file that a transfer could not copy.
struct TFailedCopy {
    std::string From, To;
    /// Why, in the system's words.
    std::string Reason;
};

/// What a completed transfer did.
struct TTransferReport {
    /// Destination paths of the files deleted before copying, in order.
    std::vector<std::string> Deleted;
    /// Destination paths of the files copied, in copy order.
    std::vector<std::string> Copied;
    /// The copies that failed, in copy order.
    std::vector<TFailedCopy> Failed;
    /// What the store had to say (see TRegistry::TakeNotice); empty when nothing.
    std::string StoreNotice;
};

/// One file a transfer copies.
struct TPlannedCopy {
    std::string From, To;
    /// The package the file belongs to, and the file as the scan found it.
    const TFilePackage* Package;
    const TFileReference* File;
};

/// What a transfer will do, decided before it does anything.
struct TTransferPlan {
    /// The destination is a package folder, or lies inside one: nothing is deleted there, and
    /// no copy is made.
    bool IntoPackageFolder = false;
    /// The destination's calculator files that are neither read-only, hidden nor system, and
    /// what copies stopped part-way left there.
    std::vector<std::string> Delete;
    /// The files of every package that needs installing (of every package with `Reinstall`),
    /// in catalogue order.
    std::vector<TPlannedCopy> Copies;
    /// Every entry of the destination, as it was listed for the plan.
    std::vector<platform::TSearchRec> Listing;
};

/// Whether `Destination` is the distribution folder `Source` or lies inside it: a staging
/// folder there would mix the files to send with the distribution's own, so none is taken.
bool StagingInsideDistribution(platform::TFileSystem& Files, const std::string& Source,
                               const std::string& Destination);

/// The calculator files (not what stopped copies left) that the plan deletes.
std::vector<std::string> CalculatorFilesDeleted(const TTransferPlan& Plan);

/// What TransferFiles would delete and copy, from the catalogue of `Source`; changes nothing.
TTransferPlan PlanTransfer(const TPackages& Packages, const std::string& Source,
                           const std::string& Destination, bool Reinstall,
                           platform::TFileSystem& Files);

/// Whether a transfer records a stamp for `P`: not when its folder could not be listed (what it
/// holds is not known).
bool RecordsStamp(const TFilePackage& P);

/// The transfer stopped while recording the state: what it copied and failed to copy before.
class ETransferStopped : public platform::EMarrowgateError {
  public:
    ETransferStopped(const std::string& Message, TTransferReport Done)
        : platform::EMarrowgateError(Message), Report(std::move(Done)) {}
    TTransferReport Report;
};

/// Installs the catalogue into the staging folder `Destination`, as PlanTransfer plans it:
/// 0. makes sure the store can be written (ERegistryException, and nothing done, when not);
/// 1. deletes its calculator files that are neither read-only, hidden nor system, and what
///    copies stopped part-way left there;
/// 2. copies the files of every package that needs installing, or of every package when
///    `Reinstall` is set, in catalogue order (a later file of the same name wins, also when the
///    names differ only in case: the staging folder keeps one file for one variable, as on
///    Windows);
/// 3. records both folders and one stamp per package in `Store`, except for a package whose
///    files did not all copy or whose folder could not be listed: it keeps the stamp it had, so
///    the next run offers it again.
/// Nothing inside a package folder of the catalogue is ever deleted or overwritten, decided by
/// path when each file is deleted or copied (the destination may lie inside the source); a
/// link in the destination is removed or replaced as a link, never followed; a file that is not
/// the one the scan found (one put in its place since, a link to one) is not copied.
/// A failed delete is skipped, a failed copy reported. Any other error stops the transfer where
/// it is and propagates (ETransferStopped, with what was copied, when recording fails); what
/// was done before it stays done. The catalogue itself is not changed. `Progress`, when given,
/// is told of every file deleted and copied.
TTransferReport TransferFiles(const TPackages& Packages, const std::string& Source,
                              const std::string& Destination, bool Reinstall,
                              platform::TFileSystem& Files, TStore& Store,
                              TProgress* Progress = nullptr);

}  // namespace marrowgate
