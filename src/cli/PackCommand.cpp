// `marrowgate pack`: refuses a distribution check finds errors in; zips one that it does not.
#include "cli/PackCommand.h"

#include "catalogue/Catalogue.h"
#include "catalogue/DistributionCheck.h"
#include "catalogue/ZipDistribution.h"
#include "cli/CheckCommand.h"
#include "cli/JsonWriter.h"
#include "cli/TextOutput.h"
#include "utils/UtilsDos.h"

namespace marrowgate {

namespace {

/// The Windows programs of the kit folder `Kit`, which the zip carries beside the distribution.
std::vector<std::string> KitFiles(const std::optional<std::string>& Kit,
                                  platform::TFileSystem& Files) {
    if (!Kit) return {};
    std::vector<std::string> Programs;
    for (const char* Name : {"Setup.exe", "marrowgate.exe"}) {
        const std::string Path = PathOfFixedName(Files, NormalFolderPath(Files, *Kit), Name);
        if (!Files.FileExists(Path)) throw EUsageError(std::string("no ") + Name + " in " + *Kit);
        Programs.push_back(Path);
    }
    return Programs;
}

}  // namespace

int RunPack(const TOptions& Parsed, TCommandLineContext& Context) {
    platform::TFileSystem& Files = Context.Files;
    const std::string Source = NormalFolderPath(Files, Parsed.Folders[0]);
    if (!IsDistributionFolder(Files, Source))
        throw EUsageError("not a distribution folder (no Readme.txt): " + Parsed.Folders[0]);
    const std::string Output = NormalFolderPath(Files, Parsed.Folders[1]);
    if (!IsZipPath(Output))
        throw EUsageError("the archive's name ends in .zip: " + Parsed.Folders[1]);
    const std::vector<std::string> Kit = KitFiles(Parsed.Kit, Files);

    const TCheckReport Report = CheckDistribution(Source, Files);
    if (Report.HasErrors()) {
        PrintCheckText(Context.Err, Report);
        Context.Err << "marrowgate: not packed: check finds errors in " << Printable(Source)
                    << "\n";
        return ExitFailure;
    }
    const TPacked Packed = PackDistribution(Source, Kit, Output, Files);
    WriteArchive(Output, Packed.Archive, Files);
    if (Parsed.Json) {
        TJsonWriter Json(Context.Out);
        Json.BeginObject();
        Json.Field("archive", Output);
        Json.Field("files", Packed.Files);
        Json.Field("bytes", Packed.Archive.size());
        Json.Field("left_out", Packed.LeftOut);
        Json.EndObject();
    } else if (!Parsed.Quiet) {
        PrintListText(Context.Out, "Left out:", Packed.LeftOut);
        Context.Out << "Packed " << Packed.Files << (Packed.Files == 1 ? " file" : " files")
                    << " into " << Printable(Output) << " (" << Packed.Archive.size()
                    << " bytes)\n";
    }
    return ExitSuccess;
}

}  // namespace marrowgate
