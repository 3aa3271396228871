// The lists of variables to delete and not to archive, and how "NoArchive.txt" is read.
#include "catalogue/VariableLists.h"

#include <algorithm>
#include <exception>

#include "catalogue/Catalogue.h"
#include "platform/AsciiText.h"

namespace marrowgate {

namespace {

constexpr char CarriageReturn = '\r';
constexpr char LineFeed = '\n';
constexpr char EndOfFile = '\x1a';
constexpr std::string_view EightCrs = "\r\r\r\r\r\r\r\r";
constexpr std::string_view FourCrLfs = "\r\n\r\n\r\n\r\n";

}  // namespace

std::string VariableName(const std::string& FileName) {
    return platform::AsciiLower(FileNameWithoutExt(FileName));
}

std::string VariablePath(const TCalculatorVariable& Variable) {
    std::string Path = CalculatorTextToUtf8(Variable.Folder);
    Path += '\\';
    Path += CalculatorTextToUtf8(Variable.Name);
    for (char& C : Path)
        C = platform::AsciiLowerChar(C);
    return Path;
}

namespace {

/// The one variable `Contents` holds when it is the one its file's name names; nullptr
/// otherwise.
const TCalculatorVariable* NamedVariable(const TFileReference& File,
                                         const TCalculatorFile& Contents) {
    if (Contents.Kind != TCalculatorFile::TKind::Variables || Contents.Variables.size() != 1)
        return nullptr;
    const TCalculatorVariable& Only = Contents.Variables.front();
    return platform::AsciiLower(CalculatorTextToUtf8(Only.Name)) == VariableName(File.FileName())
               ? &Only
               : nullptr;
}

/// The variable forms of `Line` that name variables, by number: 0 as the lists compare file
/// names, 1 the whole line, 2 and 3 each of those with its first dot read as "\\" (the link
/// program names files folder.name.89x); empty where a form makes no other key.
std::string LineKey(const std::string& Line, int Form) {
    std::string Key = Form % 2 == 0 ? VariableName(Line) : platform::AsciiLower(Line);
    if (Form < 2) return Key;
    const std::size_t Dot = Key.find('.');
    if (Dot == std::string::npos || Key.find('\\') != std::string::npos) return {};
    Key[Dot] = '\\';
    return Key;
}

/// Every form of `Line` (see LineKey).
std::vector<std::string> LineKeys(const std::string& Line) {
    std::vector<std::string> Keys;
    for (int Form = 0; Form < 4; ++Form)
        Keys.push_back(LineKey(Line, Form));
    return Keys;
}

}  // namespace

std::vector<std::string> ListedNames(const TFileReference& File, const TCalculatorFile& Contents) {
    if (Contents.Kind != TCalculatorFile::TKind::Variables || NamedVariable(File, Contents))
        return {VariableName(File.FileName())};
    std::vector<std::string> Names;
    Names.reserve(Contents.Variables.size());
    for (const TCalculatorVariable& Variable : Contents.Variables)
        Names.push_back(VariablePath(Variable));
    return Names;
}

std::vector<std::string> BuildDeleteList(const TPackages& Packages, const TFileContents& Contents) {
    std::vector<std::string> List;
    for (const auto& P : Packages) {
        if (!NeedsRemoval(*P)) continue;
        for (int I = 0; I < P->Count(); ++I) {
            for (std::string& Name : ListedNames(P->Items(I), Contents.Of(P->Items(I))))
                List.push_back(std::move(Name));
        }
    }
    return List;
}

void TSelectedVariables::Add(std::string Identity, std::size_t NameAt) {
    std::string Name = Identity.substr(NameAt);
    Variables_.emplace(std::move(Name), std::move(Identity));
}

TSelectedVariables::TSelectedVariables(const TPackages& Packages, const TFileContents& Contents) {
    // Room for every name at once: growing a set of many thousands rehashes it again and again.
    std::size_t Files = 0;
    for (const auto& P : Packages) {
        if (P->Selected) Files += static_cast<std::size_t>(P->Count());
    }
    Variables_.reserve(Files);
    for (const auto& P : Packages) {
        if (!P->Selected) continue;
        for (int I = 0; I < P->Count(); ++I) {
            const TFileReference& File = P->Items(I);
            const TCalculatorFile& Held = Contents.Of(File);
            // A file of no variables that could be read names its variable by its name; a
            // variable file's variables are named by theirs (so that a group's or a renamed
            // file's own name names none).
            if (Held.Kind != TCalculatorFile::TKind::Variables) {
                Add(VariableName(File.FileName()), 0);
                continue;
            }
            for (const TCalculatorVariable& Variable : Held.Variables) {
                std::string Path = VariablePath(Variable);
                const std::size_t NameAt = Path.find('\\') + 1;
                if (Variable.Attribute == vaArchived) {
                    for (std::string_view Key :
                         {std::string_view(Path), std::string_view(Path).substr(NameAt)})
                        Archived_[std::string(Key)].push_back({&File, Variable.AttributeAt});
                }
                Add(std::move(Path), NameAt);
            }
        }
    }
}

const std::string* TSelectedVariables::Find(const std::string& Line) const {
    // The forms in turn, the one the lists compare file names by first.
    std::string Key = VariableName(Line);
    for (int Form = 0;; ++Form) {
        if (const std::string* Found = FindKey(Key)) return Found;
        if (Form == 3) return nullptr;
        Key = LineKey(Line, Form + 1);
    }
}

const std::string* TSelectedVariables::FindKey(std::string_view Key) const {
    // A key is a variable's name, or its folder, "\" and its name.
    const std::size_t Slash = Key.find('\\');
    const std::string_view Name = Slash == std::string_view::npos ? Key : Key.substr(Slash + 1);
    const auto [First, Last] = Variables_.equal_range(Name);
    for (auto At = First; At != Last; ++At) {
        if (Slash == std::string_view::npos || At->second == Key) return &At->second;
    }
    return nullptr;
}

std::vector<TUnarchived> TSelectedVariables::Archived(const std::string& Line) const {
    std::vector<TUnarchived> Named;
    if (Archived_.empty()) return Named;  // as in most distributions
    for (const std::string& Key : LineKeys(Line)) {
        const auto Found = Archived_.find(Key);
        if (Found == Archived_.end()) continue;
        for (const TUnarchived& Variable : Found->second) {
            if (std::find(Named.begin(), Named.end(), Variable) == Named.end())
                Named.push_back(Variable);
        }
    }
    return Named;
}

bool TTextLineSplitter::Feed(std::string_view Piece) {
    for (std::size_t Pos = 0; Pos < Piece.size() && !Ended_;) {
        if (AfterCarriageReturn_) {
            AfterCarriageReturn_ = false;
            if (Piece[Pos] == LineFeed) {
                ++Pos;
                continue;
            }
        }
        if (Current_.empty() && Piece[Pos] == CarriageReturn) {
            std::size_t Empty = 0;
            while (Pos < Piece.size() && Piece[Pos] == CarriageReturn) {
                // Where the text is nothing but line ends, eight bytes at a time; the byte after
                // them lies in this piece, so an LF there is known to end the last one.
                if (Piece.size() - Pos > EightCrs.size()) {
                    const std::string_view Block = Piece.substr(Pos, EightCrs.size());
                    if (Block == EightCrs || Block == FourCrLfs) {
                        Empty += Block == EightCrs ? 8 : 4;
                        Pos += Block.size();
                        if (Block.back() == CarriageReturn && Piece[Pos] == LineFeed) ++Pos;
                        continue;
                    }
                }
                ++Empty;
                if (++Pos == Piece.size()) {
                    AfterCarriageReturn_ = true;
                } else if (Piece[Pos] == LineFeed) {
                    ++Pos;
                }
            }
            Line_(Current_, Empty, false);
            continue;
        }
        const std::size_t Stop = std::min(Piece.find_first_of("\r\x1a", Pos), Piece.size());
        const std::size_t Room = LongestNoArchiveLine - Current_.size();
        Current_.append(Piece, Pos, std::min(Stop - Pos, Room));
        TooLong_ = TooLong_ || Stop - Pos > Room;
        Pos = Stop;
        if (Pos == Piece.size()) break;
        if (Piece[Pos] == EndOfFile) {
            Finish();
            return false;
        }
        EndLine();
        AfterCarriageReturn_ = true;
        ++Pos;
    }
    return !Ended_;
}

void TTextLineSplitter::EndLine() {
    Line_(Current_, 1, TooLong_);
    Current_.clear();
    TooLong_ = false;
}

void TTextLineSplitter::Finish() {
    if (Ended_) return;
    Ended_ = true;
    if (!Current_.empty()) EndLine();
}

TNoArchiveReader::TNoArchiveReader(TLineHandler Line)
    : Line_(std::move(Line)),
      Splitter_([this](const std::string& Text, std::size_t Times, bool TooLong) {
          const std::size_t First = Lines_;
          Lines_ += Times;
          // How many of these equal lines still belong to the heading. If one line was read before
          // and five empty ones arrive, Heading is 1 and the handler gets number 3 with a count of
          // 4.
          const std::size_t Heading =
              First < NoArchiveHeadingLines ? std::min(Times, NoArchiveHeadingLines - First) : 0;
          if (Times > Heading) Line_(Text, First + Heading + 1, Times - Heading, TooLong);
      }) {}

std::vector<std::string> ReadTextLines(const std::string& Text) {
    std::vector<std::string> Lines;
    TTextLineSplitter Splitter([&Lines](const std::string& Line, std::size_t Times, bool) {
        Lines.insert(Lines.end(), Times, Line);
    });
    Splitter.Feed(Text);
    Splitter.Finish();
    return Lines;
}

TNoArchiveList BuildNoArchiveList(const std::string& Source, const TPackages& Packages,
                                  platform::TFileSystem& Files, const TFileContents& Contents) {
    const TSelectedVariables Selected(Packages, Contents);
    TNoArchiveList List;
    // One line for each variable: the list holds no more than the packages do, however often
    // the file names one.
    std::unordered_set<const std::string*> Listed;
    // Each archived entry once, in the order first named, however many lines name it.
    const auto Hash = [](const TUnarchived& Entry) {
        return std::hash<const void*>()(Entry.File) ^ Entry.AttributeAt;
    };
    std::unordered_set<TUnarchived, decltype(Hash)> Unarchived(0, Hash);
    TNoArchiveReader Reader([&](const std::string& Line, std::size_t, std::size_t, bool TooLong) {
        if (TooLong) return;
        const std::string* Variable = Selected.Find(Line);
        if (Variable == nullptr || !Listed.insert(Variable).second) return;
        List.Lines.push_back(platform::AsciiLower(Line));
        for (const TUnarchived& Archived : Selected.Archived(Line)) {
            if (Unarchived.insert(Archived).second) List.Unarchived.push_back(Archived);
        }
    });
    try {
        const std::string Path = NoArchivePath(Source, Files);
        if (Path.empty()) return {};
        Files.ReadFileInPieces(Path,
                               [&Reader](std::string_view Piece) { return Reader.Feed(Piece); });
        Reader.Finish();
    } catch (const std::exception&) {
        // The file is optional: without it, or without the rest of it, nothing more needs
        // keeping out of the archive.
    }
    return List;
}

std::string NoArchivePath(const std::string& Source, platform::TFileSystem& Files) {
    const std::string Path = PathOfFixedName(Files, Source, NoArchiveFileName);
    // A link out of the distribution is not followed: as if there were no such file.
    if (!Files.FileExists(Path) || !LiesWithin(Files, Path, CanonicalFolder(Files, Source)))
        return {};
    return Path;
}

TVariableListsBuilt BuildVariableLists(const std::string& Source, const TPackages& Packages,
                                       platform::TFileSystem& Files) {
    TFileContents Contents(Files);
    const bool NoArchive = !NoArchivePath(Source, Files).empty();
    Contents.Read(Packages, [NoArchive](const TFilePackage& P) {
        return NeedsRemoval(P) || (NoArchive && P.Selected);
    });
    return {BuildDeleteList(Packages, Contents),
            BuildNoArchiveList(Source, Packages, Files, Contents)};
}

}  // namespace marrowgate
