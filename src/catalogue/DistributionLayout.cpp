// Lays out a distribution: texts to fill in, package folders, the files copied or moved in.
#include "catalogue/DistributionLayout.h"

#include <algorithm>

#include "catalogue/CalculatorModel.h"
#include "catalogue/Catalogue.h"
#include "catalogue/VariableLists.h"
#include "platform/Errors.h"
#include "platform/WildCard.h"
#include "utils/UtilsDos.h"

namespace marrowgate {

namespace {

constexpr const char* ReadmeTemplate =
    "%1\r\n"
    "\r\n"
    "What the programs do, for which calculators, and who made them.\r\n"
    "\r\n"
    "Installing: start Setup (Setup.exe on Windows, marrowgate-setup on Linux) in this folder,\r\n"
    "choose a staging folder and the packages, and send the staged files to the calculator.\r\n"
    "\r\n"
    "Packages\r\n"
    "%2";
constexpr const char* IndexTemplate = "%1\r\n\r\nWhat this package holds and how to use it.\r\n";
constexpr const char* NoArchiveText =
    "Variables that must not be archived\r\n"
    "(they are written to while the programs run)\r\n";

std::string Filled(std::string Text, const std::string& First, const std::string& Second = {}) {
    for (const auto& [Place, Value] : {std::pair{"%1", &First}, std::pair{"%2", &Second}}) {
        const std::size_t At = Text.find(Place);
        if (At != std::string::npos) Text.replace(At, 2, *Value);
    }
    return Text;
}

class TLayingOut {
  public:
    TLayingOut(const std::string& Folder, platform::TFileSystem& Files)
        : Folder_(Folder), Files_(Files) {}

    /// Makes the folder `Relative` ("/" joined) where it is missing.
    void Folder(const std::string& Relative) {
        if (Files_.DirectoryExists(Path(Relative))) return;
        Files_.CreateDirectory(Path(Relative));
        Done.Made.push_back(Relative);
    }
    /// Writes the text file `Relative` where nothing of that name is.
    void Text(const std::string& Relative, const std::string& Contents) {
        if (Files_.EntryExists(Path(Relative))) {
            Done.Kept.push_back(Relative);
            return;
        }
        Files_.WriteNewFile(Path(Relative), Contents, std::nullopt);
        Done.Made.push_back(Relative);
    }
    /// Copies or moves the top file `Entry` into the package folder `Package`.
    void Place(const platform::TSearchRec& Entry, const std::string& Package, bool Move) {
        const std::string From = AddBackslash(Folder_) + Entry.Name;
        const std::string To = Path(Package + "/" + Entry.Name);
        if (Files_.EntryExists(To)) {
            Done.Kept.push_back(Package + "/" + Entry.Name);
            return;
        }
        if (Move) {
            Files_.RenameEntry(From, To);
        } else if (const platform::TCopyOutcome Copy = Files_.CopyFile(From, To); !Copy) {
            throw platform::EInOutError("Cannot copy " + From + ": " + Copy.Reason);
        }
        Done.Placed.push_back(Package + " <- " + Entry.Name);
    }

    TLayout Done;

  private:
    std::string Path(const std::string& Relative) const { return PathBelow(Folder_, Relative); }

    const std::string& Folder_;
    platform::TFileSystem& Files_;
};

/// The calculator files at the top of `Folder`, of every model, in name order.
std::vector<platform::TSearchRec> TopCalculatorFiles(const std::string& Folder,
                                                     platform::TFileSystem& Files) {
    const auto Listing =
        Files.ListEntries(AddBackslash(Folder) + "*", platform::faArchive | platform::faReadOnly);
    std::vector<platform::TSearchRec> Found;
    for (const platform::TSearchRec& Entry :
         Listing.value_or(std::vector<platform::TSearchRec>{})) {
        if (FileFamilyOf(Entry.Name) != 0 && (Entry.Attr & platform::faDirectory) == 0 &&
            !Entry.IsLink)
            Found.push_back(Entry);
    }
    return Found;
}

}  // namespace

TLayout LayOutDistribution(const std::string& Folder, std::vector<TPackageGroup> Groups, bool Move,
                           platform::TFileSystem& Files) {
    const std::string Name = NameOfPath(Folder);
    if (Groups.empty()) Groups.push_back({Name});
    for (TPackageGroup& Group : Groups)
        std::replace(Group.Name.begin(), Group.Name.end(), '\\', '/');
    const std::vector<platform::TSearchRec> Top = TopCalculatorFiles(Folder, Files);

    TLayingOut Out(Folder, Files);
    std::string Listed;
    for (const bool Required : {true, false}) {
        const char* Tree = Required ? RequiredPackagesFolder : AdditionalPackagesFolder;
        for (const TPackageGroup& Group : Groups) {
            if (Group.Required != Required) continue;
            Out.Folder(Tree);
            // "Games/Tetris": a package in a group folder.
            const std::string Package = std::string(Tree) + "/" + Group.Name;
            for (std::size_t Slash = Package.find('/', std::string_view(Tree).size() + 1);
                 Slash != std::string::npos; Slash = Package.find('/', Slash + 1))
                Out.Folder(Package.substr(0, Slash));
            Out.Folder(Package);
            Out.Text(Package + "/Index.txt", Filled(IndexTemplate, Group.Name));
            Listed += "  " + Group.Name + (Required ? " (required)" : "") + "\r\n";
        }
    }
    for (const platform::TSearchRec& Entry : Top) {
        const auto Group = std::find_if(Groups.begin(), Groups.end(), [&](const TPackageGroup& G) {
            return platform::TWildCardMatcher(G.Pattern).Matches(Entry.Name);
        });
        if (Group == Groups.end()) {
            Out.Done.LeftAlone.push_back(Entry.Name);
            continue;
        }
        const char* Tree = Group->Required ? RequiredPackagesFolder : AdditionalPackagesFolder;
        Out.Place(Entry, std::string(Tree) + "/" + Group->Name, Move);
    }
    Out.Text(ReadmeFileName, Filled(ReadmeTemplate, Name, Listed));
    Out.Text(NoArchiveFileName, NoArchiveText);
    return Out.Done;
}

}  // namespace marrowgate
