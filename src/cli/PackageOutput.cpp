// The packages as the command line shows them: a JSON array, or an aligned table.
#include "cli/PackageOutput.h"

#include <algorithm>

#include "catalogue/Catalogue.h"
#include "cli/TextOutput.h"
#include "wizard/Texts.h"

namespace marrowgate {

void WritePackagesJson(TJsonWriter& Json, const TPackages& Packages) {
    Json.BeginArray();
    for (const auto& P : Packages) {
        Json.BeginObject();
        Json.Field("name", std::string_view(P->Name));
        Json.Field("required", P->Required);
        Json.Field("installed", P->Installed);
        Json.Field("selected", P->Selected);
        Json.Field("size", P->Size);
        Json.Field("newest_time", P->NewestTime);
        Json.Field("installed_time", P->InstalledTime);
        Json.Field("needs_install", NeedsInstall(*P));
        Json.Field("needs_removal", NeedsRemoval(*P));
        Json.Key("files");
        Json.BeginArray();
        for (int I = 0; I < P->Count(); ++I)
            Json.String(P->Items(I).RecData().Name);
        Json.EndArray();
        Json.EndObject();
    }
    Json.EndArray();
}

void PrintPackagesText(std::ostream& Out, const TPackages& Packages) {
    std::size_t NameWidth = 7, SizeWidth = 4;
    for (const auto& P : Packages) {
        NameWidth = std::max(NameWidth, DisplayWidth(Printable(P->Name)));
        SizeWidth = std::max(SizeWidth, std::to_string(P->Size).size());
    }
    // Aligned by the columns a terminal gives the names, not by their bytes.
    auto Row = [&](std::string_view Name, const std::string& Required, const std::string& State,
                   const std::string& Size) {
        Out << PaddedTo(Name, NameWidth) << "  " << PaddedTo(Required, 8) << "  "
            << PaddedTo(State, 9) << "  " << PaddedTo(Size, SizeWidth, false) << "\n";
    };
    Row("PACKAGE", "REQUIRED", "STATE", "SIZE");
    for (const auto& P : Packages) {
        Row(Printable(P->Name), P->Required ? "yes" : "no", StateWord(*P), std::to_string(P->Size));
    }
    Out << TotalText(Packages) << "\n";
    if (const std::string Additional = AdditionalText(Packages); !Additional.empty())
        Out << Additional << "\n";
}

}  // namespace marrowgate
