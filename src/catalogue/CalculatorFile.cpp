// Reading a calculator file: what it holds, and whether the calculator takes it.
#include "catalogue/CalculatorFile.h"

#include "platform/AsciiText.h"

#include <algorithm>

namespace marrowgate {

namespace {

// The layout of a TI-89 variable file.
constexpr std::string_view VariableSignature = "**TI89**";
constexpr std::string_view FlashSignature = "**TIFL**";
constexpr std::size_t DefaultFolderAt = 10;
constexpr std::size_t EntryCountAt = 58;
constexpr std::size_t EntryTableAt = 60;
constexpr std::size_t EntrySize = 16;
constexpr std::size_t NameSize = 8;
/// After the entry table: the file's size (4 bytes) and a two-byte mark.
constexpr std::size_t TableTrailerSize = 6;
/// Before a variable's data: four zero bytes; after it: the two-byte checksum.
constexpr std::size_t DataLead = 4;
constexpr std::size_t ChecksumSize = 2;
constexpr std::uint8_t FolderType = 0x1F;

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

}  // namespace

bool TCalculatorFile::Valid() const {
    return Kind == TKind::Variables &&
           std::all_of(Variables.begin(), Variables.end(),
                       [](const TCalculatorVariable& V) { return V.ChecksumMatches; });
}

TSendKind SendKindOf(std::string_view FileName) {
    const std::string Name = platform::AsciiLower(FileName);
    if (Name.ends_with(".89k")) return skApplication;
    if (Name.ends_with(".89u")) return skOperatingSystem;
    return skVariable;
}

TCalculatorFile ReadCalculatorFile(std::string_view Bytes) {
    if (Bytes.starts_with(FlashSignature)) {
        TCalculatorFile Flash;
        Flash.Kind = TCalculatorFile::TKind::Flash;
        return Flash;
    }
    if (Bytes.size() >= VariableSignature.size() && !Bytes.starts_with(VariableSignature))
        return Broken("it does not begin with the TI-89 signature \"**TI89**\"");
    if (Bytes.size() < EntryTableAt) return Broken("it ends inside its header (truncated?)");
    const std::size_t Count = LittleEndian(Bytes, EntryCountAt, 2);
    if (Count == 0) return Broken("its entry table is empty");
    const std::size_t TableEnd = EntryTableAt + Count * EntrySize;
    if (Bytes.size() < TableEnd + TableTrailerSize)
        return Broken("it ends inside its entry table (truncated?)");
    const std::size_t DeclaredSize = LittleEndian(Bytes, TableEnd, 4);
    if (DeclaredSize > Bytes.size()) {
        return Broken("it is shorter than its header says (" + std::to_string(Bytes.size()) +
                      " of " + std::to_string(DeclaredSize) + " bytes; truncated?)");
    }

    // A variable's data runs from its entry's offset to the next entry's, folder entries
    // included, or to the end of the file.
    const auto OffsetOf = [Bytes](std::size_t Entry) -> std::size_t {
        return LittleEndian(Bytes, EntryTableAt + Entry * EntrySize, 4);
    };
    TCalculatorFile File;
    File.Kind = TCalculatorFile::TKind::Variables;
    std::string Folder = NameAt(Bytes, DefaultFolderAt);
    for (std::size_t I = 0; I < Count; ++I) {
        const std::size_t At = EntryTableAt + I * EntrySize;
        const std::size_t Start = OffsetOf(I);
        std::string Name = NameAt(Bytes, At + 4);
        const auto Type = static_cast<std::uint8_t>(Bytes[At + 12]);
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
        const std::string_view Data =
            Bytes.substr(Start + DataLead, End - Start - DataLead - ChecksumSize);
        // Every variable's data begins with its own length: without a byte it is no variable.
        if (Data.empty()) return Broken("variable \"" + Name + "\" holds no data");
        std::uint32_t Sum = 0;
        for (const char Byte : Data)
            Sum += static_cast<std::uint8_t>(Byte);
        const bool ChecksumMatches =
            (Sum & 0xFFFF) == LittleEndian(Bytes, End - ChecksumSize, ChecksumSize);
        File.Variables.push_back({Folder, std::move(Name), Type,
                                  static_cast<std::uint32_t>(Data.size()), ChecksumMatches});
    }
    if (File.Variables.empty()) return Broken("its entry table holds folders but no variable");
    return File;
}

std::string VariableNameFault(std::string_view Name) {
    if (Name.empty()) return "it is empty";
    if (Name.size() > 8) return "it has more than 8 characters";
    if (Name[0] >= '0' && Name[0] <= '9') return "it begins with a digit";
    for (const char C : Name) {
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
