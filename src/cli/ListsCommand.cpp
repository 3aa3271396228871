#include "cli/CatalogueInputs.h"
#include "cli/Commands.h"
#include "cli/JsonWriter.h"
#include "cli/TextOutput.h"
#include "wizard/FormDesign.h"

namespace marrowgate {

void PrintListsText(std::ostream& Out, const TVariableLists& Lists) {
    PrintListText(Out, PageDesign::Label9Caption, Lists.Delete);
    PrintListText(Out, PageDesign::Label10Caption, Lists.NoArchive);
}

int RunLists(const TOptions& Parsed, TCommandLineContext& Context) {
    const TCatalogueInputs In = LoadCatalogue(Parsed, Context);
    const TVariableLists Lists = BuildLists(In, Context.Files);
    if (Parsed.Json) {
        TJsonWriter Json(Context.Out);
        Json.BeginObject();
        Json.Field("delete", Lists.Delete);
        Json.Field("no_archive", Lists.NoArchive);
        Json.EndObject();
    } else {
        PrintListsText(Context.Out, Lists);
    }
    return ExitSuccess;
}

}  // namespace marrowgate
