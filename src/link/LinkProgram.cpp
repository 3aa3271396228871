// A link program as the rest of the program sees it: found on the machine by its places.
#include "link/LinkProgram.h"

#include "platform/Errors.h"
#include "utils/UtilsDos.h"

namespace marrowgate {

std::optional<TLinkProgram> FindLinkProgram(platform::TFileSystem& Files, const TLinkPlaces& Places,
                                            const TLinkTool& Tool) {
    std::vector<std::string> Folders = Places.SearchFolders;
    Folders.insert(Folders.end(), Places.InstallFolders.begin(), Places.InstallFolders.end());
    const std::string FileName = Tool.FileName();
    for (const std::string& Folder : Folders) {
        const std::string Path = AddBackslash(Folder) + FileName;
        if (!Files.FileExists(Path)) continue;
        TLinkProgram Program{Path, std::nullopt, &Tool};
        if (!Places.SettingsFile.empty() && Files.FileExists(Places.SettingsFile)) {
            try {
                Program.Settings = Tool.ParseSettings(Files.ReadFile(Places.SettingsFile));
            } catch (const platform::EInOutError&) {
                // Settings that cannot be read are settings not made.
            }
        }
        return Program;
    }
    return std::nullopt;
}

std::optional<TLinkProgram> FindLinkProgramOfThisMachine(platform::TFileSystem& Files) {
    return FindLinkProgram(Files, TiLP().PlacesOfThisMachine(), TiLP());
}

}  // namespace marrowgate
