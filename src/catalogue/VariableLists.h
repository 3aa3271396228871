// The lists of variables to delete and not to archive, and how "NoArchive.txt" is read.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "catalogue/CalculatorFile.h"
#include "catalogue/FileContents.h"
#include "catalogue/Package.h"
#include "platform/FileSystem.h"

namespace marrowgate {

inline constexpr const char* NoArchiveFileName = "NoArchive.txt";
/// The first lines of "NoArchive.txt" are a heading for people, not variables.
inline constexpr std::size_t NoArchiveHeadingLines = 2;

/// The calculator variable a file or a line of "NoArchive.txt" names, as the lists compare it:
/// FileNameWithoutExt, lower-cased.
std::string VariableName(const std::string& FileName);

/// A variable as the lists name it: "folder\name", lower case (ASCII letters), the
/// calculator's other letters as it shows them, in UTF-8.
std::string VariablePath(const TCalculatorVariable& Variable);

/// The names the lists give to what `File` holds, as `Contents` says: VariableName of the file's
/// name where it holds exactly that variable, and where it is no variable file; else the
/// VariablePath of each variable inside (a group's, a file named after its folder and variable
/// as the link program names files, one named otherwise).
std::vector<std::string> ListedNames(const TFileReference& File, const TCalculatorFile& Contents);

/// The variables of every unticked installed package (NeedsRemoval), in catalogue order, as
/// ListedNames names them. A name shared by two packages is listed twice.
std::vector<std::string> BuildDeleteList(const TPackages& Packages, const TFileContents& Contents);

/// A variable that a ticked package's file marks archived: where its mark lies.
struct TUnarchived {
    const TFileReference* File;
    std::uint32_t AttributeAt;
    bool operator==(const TUnarchived&) const = default;
};

/// The variables of the selected packages, gathered once so that each line of "NoArchive.txt"
/// is looked up rather than compared with every file.
class TSelectedVariables {
  public:
    TSelectedVariables(const TPackages& Packages, const TFileContents& Contents);

    /// True when `Line` names a variable of a selected package (installed and unchanged ones
    /// included): VariableName(Line) is the VariableName of one of their files (extensions are
    /// never compared), or the line, with or without an extension, names a variable inside one
    /// of their files by its name, "folder\name" or "folder.name".
    bool IsSelectedVariable(const std::string& Line) const { return Find(Line) != nullptr; }

    /// What `Line` names, or nullptr: the same address for every line that names that variable,
    /// for as long as this lives.
    const std::string* Find(const std::string& Line) const;

    /// The variables `Line` names that their files mark archived.
    std::vector<TUnarchived> Archived(const std::string& Line) const;

  private:
    /// Adds a variable named `Identity` ("folder\\name", or a file's variable name), its name
    /// beginning at `NameAt`.
    void Add(std::string Identity, std::size_t NameAt);
    /// The variable `Key` names: a name, or a folder, "\\" and a name.
    const std::string* FindKey(std::string_view Key) const;

    /// Hashes a name whatever holds its text, so that a lookup makes no string.
    struct TNameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view Name) const {
            return std::hash<std::string_view>{}(Name);
        }
    };
    /// Each variable by its name alone: its whole name ("folder\\name") is its identity.
    std::unordered_multimap<std::string, std::string, TNameHash, std::equal_to<>> Variables_;
    std::unordered_map<std::string, std::vector<TUnarchived>> Archived_;
};

/// The longest line of "NoArchive.txt" that can name a variable: a folder, "\", a file name and
/// an extension, each as long as a file name can be, and more.
inline constexpr std::size_t LongestNoArchiveLine = 1024;

/// Splits "NoArchive.txt" text into lines as it arrives in pieces, keeping no more than the line
/// being read, and of a longer line than LongestNoArchiveLine only that much: a line ends at CR,
/// and an LF right after it belongs to that line end; a lone LF stays in the line; Ctrl-Z ends
/// the text. Lines are not trimmed. `Line` is told of each line, how many times it stands there
/// in a row (runs of empty lines come counted, not one by one), and whether it was too long
/// (then it holds the line's first LongestNoArchiveLine bytes).
class TTextLineSplitter {
  public:
    using TLineHandler =
        std::function<void(const std::string& Line, std::size_t Times, bool TooLong)>;
    explicit TTextLineSplitter(TLineHandler Line) : Line_(std::move(Line)) {}

    /// Splits the next piece of the text. False once Ctrl-Z has ended the text: the rest is not
    /// read.
    bool Feed(std::string_view Piece);
    /// The end of the text: hands on the last line when it has no line end.
    void Finish();

  private:
    /// Hands on the line read and starts the next.
    void EndLine();

    TLineHandler Line_;
    std::string Current_;
    bool TooLong_ = false;
    bool AfterCarriageReturn_ = false;
    bool Ended_ = false;
};

/// Reads "NoArchive.txt" as the lists read it: splits it as TTextLineSplitter does and hands on
/// only the lines after the heading, each with the number of the first line it stands for
/// (counting from 1), how many times it stands there in a row, and whether it is too long to
/// name a variable.
class TNoArchiveReader {
  public:
    using TLineHandler = std::function<void(const std::string& Line, std::size_t Number,
                                            std::size_t Times, bool TooLong)>;
    explicit TNoArchiveReader(TLineHandler Line);
    TNoArchiveReader(const TNoArchiveReader&) = delete;
    TNoArchiveReader& operator=(const TNoArchiveReader&) = delete;

    /// As TTextLineSplitter::Feed and Finish.
    bool Feed(std::string_view Piece) { return Splitter_.Feed(Piece); }
    void Finish() { Splitter_.Finish(); }
    /// The lines read so far, the heading's included.
    std::size_t Lines() const { return Lines_; }

  private:
    TLineHandler Line_;
    std::size_t Lines_ = 0;
    TTextLineSplitter Splitter_;
};

/// The lines of "NoArchive.txt" text, as TTextLineSplitter splits them.
std::vector<std::string> ReadTextLines(const std::string& Text);

/// The no-archive list: the lines shown, and the variables of ticked packages they name that
/// their files mark archived, whose staged copies are to clear that mark.
struct TNoArchiveList {
    std::vector<std::string> Lines;
    std::vector<TUnarchived> Unarchived;
};

/// The lines of "NoArchive.txt" in `Source`, after the first two, that name a variable of a
/// selected package (TSelectedVariables, of what `Contents` read), lower-cased whole (folder
/// and extension included), in file order; of several lines that name one variable, the first.
/// The file is read as a stream, each line kept up to LongestNoArchiveLine bytes, and the list
/// holds no more lines than there are selected variables: memory stays bounded whatever the
/// file holds. A missing file gives an empty list, one that cannot be read to the end the lines
/// accepted before.
TNoArchiveList BuildNoArchiveList(const std::string& Source, const TPackages& Packages,
                                  platform::TFileSystem& Files, const TFileContents& Contents);

/// Where the distribution `Source` has its "NoArchive.txt" (spelt in any case): empty when it has
/// none, or only a link out of it or something that is no file.
std::string NoArchivePath(const std::string& Source, platform::TFileSystem& Files);

/// Both lists, as the last page shows them: the delete list, then the no-archive list. Reads
/// the heads of the files of the packages to remove, and of the selected packages where the
/// distribution has a "NoArchive.txt".
struct TVariableListsBuilt {
    std::vector<std::string> Delete;
    TNoArchiveList NoArchive;
};
TVariableListsBuilt BuildVariableLists(const std::string& Source, const TPackages& Packages,
                                       platform::TFileSystem& Files);

}  // namespace marrowgate
