// `marrowgate lists`: the variables to delete on the calculator and those not to archive.
#include "cli/ListsCommand.h"

#include "cli/CatalogueInputs.h"
#include "cli/JsonWriter.h"
#include "cli/TextOutput.h"

namespace marrowgate {

int RunLists(const TOptions& Parsed, TCommandLineContext& Context) {
    const TCatalogueInputs In = LoadCatalogue(Parsed, Context);
    const TVariableLists Lists = BuildLists(In, Context.Files);
    if (Parsed.Json) {
        TJsonWriter Json(Context.Out);
        Json.BeginObject();
        Json.Field("delete", Lists.Delete);
        Json.Field("no_archive", Lists.NoArchive);
        Json.Field("model", ModelName(In.Calculator));
        Json.EndObject();
    } else {
        PrintListsText(Context.Out, Lists);
    }
    return ExitSuccess;
}

}  // namespace marrowgate
