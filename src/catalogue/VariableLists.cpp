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

std::vector<std::string> BuildDeleteList(const TPackages& Packages) {
    std::vector<std::string> List;
    for (const auto& P : Packages) {
        if (!NeedsRemoval(*P)) continue;
        for (int I = 0; I < P->Count(); ++I)
            List.push_back(VariableName(P->Items(I).FileName()));
    }
    return List;
}

TSelectedVariables::TSelectedVariables(const TPackages& Packages) {
    // Room for every name at once: growing a set of many thousands rehashes it again and again.
    std::size_t Files = 0;
    for (const auto& P : Packages) {
        if (P->Selected) Files += static_cast<std::size_t>(P->Count());
    }
    Names_.reserve(Files);
    for (const auto& P : Packages) {
        if (!P->Selected) continue;
        for (int I = 0; I < P->Count(); ++I)
            Names_.insert(VariableName(P->Items(I).FileName()));
    }
}

const std::string* TSelectedVariables::Find(const std::string& Line) const {
    const auto Found = Names_.find(VariableName(Line));
    return Found == Names_.end() ? nullptr : &*Found;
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

std::vector<std::string> BuildNoArchiveList(const std::string& Source, const TPackages& Packages,
                                            platform::TFileSystem& Files) {
    const TSelectedVariables Selected(Packages);
    std::vector<std::string> List;
    // One line for each variable: the list holds no more than the packages do, however often
    // the file names one.
    std::unordered_set<const std::string*> Listed;
    TNoArchiveReader Reader([&](const std::string& Line, std::size_t, std::size_t, bool TooLong) {
        if (TooLong) return;
        const std::string* Variable = Selected.Find(Line);
        if (Variable != nullptr && Listed.insert(Variable).second)
            List.push_back(platform::AsciiLower(Line));
    });
    try {
        const std::string Path = PathOfFixedName(Files, Source, NoArchiveFileName);
        // A link out of the distribution is not followed: as if there were no such file.
        if (!LiesWithin(Files, Path, CanonicalFolder(Files, Source))) return {};
        Files.ReadFileInPieces(Path,
                               [&Reader](std::string_view Piece) { return Reader.Feed(Piece); });
        Reader.Finish();
    } catch (const std::exception&) {
        // The file is optional: without it, or without the rest of it, nothing more needs
        // keeping out of the archive.
    }
    return List;
}

}  // namespace marrowgate
