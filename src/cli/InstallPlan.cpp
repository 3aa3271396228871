// What `marrowgate install --dry-run` shows: what would be deleted, copied, recorded and sent.
#include "cli/InstallPlan.h"

#include <unordered_map>

#include "catalogue/NumberText.h"
#include "cli/JsonWriter.h"
#include "cli/Sending.h"
#include "cli/TextOutput.h"

namespace marrowgate {

namespace {

using TPairs = std::vector<std::pair<std::string, std::string>>;

/// One stamp per name: where two packages share one, the later decides it.
TPairs StampsRecorded(const TPackages& Packages, char DecimalSeparator) {
    TPairs Stamps;
    std::unordered_map<std::string, std::size_t> StampOf;
    for (const auto& P : Packages) {
        if (!RecordsStamp(*P)) continue;
        std::string Stamp = FloatToStr(InstallStamp(*P), DecimalSeparator);
        const auto [At, New] = StampOf.emplace(std::string(P->Name), Stamps.size());
        if (New) {
            Stamps.emplace_back(P->Name, std::move(Stamp));
        } else {
            Stamps[At->second].second = std::move(Stamp);
        }
    }
    return Stamps;
}

void WritePlanJson(TJsonWriter& Json, const TCatalogueInputs& In, const TVariableLists& Lists,
                   const TTransferPlan& Plan, const TPairs& Copies, const TPairs& Stamps,
                   const std::optional<TSendSettings>& Link,
                   const std::optional<std::string>& Obstacle) {
    Json.BeginObject();
    Json.Field("dry_run", true);
    Json.Field("make_destination", In.DestinationToMake);
    Json.Field("delete_files", Plan.Delete);
    Json.Field("delete_foreign", Plan.Foreign);
    Json.Key("copy");
    Json.BeginArray();
    for (const auto& [From, To] : Copies) {
        Json.BeginObject();
        Json.Field("from", From);
        Json.Field("to", To);
        Json.EndObject();
    }
    Json.EndArray();
    Json.Key("record");
    Json.BeginObject();
    Json.Field("source_folder", In.Source);
    Json.Field("destination_folder", In.Destination);
    Json.Key("stamps");
    Json.BeginObject();
    for (const auto& [Name, Stamp] : Stamps)
        Json.Field(Name, Stamp);
    Json.EndObject();
    Json.EndObject();
    Json.Field("delete", Lists.Delete);
    Json.Field("no_archive", Lists.NoArchive);
    Json.Field("model", ModelName(In.Calculator));
    if (Link) {
        Json.Key("send");
        Json.BeginObject();
        Json.Field("program", Link->Program ? Link->Program->Path : "");
        Json.Field("cable", Link->Choice.Cable);
        Json.Field("port", Link->Choice.Port);
        Json.Field("calculator", ModelName(Link->Choice.Calculator));
        if (Obstacle) Json.Field("refused", *Obstacle);
        Json.EndObject();
    }
    Json.EndObject();
}

void PrintPlanText(std::ostream& Out, const TCatalogueInputs& In, const TVariableLists& Lists,
                   const TTransferPlan& Plan, const TPairs& Copies, const TPairs& Stamps,
                   const std::optional<TSendSettings>& Link,
                   const std::optional<std::string>& Obstacle) {
    Out << "Dry run: nothing is changed.\n";
    if (In.DestinationToMake)
        Out << "Would make the staging folder " << Printable(In.Destination) << "\n";
    PrintListText(Out, "Would delete:", Plan.Delete);
    if (!Plan.Foreign.empty()) PrintListText(Out, "Not from this distribution:", Plan.Foreign);
    std::vector<std::string> CopyLines;
    for (const auto& [From, To] : Copies)
        CopyLines.push_back(From + " -> " + To);
    PrintListText(Out, "Would copy:", CopyLines);
    std::vector<std::string> Record = {
        std::string(SourceFolderValue) + " = " + In.Source,
        std::string(DestinationFolderValue) + " = " + In.Destination,
        std::string(CalculatorValue) + " = " + ModelName(In.Calculator)};
    for (const auto& [Name, Stamp] : Stamps)
        Record.push_back(Name + " = " + Stamp);
    PrintListText(Out, "Would record:", Record);
    PrintListsText(Out, Lists);
    if (Obstacle) {
        Out << "Would do nothing: the files cannot be sent to the calculator: " << *Obstacle
            << "\n";
    } else if (Link && Link->Program) {
        Out << "Would send the staged files with " << Link->Program->Path << " through "
            << Link->Choice.Cable << " port " << Link->Choice.Port << " to a "
            << ModelCaption(Link->Choice.Calculator) << ".\n";
    } else if (Link) {
        Out << "Would not send the staged files: no link program (tilp) found.\n";
    }
}

}  // namespace

void PrintInstallPlan(const TOptions& Parsed, TCommandLineContext& Context, TCatalogueInputs& In,
                      const TVariableLists& Lists, const TTransferPlan& Plan) {
    TPairs Copies;
    if (!Plan.IntoPackageFolder) {  // into a package folder no copy would be made
        for (const TPlannedCopy& Copy : Plan.Copies)
            Copies.emplace_back(Copy.From, Copy.To);
    }
    const TPairs Stamps = StampsRecorded(In.Packages, Context.DecimalSeparator);
    std::optional<TSendSettings> Link;
    std::optional<std::string> Obstacle;
    if (Parsed.Send) {
        Link = ChooseLink(Parsed, Context, In.Store, In.Calculator);
        Obstacle = SendObstacle(Link->Cables, Link->Choice);
    }
    if (Parsed.Json) {
        TJsonWriter Json(Context.Out);
        WritePlanJson(Json, In, Lists, Plan, Copies, Stamps, Link, Obstacle);
    } else {
        PrintPlanText(Context.Out, In, Lists, Plan, Copies, Stamps, Link, Obstacle);
    }
}

}  // namespace marrowgate
