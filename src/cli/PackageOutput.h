// The packages as the command line shows them: a JSON array, or an aligned table.
#pragma once

#include <ostream>

#include "catalogue/Package.h"
#include "cli/JsonWriter.h"

namespace marrowgate {

/// The packages as an array of objects: name, state, size, times and files.
void WritePackagesJson(TJsonWriter& Json, const TPackages& Packages);

/// The packages as a table aligned by the columns names take on a terminal, then the totals.
void PrintPackagesText(std::ostream& Out, const TPackages& Packages);

}  // namespace marrowgate
