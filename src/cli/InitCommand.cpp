// `marrowgate init`: lays out the distribution, then says what check says of it.
#include "cli/InitCommand.h"

#include <algorithm>

#include "catalogue/DistributionCheck.h"
#include "catalogue/DistributionLayout.h"
#include "cli/CheckCommand.h"
#include "cli/JsonWriter.h"
#include "cli/TextOutput.h"
#include "platform/PathText.h"
#include "utils/UtilsDos.h"

namespace marrowgate {

namespace {

/// The packages the options name, each checked as a folder name (a group folder may lead it).
std::vector<TPackageGroup> GroupsOf(const TOptions& Parsed, const std::string& Folder,
                                    platform::TFileSystem& Files) {
    std::vector<TPackageGroup> Groups;
    for (const auto& [Name, Pattern] : Parsed.Groups)
        Groups.push_back({Name, Pattern});
    if (Groups.empty()) Groups.push_back({NameOfPath(Folder)});
    for (const TPackageGroup& Group : Groups) {
        for (const std::string_view Segment : platform::PathSegments(Group.Name, "/\\")) {
            if (Files.NameFault(Segment) || platform::WindowsNameFault(Segment))
                throw EUsageError("a package cannot be named so: " + Group.Name);
        }
    }
    for (const std::string& Name : Parsed.Required) {
        const auto Named = std::find_if(Groups.begin(), Groups.end(),
                                        [&](const TPackageGroup& G) { return G.Name == Name; });
        if (Named == Groups.end()) throw EUsageError("--required names no package: " + Name);
        Named->Required = true;
    }
    return Groups;
}

}  // namespace

int RunInit(const TOptions& Parsed, TCommandLineContext& Context) {
    platform::TFileSystem& Files = Context.Files;
    const std::string Folder = NormalFolderPath(Files, Parsed.Folders[0]);
    if (!Files.DirectoryExists(Folder)) throw EUsageError("no such folder: " + Parsed.Folders[0]);
    const TLayout Layout =
        LayOutDistribution(Folder, GroupsOf(Parsed, Folder, Files), Parsed.Move, Files);
    const TCheckReport Report = CheckDistribution(Folder, Files);
    if (Parsed.Json) {
        TJsonWriter Json(Context.Out);
        Json.BeginObject();
        Json.Field("made", Layout.Made);
        Json.Field("kept", Layout.Kept);
        Json.Field("placed", Layout.Placed);
        Json.Field("left_alone", Layout.LeftAlone);
        Json.Key("check");
        WriteCheckJson(Json, Report);
        Json.EndObject();
    } else {
        std::ostream& Out = Context.Out;
        PrintListText(Out, "Made:", Layout.Made);
        PrintListText(Out, "Kept as it was:", Layout.Kept);
        PrintListText(Out, Parsed.Move ? "Moved:" : "Copied:", Layout.Placed);
        if (!Layout.LeftAlone.empty()) PrintListText(Out, "In no package:", Layout.LeftAlone);
        Out << "Fill in Readme.txt and each Index.txt; what check says now:\n";
        PrintCheckText(Out, Report);
    }
    return Report.HasErrors() ? ExitFailure : ExitSuccess;
}

}  // namespace marrowgate
