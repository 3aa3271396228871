// Reading a calculator file: what it holds, and whether the calculator takes it.
#include "catalogue/CalculatorFile.h"

#include "catalogue/CalculatorModel.h"
#include "platform/AsciiText.h"
#include "platform/Utf8.h"

#include <algorithm>

namespace marrowgate {

namespace {

// The layout of a variable file.
constexpr std::string_view Ti89Signature = "**TI89**";
constexpr std::string_view Ti92PlusSignature = "**TI92P*";
constexpr std::string_view FlashSignature = "**TIFL**";
constexpr std::size_t DefaultFolderAt = 10;
constexpr std::size_t EntryCountAt = 58;
constexpr std::size_t EntryTableAt = 60;
constexpr std::size_t EntrySize = 16;
constexpr std::size_t NameSize = 8;
constexpr std::size_t TypeInEntry = 12;
constexpr std::size_t AttributeInEntry = 13;
/// After the entry table: the file's size (4 bytes) and a two-byte mark.
constexpr std::size_t TableTrailerSize = 6;
/// Before a variable's data: four zero bytes; after it: the two-byte checksum.
constexpr std::size_t DataLead = 4;
constexpr std::size_t ChecksumSize = 2;
constexpr std::uint8_t FolderType = 0x1F;

// Works from the last byte down, so the bytes 34 12 give 0x1234. The caller must have checked that
// the range lies inside the buffer; the cast keeps bytes from 0x80 up from being sign-extended.
std::uint32_t LittleEndian(std::string_view Bytes, std::size_t At, std::size_t Count) {
    std::uint32_t Value = 0;
    for (std::size_t I = Count; I-- > 0;)
        Value = (Value << 8) | static_cast<std::uint8_t>(Bytes[At + I]);
    return Value;
}

/// A name field: up to eight bytes, ending at the first NUL.
std::string NameAt(std::string_view Bytes, std::size_t At) {
    const std::string_view Field = Bytes.substr(At, NameSize);
    return std::string(Field.substr(0, Field.find('\0')));
}

TCalculatorFile Broken(std::string Fault) {
    TCalculatorFile File;
    File.Fault = std::move(Fault);
    return File;
}

/// Where a variable's data lies in its file: from its entry's offset to the next entry's, or
/// to the end of the file's declared size.
struct TDataSpan {
    std::size_t Start, End;
};

/// The head of a variable file read into `File`, with each variable's data span; Broken where
/// it does not hold together.
TCalculatorFile ReadHead(std::string_view Head, std::uint64_t FileSize,
                         std::vector<TDataSpan>& Spans) {
    if (Head.starts_with(FlashSignature)) {
        TCalculatorFile Flash;
        Flash.Kind = TCalculatorFile::TKind::Flash;
        return Flash;
    }
    const bool Ti92Plus = Head.starts_with(Ti92PlusSignature);
    if (Head.size() >= Ti89Signature.size() && !Ti92Plus && !Head.starts_with(Ti89Signature))
        return Broken("it does not begin with the signature \"**TI89**\" (or \"**TI92P*\")");
    if (Head.size() < EntryTableAt) return Broken("it ends inside its header (truncated?)");
    const std::size_t Count = LittleEndian(Head, EntryCountAt, 2);
    if (Count == 0) return Broken("its entry table is empty");
    const std::size_t TableEnd = EntryTableAt + Count * EntrySize;
    if (Head.size() < TableEnd + TableTrailerSize || FileSize < TableEnd + TableTrailerSize)
        return Broken("it ends inside its entry table (truncated?)");
    const std::size_t DeclaredSize = LittleEndian(Head, TableEnd, 4);
    if (DeclaredSize > FileSize) {
        return Broken("it is shorter than its header says (" + std::to_string(FileSize) + " of " +
                      std::to_string(DeclaredSize) + " bytes; truncated?)");
    }
    const auto OffsetOf = [Head](std::size_t Entry) -> std::size_t {
        return LittleEndian(Head, EntryTableAt + Entry * EntrySize, 4);
    };
    TCalculatorFile File;
    File.Kind = TCalculatorFile::TKind::Variables;
    File.Ti92PlusSignature = Ti92Plus;
    std::string Folder = NameAt(Head, DefaultFolderAt);
    for (std::size_t I = 0; I < Count; ++I) {
        const std::size_t At = EntryTableAt + I * EntrySize;
        const std::size_t Start = OffsetOf(I);
        std::string Name = NameAt(Head, At + 4);
        const auto Type = static_cast<std::uint8_t>(Head[At + TypeInEntry]);
        if (Type == FolderType) {
            if (Start > DeclaredSize)
                return Broken("the entry of folder \"" + Name + "\" points past the file's end");
            Folder = std::move(Name);
            continue;
        }
        const std::size_t End = I + 1 < Count ? OffsetOf(I + 1) : DeclaredSize;
        if (Start < TableEnd + TableTrailerSize || End > DeclaredSize ||
            End < Start + DataLead + ChecksumSize) {
            return Broken("the entry of \"" + Name + "\" places its data outside the file's data");
        }
        // Every variable's data begins with its own length: without a byte it is no variable.
        if (End - Start == DataLead + ChecksumSize)
            return Broken("variable \"" + Name + "\" holds no data");
        TCalculatorVariable Variable;
        Variable.Folder = Folder;
        Variable.Name = std::move(Name);
        Variable.Type = Type;
        Variable.Attribute = static_cast<std::uint8_t>(Head[At + AttributeInEntry]);
        Variable.AttributeAt = static_cast<std::uint32_t>(At + AttributeInEntry);
        File.Variables.push_back(std::move(Variable));
        Spans.push_back({Start, End});
    }
    if (File.Variables.empty()) return Broken("its entry table holds folders but no variable");
    return File;
}

/// How the calculator shows its bytes 0x80 to 0x9F: Greek letters, then its signs.
constexpr char32_t HighCharacters[32] = {
    0x03B1, 0x03B2,  0x0393, 0x03B3, 0x0394, 0x03B4, 0x03B5, 0x03B6, 0x03B8, 0x03BB, 0x03BE,
    0x03A0, 0x03C0,  0x03C1, 0x03A3, 0x03C3, 0x03C4, 0x03C6, 0x03C8, 0x03A9, 0x03C9, 0x1D07,
    0x212F, 0x1D456, 0x02B3, 0x1D40, 0x0305, 0x0305, 0x2264, 0x2260, 0x2265, 0x2220};

}  // namespace

// A Flash file is not valid here although it is not broken either.
bool TCalculatorFile::Valid() const {
    return Kind == TKind::Variables &&
           std::all_of(Variables.begin(), Variables.end(),
                       [](const TCalculatorVariable& V) { return V.ChecksumMatches; });
}

TSendKind SendKindOf(std::string_view FileName) {
    if (FileFamilyOf(FileName) == 0) return skVariable;
    switch (platform::AsciiLowerChar(FileName.back())) {
        case 'k':
            return skApplication;
        case 'u':
            return skOperatingSystem;
        default:
            return skVariable;
    }
}

std::size_t CalculatorHeadSize(std::string_view Start) {
    if (Start.starts_with(FlashSignature)) return FlashSignature.size();
    if (Start.size() < EntryTableAt) return EntryTableAt;
    return EntryTableAt + LittleEndian(Start, EntryCountAt, 2) * EntrySize + TableTrailerSize;
}

TCalculatorFile ReadCalculatorHead(std::string_view Head, std::uint64_t FileSize) {
    std::vector<TDataSpan> Spans;
    return ReadHead(Head, FileSize, Spans);
}

TCalculatorFile ReadCalculatorFile(std::string_view Bytes) {
    std::vector<TDataSpan> Spans;
    TCalculatorFile File = ReadHead(Bytes, Bytes.size(), Spans);
    for (std::size_t I = 0; I < File.Variables.size(); ++I) {
        const TDataSpan Span = Spans[I];
        const std::string_view Data =
            Bytes.substr(Span.Start + DataLead, Span.End - Span.Start - DataLead - ChecksumSize);
        std::uint32_t Sum = 0;
        for (const char Byte : Data)
            Sum += static_cast<std::uint8_t>(Byte);
        File.Variables[I].Size = static_cast<std::uint32_t>(Data.size());
        File.Variables[I].ChecksumMatches =
            (Sum & 0xFFFF) == LittleEndian(Bytes, Span.End - ChecksumSize, ChecksumSize);
    }
    return File;
}

std::string CalculatorTextToUtf8(std::string_view Text) {
    if (std::all_of(Text.begin(), Text.end(),
                    [](char C) { return static_cast<std::uint8_t>(C) < 0x80; }))
        return std::string(Text);
    std::string Utf8;
    for (const char C : Text) {
        const auto Byte = static_cast<std::uint8_t>(C);
        if (Byte < 0x80) {
            Utf8 += C;
        } else if (Byte < 0xA0) {
            // The bars of x and y are marks over their letters.
            if (Byte == 0x9A) Utf8 += 'x';
            if (Byte == 0x9B) Utf8 += 'y';
            platform::AppendUtf8(Utf8, HighCharacters[Byte - 0x80]);
        } else {
            platform::AppendUtf8(Utf8, Byte);
        }
    }
    return Utf8;
}

// The first rule broken decides the message, and the test for emptiness must precede the look at
// the first character. Length is counted in bytes, one per calculator character.
std::string VariableNameFault(std::string_view Name) {
    if (Name.empty()) return "it is empty";
    if (Name.size() > 8) return "it has more than 8 characters";
    if (Name[0] >= '0' && Name[0] <= '9') return "it begins with a digit";
    for (const char C : Name) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and miss the
        // ranges below.
        const auto Byte = static_cast<std::uint8_t>(C);
        const bool Allowed = (Byte >= 'a' && Byte <= 'z') || (Byte >= 'A' && Byte <= 'Z') ||
                             (Byte >= '0' && Byte <= '9') || Byte == '_' ||
                             (Byte >= 0x80 && Byte <= 0x94) ||                // Greek letters
                             Byte == 0xB5 ||                                  // micro sign
                             (Byte >= 0xC0 && Byte != 0xD7 && Byte != 0xF7);  // accented letters
        if (!Allowed) return "it holds a character the calculator does not allow in names";
    }
    return {};
}

}  // namespace marrowgate
