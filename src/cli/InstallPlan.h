// What `marrowgate install --dry-run` shows: what would be deleted, copied, recorded and sent.
#pragma once

#include "catalogue/Transfer.h"
#include "cli/CatalogueInputs.h"
#include "cli/Context.h"
#include "cli/Options.h"

namespace marrowgate {

/// Prints what install would delete (and which of it is not the distribution's), copy, record
/// and send; changes nothing.
void PrintInstallPlan(const TOptions& Parsed, TCommandLineContext& Context, TCatalogueInputs& In,
                      const TVariableLists& Lists, const TTransferPlan& Plan);

}  // namespace marrowgate
