// `marrowgate scan`: the packages of a distribution with their state and sizes.
#include "cli/ScanCommand.h"

#include "catalogue/Catalogue.h"
#include "cli/CatalogueInputs.h"
#include "cli/PackageOutput.h"

namespace marrowgate {

int RunScan(const TOptions& Parsed, TCommandLineContext& Context) {
    const TCatalogueInputs In = LoadCatalogue(Parsed, Context);
    if (Parsed.Json) {
        TJsonWriter Json(Context.Out);
        Json.BeginObject();
        Json.Key("packages");
        WritePackagesJson(Json, In.Packages);
        Json.Field("selected_bytes", SelectedBytes(In.Packages));
        Json.Field("additional_bytes", AdditionalBytes(In.Packages));
        Json.EndObject();
    } else {
        PrintPackagesText(Context.Out, In.Packages);
    }
    return ExitSuccess;
}

}  // namespace marrowgate
