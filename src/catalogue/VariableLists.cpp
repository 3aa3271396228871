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
// The first lines of "NoArchive.txt" are a heading for people, not variables.
constexpr std::size_t HeadingLines = 2;

}  // namespace

std::string VariableName(const std::string& FileName) {
    return AsciiLower(FileNameWithoutExt(FileName));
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

bool TSelectedVariables::IsSelectedVariable(const std::string& Line) const {
    return Names_.count(VariableName(Line)) != 0;
}

std::vector<std::string> ReadTextLines(const std::string& Text) {
    std::vector<std::string> Lines;
    std::size_t Pos = 0;
    const std::size_t End = std::min(Text.find(EndOfFile), Text.size());
    while (Pos < End) {
        std::size_t LineEnd = Text.find(CarriageReturn, Pos);
        if (LineEnd == std::string::npos || LineEnd > End) LineEnd = End;
        Lines.push_back(Text.substr(Pos, LineEnd - Pos));
        Pos = LineEnd;
        if (Pos < End && Text[Pos] == CarriageReturn) {
            ++Pos;
            if (Pos < End && Text[Pos] == LineFeed) ++Pos;
        }
    }
    return Lines;
}

std::vector<std::string> BuildNoArchiveList(const std::string& Source, const TPackages& Packages,
                                            platform::FileSystem& Files) {
    std::string Text;
    try {
        const std::string Path = PathOfFixedName(Files, Source, NoArchiveFileName);
        // A link out of the distribution is not followed: as if there were no such file.
        if (!LiesWithin(Files, Path, Source)) return {};
        Text = Files.ReadFile(Path);
    } catch (const std::exception&) {
        return {};  // the file is optional: without it nothing needs keeping out of the archive
    }
    const TSelectedVariables Selected(Packages);
    const std::vector<std::string> Lines = ReadTextLines(Text);
    std::vector<std::string> List;
    for (std::size_t I = HeadingLines; I < Lines.size(); ++I) {
        if (Selected.IsSelectedVariable(Lines[I])) List.push_back(AsciiLower(Lines[I]));
    }
    return List;
}

}  // namespace marrowgate
