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
        Json.Field("model", ModelName(In.Calculator));
        Json.EndObject();
    } else {
        PrintPackagesText(Context.Out, In.Packages);
        // Which files were read, where the distribution has another model's too.
        const std::vector<TModel> Served = ModelsServed(In.Families);
        if (Served.size() > 1 || !TakesTi89Files(In.Calculator)) {
            std::string Others;
            for (const TModel Model : Served)
                Others += std::string(Others.empty() ? "" : ", ") + ModelName(Model);
            Context.Out << "Read for the " << ModelCaption(In.Calculator)
                        << " (--model; the distribution has files for: " << Others << ")\n";
        }
    }
    return ExitSuccess;
}

}  // namespace marrowgate
