// `marrowgate check`: checks a distribution for what would make the wizard fail or surprise users.
#include "cli/CheckCommand.h"

#include <algorithm>

#include "catalogue/DistributionCheck.h"
#include "cli/CatalogueInputs.h"
#include "cli/JsonWriter.h"
#include "cli/TextOutput.h"
#include "utils/UtilsDos.h"

namespace marrowgate {

void WriteCheckJson(TJsonWriter& Json, const TCheckReport& Report) {
    Json.BeginObject();
    Json.Key("findings");
    Json.BeginArray();
    for (const TFinding& F : Report.Findings) {
        Json.BeginObject();
        Json.Field("severity", SeverityWord(F.Severity));
        Json.Field("kind", F.Kind);
        Json.Field("path", F.Path);
        Json.Field("message", F.Message);
        if (F.Omitted > 0) Json.Field("omitted", F.Omitted);
        Json.EndObject();
    }
    Json.EndArray();
    Json.Field("packages", Report.Packages);
    Json.Field("files", Report.Files);
    Json.EndObject();
}

void PrintCheckText(std::ostream& Out, const TCheckReport& Report) {
    std::size_t Counts[3] = {};
    for (const TFinding& F : Report.Findings) {
        Counts[static_cast<int>(F.Severity)] += std::max<std::size_t>(F.Omitted, 1);
        Out << Printable(F.Path) << ": " << SeverityWord(F.Severity) << ": " << Printable(F.Message)
            << " [" << F.Kind << "]\n";
    }
    const auto Counted = [](std::size_t Count, const char* Word) {
        return std::to_string(Count) + " " + Word + (Count == 1 ? "" : "s");
    };
    Out << Counted(Report.Packages, "package") << ", " << Counted(Report.Files, "file") << ": "
        << Counted(Counts[0], "error") << ", " << Counted(Counts[1], "warning") << ", "
        << Counted(Counts[2], "note") << "\n";
}

int RunCheck(const TOptions& Parsed, TCommandLineContext& Context) {
    const std::string Source = SourceFolder(Parsed.Folders[0], Context);
    if (!Context.Files.DirectoryExists(Source))
        throw EUsageError("no such folder: " + Parsed.Folders[0]);
    const TCheckReport Report = CheckDistribution(Source, Context.Files);
    if (Parsed.Json) {
        TJsonWriter Json(Context.Out);
        WriteCheckJson(Json, Report);
    } else {
        PrintCheckText(Context.Out, Report);
    }
    return Report.HasErrors() ? ExitFailure : ExitSuccess;
}

}  // namespace marrowgate
