// `marrowgate check`: checks a distribution for what would make the wizard fail or surprise users.
#pragma once

#include <ostream>

#include "catalogue/DistributionCheck.h"
#include "cli/Context.h"
#include "cli/JsonWriter.h"
#include "cli/Options.h"

namespace marrowgate {

/// Runs the command as `Parsed` asks; returns the exit status.
int RunCheck(const TOptions& Parsed, TCommandLineContext& Context);

/// `Report` as the JSON object check prints.
void WriteCheckJson(TJsonWriter& Json, const TCheckReport& Report);

/// The findings of `Report`, one a line, and the summary line, as check prints them.
void PrintCheckText(std::ostream& Out, const TCheckReport& Report);

}  // namespace marrowgate
