// The author's check: what would make the wizard fail or surprise users in a distribution.
#include "catalogue/DistributionCheck.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <set>

#include "catalogue/CalculatorFile.h"
#include "catalogue/CalculatorModel.h"
#include "catalogue/Catalogue.h"
#include "catalogue/FileContents.h"
#include "catalogue/Store.h"
#include "catalogue/VariableLists.h"
#include "platform/AsciiText.h"
#include "platform/CaseFold.h"
#include "platform/Errors.h"
#include "platform/PathText.h"
#include "platform/Registry.h"

namespace marrowgate {

namespace {

/// How many findings of one kind are listed for one path; the rest are counted.
constexpr std::size_t FindingsOfAKind = 10;

/// Larger than any calculator file: what is bigger is not read whole.
/// The most of a calculator file read: more than a calculator holds.
constexpr std::size_t LargestCalculatorFile = CalculatorMemoryBytes;

/// The file's variable, as its name gives it, compared as the file system compares names.
std::string FileVariable(const TFileReference& File) {
    return platform::FoldCase(FileNameWithoutExt(File.FileName()));
}

/// Whether `Model` takes the file `Index` of `Package` (whose files are every model's): one of
/// its families, and for a Voyage 200 a TI-92 Plus file only where the package holds no
/// Voyage 200 file of that variable.
bool TakenBy(TModel Model, const TFilePackage& Package, int Index) {
    const TFileReference& File = Package.Items(Index);
    const std::uint8_t Family = FileFamilyOf(File.FileName());
    if ((Family & FamiliesTaken(Model)) == 0) return false;
    if (Model != mdVoyage200 || Family == ffVoyage200) return true;
    for (int I = 0; I < Package.Count(); ++I) {
        if (FileFamilyOf(Package.Items(I).FileName()) == ffVoyage200 &&
            FileVariable(Package.Items(I)) == FileVariable(File))
            return false;
    }
    return true;
}

/// The caption of the model whose own files `FileName` names: "TI-89", "TI-92 Plus", ...
const char* FamilyCaption(const std::string& FileName) {
    switch (FileFamilyOf(FileName)) {
        case ffTi92Plus:
            return ModelCaption(mdTi92Plus);
        case ffVoyage200:
            return ModelCaption(mdVoyage200);
        default:
            return ModelCaption(mdTi89);
    }
}

/// A registry with nothing recorded: the check sees every package as new and writes nothing.
class TEmptyRegistry : public platform::TRegistry {
  public:
    bool OpenKeyReadOnly(const std::string&) override { return false; }
    bool OpenKey(const std::string&) override { return false; }
    // Clearing the value keeps text left in the caller's variable from passing for a recorded
    // stamp.
    void ReadString(std::string_view, std::string& Value) override { Value.clear(); }
    void WriteString(std::string_view, const std::string&) override {}
    void CloseKey() override {}
    void CheckWritable(const std::string&) override {}
};

class TChecker {
  public:
    TChecker(const std::string& Source, platform::TFileSystem& Files)
        : Source_(Source),
          Files_(Files),
          Inside_(CanonicalFolder(Files, Source)),
          Trees_{CanonicalFolder(Files, PathOfFixedName(Files, Source, RequiredPackagesFolder)),
                 CanonicalFolder(Files, PathOfFixedName(Files, Source, AdditionalPackagesFolder))} {
    }

    TCheckReport Run();

  private:
    /// Adds a finding, unless FindingsOfAKind of its kind were found for its path already: then
    /// it is only counted, and AddOmitted says how many more there were.
    void Add(TSeverity Severity, const char* Kind, const std::string& Path, std::string Message) {
        std::string Shown = Relative(Path);
        // The count belongs to the path as shown together with the kind, so one path can still
        // list ten findings of each kind.
        TKindCount& Count = Counts_[{Shown, Kind}];
        Count.Severity = Severity;
        // The count rises before the comparison: the tenth finding is still listed, and the
        // eleventh is only counted.
        if (++Count.Found > FindingsOfAKind) return;
        Report_.Findings.push_back({Severity, Kind, std::move(Shown), std::move(Message)});
    }
    void AddOmitted();
    void AddUnreadable(const std::string& Path, const std::string& Why) {
        Add(TSeverity::Error, "unreadable", Path, Why);
    }
    std::string Relative(const std::string& Path) const;

    void CheckPackage(const TFilePackage& Package);
    void CheckFile(const TFileReference& File);
    /// Whether the file's name and the variable inside agree, as the lists show them.
    void CheckFileName(const TFileReference& Reference, const TCalculatorFile& File);
    /// The variables their files mark archived, each a warning unless "NoArchive.txt" names it.
    void CheckArchived(const std::vector<TUnarchived>& Mended);
    void CheckFolders();
    void CheckFolder(const std::string& Folder, bool Group);
    void CheckLinksOut(const std::string& Folder, const std::vector<platform::TSearchRec>& Listing);
    void CheckWindowsName(const std::string& Path, const std::string& Name);
    void CheckSharedStamps();
    /// The variables two files send to one model's calculator.
    void CheckVariableClashes(TModel Model);
    /// The packages with files for some of the distribution's models but not for another.
    void CheckMissingModels();
    /// Returns the archive marks of the variables its lines name.
    std::vector<TUnarchived> CheckNoArchive();
    /// A whole calculator file; nothing, and a finding, when it cannot be read ("unreadable")
    /// or is larger than a calculator holds ("too-large").
    std::optional<std::string> ReadSmallFile(const std::string& Path);

    const std::string& Source_;
    platform::TFileSystem& Files_;
    const std::optional<std::string> Inside_;
    /// The package trees, as CanonicalFolder gives them.
    const std::vector<std::optional<std::string>> Trees_;
    /// The packages with the calculator files of every model.
    TPackages Packages_;
    /// The models the distribution serves (ModelsServed); the TI-89 when it serves none.
    std::vector<TModel> Models_;
    /// What the calculator files hold, as the whole files read.
    TFileContents Contents_{Files_};
    /// The variables their files mark archived, with their names as the lists show them.
    struct TMarked {
        const TFileReference* File;
        std::uint32_t AttributeAt;
        std::string Variable;
    };
    std::vector<TMarked> Marked_;
    TCheckReport Report_;
    /// How many findings of a kind each path had.
    struct TKindCount {
        TSeverity Severity = TSeverity::Note;
        std::size_t Found = 0;
    };
    std::map<std::pair<std::string, std::string>, TKindCount> Counts_;
    /// The clashes found, by file and variable: the same clash on two models is told once.
    std::set<std::pair<const TFileReference*, std::string>> Clashes_;
};

// Must run once, after the last check, or its numbers would be too low. With 14 findings of a kind
// at one path, 10 are listed already and this adds one that stands for the other 4.
void TChecker::AddOmitted() {
    for (const auto& [Key, Count] : Counts_) {
        if (Count.Found <= FindingsOfAKind) continue;
        const std::size_t More = Count.Found - FindingsOfAKind;
        Report_.Findings.push_back({Count.Severity, Key.second, Key.first,
                                    std::to_string(More) + " more of this kind, not listed", More});
    }
}

std::string TChecker::Relative(const std::string& Path) const {
    // The prefix ends in a delimiter so that a neighbour such as "/dist2" is not taken for
    // something inside "/dist". A path outside the source is shown unshortened.
    const std::string Prefix = AddBackslash(Source_);
    if (Path == Source_) return ".";
    std::string Shown = Path.starts_with(Prefix) ? Path.substr(Prefix.size()) : Path;
    // Dropping the final delimiter lets both spellings of a folder share one count and sort
    // together. The size test keeps a lone root delimiter.
    if (Shown.size() > 1 && Shown.back() == platform::PathDelimiter) Shown.pop_back();
    return Shown;
}

std::optional<std::string> TChecker::ReadSmallFile(const std::string& Path) {
    std::string Bytes;
    bool TooLarge = false;
    try {
        Files_.ReadFileInPieces(Path, [&](std::string_view Piece) {
            Bytes += Piece;
            TooLarge = Bytes.size() > LargestCalculatorFile;
            return !TooLarge;
        });
    } catch (const std::exception& Error) {
        AddUnreadable(Path, std::string("cannot be read: ") + Error.what());
        return std::nullopt;
    }
    if (TooLarge) {
        Add(TSeverity::Warning, "too-large", Path,
            std::string("larger than a ") + FamilyCaption(Path) + " holds (" +
                std::to_string(LargestCalculatorFile >> 20) +
                " MiB): it cannot be sent, and it is not read here");
        return std::nullopt;
    }
    return Bytes;
}

void TChecker::CheckFile(const TFileReference& Reference) {
    const std::string Path = Reference.FullName();
    const std::string FileName = Reference.FileName();
    switch (SendKindOf(FileName)) {
        case skOperatingSystem:
            Add(TSeverity::Error, "operating-system", Path,
                "an operating system: it is staged but never sent with the packages; users "
                "install an operating system with the link program by hand");
            break;
        case skApplication:
            Add(TSeverity::Note, "application", Path,
                "a Flash application: it is sent to the calculator in a run of its own");
            break;
        case skVariable:
            break;
    }
    const std::optional<std::string> Bytes = ReadSmallFile(Path);
    if (!Bytes) return;
    TCalculatorFile File = ReadCalculatorFile(*Bytes);
    if (File.Kind == TCalculatorFile::TKind::Broken) {
        Add(TSeverity::Error, "not-calculator-file", Path,
            std::string("not a ") + FamilyCaption(FileName) + " variable file: " + File.Fault);
        return;
    }
    const bool Ti89File = FileFamilyOf(FileName) == ffTi89;
    if (!Ti89File && File.Kind == TCalculatorFile::TKind::Variables && !File.Ti92PlusSignature) {
        Add(TSeverity::Note, "ti89-signature", Path,
            std::string("it begins with the TI-89 signature \"**TI89**\", where a ") +
                FamilyCaption(FileName) +
                " file begins with \"**TI92P*\": the link program sends it all the same, but "
                "other programs may take it for a TI-89 file");
    }
    if (Ti89File && File.Ti92PlusSignature) {
        Add(TSeverity::Note, "ti92plus-signature", Path,
            "it begins with the TI-92 Plus signature \"**TI92P*\": the same format, which a "
            "TI-89 takes and the link program sends whole");
    }
    for (const TCalculatorVariable& Variable : File.Variables) {
        const std::string Shown = VariablePath(Variable);
        if (!Variable.ChecksumMatches) {
            Add(TSeverity::Error, "checksum", Path,
                "the stored checksum of variable \"" + Shown +
                    "\" does not match its data: the file is damaged");
        }
        if (const std::string Fault = VariableNameFault(Variable.Name); !Fault.empty()) {
            Add(TSeverity::Error, "bad-variable-name", Path,
                "the calculator does not accept the variable name \"" +
                    CalculatorTextToUtf8(Variable.Name) + "\": " + Fault);
        }
        if (Variable.Attribute == vaLocked) {
            Add(TSeverity::Note, "locked", Path,
                "variable \"" + Shown +
                    "\" is marked locked in its file: the link program sends it locked");
        } else if (Variable.Attribute == vaArchived) {
            Marked_.push_back({&Reference, Variable.AttributeAt, Shown});
        }
    }
    CheckFileName(Reference, File);
    Contents_.Put(Reference, std::move(File));
}

void TChecker::CheckFileName(const TFileReference& Reference, const TCalculatorFile& File) {
    // A group's name is the group's; a file that holds just the variable its name names shows
    // that name on the lists, any other file the variables inside.
    if (File.Variables.size() != 1 || File.Kind != TCalculatorFile::TKind::Variables) return;
    const std::vector<std::string> Listed = ListedNames(Reference, File);
    const std::string Named = VariableName(Reference.FileName());
    if (Listed.front() == Named) return;
    const std::string Inside = Listed.front();
    std::string LinkProgramName = Inside;
    LinkProgramName[LinkProgramName.find('\\')] = '.';
    if (Named == LinkProgramName) {
        Add(TSeverity::Note, "tilp-name", Reference.FullName(),
            "named as the link program names the files it receives, folder.name: the lists name "
            "the variable inside, \"" +
                Inside + "\"");
    } else {
        Add(TSeverity::Warning, "name-mismatch", Reference.FullName(),
            "the file holds variable \"" + Inside + "\", not the \"" + Named +
                "\" its name gives: the lists name the variable inside");
    }
}

void TChecker::CheckPackage(const TFilePackage& Package) {
    std::string Name(Package.Name);
    CheckWindowsName(Package.Directory(), Name.substr(Name.find_last_of('\\') + 1));
    if (Package.Unreadable) {
        AddUnreadable(Package.Directory(),
                      "the folder cannot be listed: the wizard shows the package empty and "
                      "records nothing for it");
        return;
    }
    if (Package.Count() == 0) {
        std::string Patterns;
        for (const TModel Model : Models_) {
            for (const std::string& Pattern : CalculatorFilePatterns(Model)) {
                if (Patterns.find(Pattern) == std::string::npos)
                    Patterns += (Patterns.empty() ? "" : ", ") + Pattern;
            }
        }
        Add(TSeverity::Warning, "empty-package", Package.Directory(),
            "the package holds no calculator file (" + Patterns +
                "): the wizard records it as declined");
        return;
    }
    for (int I = 0; I < Package.Count(); ++I) {
        const TFileReference& File = Package.Items(I);
        CheckWindowsName(File.FullName(), File.FileName());
        CheckFile(File);
    }
}

void TChecker::CheckWindowsName(const std::string& Path, const std::string& Name) {
    const platform::TNameFault Fault = platform::WindowsNameFault(Name);
    std::string Why;
    switch (Fault.Kind) {
        case platform::TNameFaultKind::nfNone:
            return;
        case platform::TNameFaultKind::nfDevice:
            Why = "Windows keeps the name \"" + Fault.Detail + "\" for a device";
            break;
        case platform::TNameFaultKind::nfDroppedEnd:
            Why = "Windows drops a dot or a blank at the end of a name";
            break;
        default:
            Why = "Windows does not allow the character '" + Fault.Detail + "' in names";
            break;
    }
    Add(TSeverity::Warning, "windows-name", Path, Why + ": users on Windows cannot install it");
}

void TChecker::CheckLinksOut(const std::string& Folder,
                             const std::vector<platform::TSearchRec>& Listing) {
    TFileReferences Entries(Files_);
    Entries.FindFilesIn(Listing, AddBackslash(Folder),
                        AllFileAttributes + TFileAttributes{atDirectory});
    for (const platform::TSearchRec& Entry : Listing) {
        const std::string Path = AddBackslash(Folder) + Entry.Name;
        if (Entry.IsLink && !LiesWithin(Files_, Path, Inside_)) {
            Add(TSeverity::Warning, "link-out", Path,
                "a link that leads out of the distribution: the wizard does not follow it");
        }
    }
    for (int I = 0; I < Entries.Count(); ++I) {
        if (!IntoTrees(Files_, Entries.Items(I), Trees_)) continue;
        const std::string Path = Entries.Items(I).FullName();
        const bool Loop = LiesWithin(Files_, Folder, CanonicalFolder(Files_, Path));
        Add(TSeverity::Warning, "folder-link", Path,
            Loop ? "a link to its own folder or one above it, a loop: the wizard does not follow "
                   "it"
                 : "a link to another folder of the package trees: the wizard does not follow "
                   "it (that folder is installed under its own name)");
    }
}

void TChecker::CheckFolder(const std::string& Folder, bool Group) {
    const auto Listing =
        Files_.FindEntries(AddBackslash(Folder) + "*",
                           platform::faDirectory | platform::faHidden | platform::faSysFile);
    CheckLinksOut(Folder, Listing);
    for (const char* Pattern : FamilyPatterns) {
        for (const std::string& Name : Files_.OtherEntries(AddBackslash(Folder) + Pattern)) {
            Add(TSeverity::Warning, "not-file", AddBackslash(Folder) + Name,
                "a pipe, socket or device (or a link to one, or to nothing) named like a "
                "calculator file: the wizard passes over it");
        }
    }
    for (const platform::TSearchRec& Entry : Listing) {
        const bool SelfOrParent = Entry.Name == "." || Entry.Name == "..";
        if ((Entry.Attr & platform::faDirectory) != 0 && Entry.Name.starts_with('.') &&
            !SelfOrParent) {
            Add(TSeverity::Note, "hidden-folder", AddBackslash(Folder) + Entry.Name,
                "the wizard never looks into a folder whose name begins with \".\"");
        }
    }
    if (!Group) return;
    for (const char* Pattern : FamilyPatterns) {
        for (const platform::TSearchRec& Entry :
             Files_.FindEntriesIn(Listing, AddBackslash(Folder) + Pattern,
                                  platform::faHidden | platform::faSysFile)) {
            if (Entry.Name.starts_with('.')) continue;
            Add(TSeverity::Warning, "files-in-group", AddBackslash(Folder) + Entry.Name,
                "a calculator file directly in a group folder (one with subfolders) is never "
                "installed: move it into a package folder");
        }
    }
}

// Works out the group folders from the package names instead of walking the trees again, then
// checks packages and groups.
void TChecker::CheckFolders() {
    // Group folders: the package trees, and every folder between a tree and a package.
    const std::string Required = PathOfFixedName(Files_, Source_, RequiredPackagesFolder);
    const std::string Additional = PathOfFixedName(Files_, Source_, AdditionalPackagesFolder);
    // A set, because packages side by side share their parents and each group should be checked
    // once.
    std::set<std::string> Groups;
    for (const std::string& Tree : {Required, Additional}) {
        // A tree that is missing or leads out of the distribution is left out, as the scan leaves
        // it out.
        if (Files_.DirectoryExists(Tree) && LiesWithin(Files_, Tree, Inside_)) Groups.insert(Tree);
    }
    for (const auto& Package : Packages_) {
        CheckFolder(Package->Directory(), false);
        const std::string& Tree = Package->Required ? Required : Additional;
        std::string Name(Package->Name);
        std::replace(Name.begin(), Name.end(), '\\', platform::PathDelimiter);
        // Each delimiter marks the end of one group. "Math\Algebra\Linear" adds the tree's "Math"
        // and "Math\Algebra", but not the package itself, as no delimiter follows its last part.
        // The search resumes at Cut + 1, or it would find the same delimiter forever.
        for (std::size_t Cut = Name.find(platform::PathDelimiter); Cut != std::string::npos;
             Cut = Name.find(platform::PathDelimiter, Cut + 1)) {
            Groups.insert(AddBackslash(Tree) + Name.substr(0, Cut));
        }
    }
    for (const std::string& Group : Groups)
        CheckFolder(Group, true);
}

void TChecker::CheckSharedStamps() {
    std::map<std::string, const TFilePackage*> ByFoldedName;
    for (const auto& Package : Packages_) {
        // A name already present keeps its first package, so a third package with that name is
        // reported against the first. The names do not include the tree, so a required and an
        // additional package can meet here too.
        const auto [First, New] =
            ByFoldedName.emplace(platform::FoldCase(Package->Name), Package.get());
        if (New) continue;
        Add(TSeverity::Warning, "shared-stamp", Package->Directory(),
            "package \"" + std::string(Package->Name) + "\" and package \"" +
                std::string(First->second->Name) +
                "\" have names equal apart from case: they share one install stamp");
    }
}

void TChecker::CheckVariableClashes(TModel Model) {
    // Each variable as the calculator holds it, folder and name, with the file that sends it.
    std::map<std::string, std::pair<const TFilePackage*, const TFileReference*>> Holder;
    for (const auto& Package : Packages_) {
        for (int I = 0; I < Package->Count(); ++I) {
            if (!TakenBy(Model, *Package, I)) continue;
            const TFileReference& File = Package->Items(I);
            const TCalculatorFile& Held = Contents_.Of(File);
            if (Held.Kind != TCalculatorFile::TKind::Variables) continue;
            for (const TCalculatorVariable& Variable : Held.Variables) {
                const auto [First, New] =
                    Holder.emplace(VariablePath(Variable), std::pair{Package.get(), &File});
                if (New || First->second.second == &File ||
                    !Clashes_.emplace(&File, First->first).second)
                    continue;
                const std::string Where =
                    First->second.first == Package.get()
                        ? "another file of this package, " + First->second.second->FileName() +
                              ", holds"
                        : "package \"" + std::string(First->second.first->Name) + "\" holds";
                Add(TSeverity::Warning, "variable-clash", File.FullName(),
                    Where + " variable \"" + First->first +
                        "\" too: only one of them can be on the calculator (the later copy "
                        "wins), and both are listed for deletion");
            }
        }
    }
}

void TChecker::CheckMissingModels() {
    if (Models_.size() < 2) return;
    for (const auto& Package : Packages_) {
        if (Package->Count() == 0) continue;
        std::set<std::string> Variables;
        for (int I = 0; I < Package->Count(); ++I)
            Variables.insert(FileVariable(Package->Items(I)));
        for (const TModel Model : Models_) {
            std::set<std::string> Missing = Variables;
            for (int I = 0; I < Package->Count(); ++I) {
                if (TakenBy(Model, *Package, I)) Missing.erase(FileVariable(Package->Items(I)));
            }
            if (Missing.empty()) continue;
            const std::string Caption = ModelCaption(Model);
            std::string Message = std::string(Package->Name) + " has no " + Caption + " file";
            if (Missing.size() == Variables.size()) {
                Message += ": " + Caption + " users get the package empty";
            } else {
                std::string Names;
                for (const std::string& Variable : Missing)
                    Names += (Names.empty() ? "" : ", ") + Variable;
                Message += " of " + Names + ": " + Caption + " users get the package without " +
                           (Missing.size() == 1 ? "it" : "them");
            }
            Add(TSeverity::Warning, "missing-model", Package->Directory(), Message);
        }
    }
}

void TChecker::CheckArchived(const std::vector<TUnarchived>& Mended) {
    for (const TMarked& Mark : Marked_) {
        const bool Named = std::find(Mended.begin(), Mended.end(),
                                     TUnarchived{Mark.File, Mark.AttributeAt}) != Mended.end();
        if (Named) {
            Add(TSeverity::Note, "archived", Mark.File->FullName(),
                "variable \"" + Mark.Variable +
                    "\" is marked archived in its file, and NoArchive.txt names it: its staged "
                    "copy is unmarked, so that the link program does not archive it");
        } else {
            Add(TSeverity::Warning, "archived", Mark.File->FullName(),
                "variable \"" + Mark.Variable +
                    "\" is marked archived in its file: the link program sends it to the "
                    "archive (name it in NoArchive.txt to keep it out)");
        }
    }
}

std::vector<TUnarchived> TChecker::CheckNoArchive() {
    const std::string Path = PathOfFixedName(Files_, Source_, NoArchiveFileName);
    if (!Files_.EntryExists(Path) || !LiesWithin(Files_, Path, Inside_)) return {};
    if (!Files_.FileExists(Path)) {
        Add(TSeverity::Warning, "noarchive-not-file", Path,
            "NoArchive.txt is not a file (a folder, a pipe or a device): the wizard reads no "
            "variable from it");
        return {};
    }
    // A line may name a variable of any package, ticked or not.
    for (auto& Package : Packages_)
        Package->Selected = true;
    const TSelectedVariables Variables(Packages_, Contents_);
    std::vector<TUnarchived> Named;
    // Read as the wizard reads it, as a stream of bounded lines, runs of empty lines counted: a
    // file of any size needs little memory. A line with text comes alone.
    TNoArchiveReader Reader(
        [&](const std::string& Line, std::size_t Number, std::size_t, bool TooLong) {
            const std::string Where = "line " + std::to_string(Number);
            if (TooLong) {
                Add(TSeverity::Warning, "noarchive-long", Path,
                    Where + " is longer than any variable's name makes a line (" +
                        std::to_string(LongestNoArchiveLine) + " bytes): it names none");
            } else if (!Line.empty() && !Variables.IsSelectedVariable(Line)) {
                Add(TSeverity::Warning, "noarchive-unknown", Path,
                    Where + ", \"" + Line + "\", names no variable of any package");
            } else if (!Line.empty()) {
                for (const TUnarchived& Mark : Variables.Archived(Line))
                    Named.push_back(Mark);
            }
        });
    // The line ends that count are those before an end-of-file Ctrl-Z.
    bool CarriageReturns = false, LineFeeds = false, Ended = false;
    try {
        Files_.ReadFileInPieces(Path, [&](std::string_view Piece) {
            const std::string_view Read = Piece.substr(0, Piece.find('\x1a'));
            Ended = Read.size() < Piece.size();
            CarriageReturns = CarriageReturns || Read.find('\r') != std::string_view::npos;
            LineFeeds = LineFeeds || Read.find('\n') != std::string_view::npos;
            return Reader.Feed(Piece) && !Ended;
        });
        Reader.Finish();
    } catch (const std::exception& Error) {
        AddUnreadable(Path, std::string("cannot be read: ") + Error.what());
        return Named;
    }
    if (LineFeeds && !CarriageReturns) {
        Add(TSeverity::Error, "noarchive-lf", Path,
            "the file has LF line ends only: the wizard ends lines at CR, so it reads no "
            "variable from it (save it with CR LF line ends)");
        return {};
    }
    if (Reader.Lines() <= NoArchiveHeadingLines) {
        Add(TSeverity::Note, "noarchive-short", Path,
            "the file has fewer than three lines: the first two are a heading, so it names no "
            "variable");
    }
    return Named;
}

TCheckReport TChecker::Run() {
    if (!IsDistributionFolder(Files_, Source_)) {
        Add(TSeverity::Error, "no-readme", Source_,
            "there is no Readme.txt: the wizard does not accept the folder as a distribution");
    }
    TEmptyRegistry NothingRecorded;
    TStore Store(NothingRecorded, '.');
    try {
        Models_ = ModelsServed(ScanPackages(Packages_, Source_, Files_, Store, nullptr, {}));
    } catch (const platform::EPathTooLong& Error) {
        // What lies above the limit is checked all the same.
        Add(TSeverity::Error, "too-deep", Source_, Error.what());
    }
    if (Models_.empty()) Models_.push_back(mdTi89);
    CheckLinksOut(Source_, Files_.FindEntries(
                               AddBackslash(Source_) + "*",
                               platform::faDirectory | platform::faHidden | platform::faSysFile));
    if (Packages_.empty()) {
        Add(TSeverity::Error, "no-packages", Source_,
            "neither \"Required Packages\" nor \"Additional Packages\" holds a package folder");
    }
    Report_.Packages = Packages_.size();
    for (const auto& Package : Packages_) {
        Report_.Files += static_cast<std::size_t>(Package->Count());
        CheckPackage(*Package);
    }
    CheckFolders();
    CheckSharedStamps();
    for (const TModel Model : Models_)
        CheckVariableClashes(Model);
    CheckMissingModels();
    CheckArchived(CheckNoArchive());
    AddOmitted();
    std::stable_sort(Report_.Findings.begin(), Report_.Findings.end(),
                     [](const TFinding& A, const TFinding& B) { return A.Path < B.Path; });
    return std::move(Report_);
}

}  // namespace

const char* SeverityWord(TSeverity Severity) {
    switch (Severity) {
        case TSeverity::Error:
            return "error";
        case TSeverity::Warning:
            return "warning";
        case TSeverity::Note:
            break;
    }
    // Notes leave the switch and end here, and so would a value outside the enumeration, so the
    // result is never null.
    return "note";
}

// Notes and warnings do not count, and an empty report has no errors.
bool TCheckReport::HasErrors() const {
    return std::any_of(Findings.begin(), Findings.end(),
                       [](const TFinding& F) { return F.Severity == TSeverity::Error; });
}

// The temporary checker lives until the end of this statement, so the reference it keeps to Source
// stays valid throughout the run.
TCheckReport CheckDistribution(const std::string& Source, platform::TFileSystem& Files) {
    return TChecker(Source, Files).Run();
}

}  // namespace marrowgate
