#include "link/LinkProgram.h"

#include "platform/Errors.h"
#include "platform/ProgramPlaces.h"
#include "utils/UtilsDos.h"

namespace marrowgate {

namespace {

constexpr const char* LinkProgramName = "tilp";

}  // namespace

TLinkPlaces LinkPlacesOfThisMachine() {
    TLinkPlaces Places;
    Places.SearchFolders = platform::SearchPathFolders();
    for (const std::string& Programs : platform::ProgramFolders()) {
        for (const char* Folder : {"TiLP2", "TiLP2\\bin", "TiLP-2", "TiLP-2\\bin"})
            Places.InstallFolders.push_back(AddBackslash(Programs) + Folder);
    }
    Places.SettingsFile = platform::UserSettingsFile(LinkProgramName).value_or("");
    return Places;
}

std::optional<TLinkProgram> FindLinkProgram(platform::TFileSystem& Files,
                                            const TLinkPlaces& Places) {
    std::vector<std::string> Folders = Places.SearchFolders;
    Folders.insert(Folders.end(), Places.InstallFolders.begin(), Places.InstallFolders.end());
    const std::string FileName = platform::ProgramFileName(LinkProgramName);
    for (const std::string& Folder : Folders) {
        const std::string Path = AddBackslash(Folder) + FileName;
        if (!Files.FileExists(Path)) continue;
        TLinkProgram Program{Path, std::nullopt};
        if (!Places.SettingsFile.empty() && Files.FileExists(Places.SettingsFile)) {
            try {
                Program.Settings = ParseLinkSettings(Files.ReadFile(Places.SettingsFile));
            } catch (const platform::EInOutError&) {
                // Settings that cannot be read are settings not made.
            }
        }
        return Program;
    }
    return std::nullopt;
}

std::vector<std::string> LinkArguments(const TLinkChoice& Choice,
                                       const std::vector<std::string>& Paths) {
    std::vector<std::string> Arguments = {"--no-gui", "--silent", "--calc=" + Choice.Calculator,
                                          "--cable=" + Choice.Cable,
                                          "--port=" + std::to_string(Choice.Port)};
    // Full paths: none begins with "-", so none is taken for an option.
    Arguments.insert(Arguments.end(), Paths.begin(), Paths.end());
    return Arguments;
}

}  // namespace marrowgate
