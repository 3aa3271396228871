// The lists of variables to delete and not to archive, and how "NoArchive.txt" is read.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "catalogue/Package.h"
#include "platform/FileSystem.h"

namespace marrowgate {

inline constexpr const char* NoArchiveFileName = "NoArchive.txt";
/// The first lines of "NoArchive.txt" are a heading for people, not variables.
inline constexpr std::size_t NoArchiveHeadingLines = 2;

/// The calculator variable a file or a line of "NoArchive.txt" names, as the lists compare it:
/// FileNameWithoutExt, lower-cased.
std::string VariableName(const std::string& FileName);

/// The variables of every unticked installed package (NeedsRemoval), in catalogue order, as
/// lower-case names without extension. A name shared by two packages is listed twice.
std::vector<std::string> BuildDeleteList(const TPackages& Packages);

/// The variable names of the selected packages, gathered once so that each line of
/// "NoArchive.txt" is looked up rather than compared with every file.
class TSelectedVariables {
  public:
    explicit TSelectedVariables(const TPackages& Packages);

    /// True when `VariableName(Line)` is the name of a variable of a selected
    /// package (installed and unchanged ones included). Extensions are never compared.
    bool IsSelectedVariable(const std::string& Line) const { return Find(Line) != nullptr; }

    /// The name of the selected variable `Line` names, or nullptr: the same address for every
    /// line that names that variable, for as long as this lives.
    const std::string* Find(const std::string& Line) const;

  private:
    std::unordered_set<std::string> Names_;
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

/// The lines of "NoArchive.txt" in `Source`, after the first two, that name a variable of a
/// selected package, lower-cased whole (folder and extension included), in file order; of
/// several lines that name one variable, the first. The file is read as a stream, each line kept
/// up to LongestNoArchiveLine bytes, and the list holds no more lines than there are selected
/// variables: memory stays bounded whatever the file holds. A missing file gives an empty list, one
/// that cannot be read to the end the lines accepted before.
std::vector<std::string> BuildNoArchiveList(const std::string& Source, const TPackages& Packages,
                                            platform::TFileSystem& Files);

}  // namespace marrowgate
