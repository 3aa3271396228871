// Registry export files in the "REGEDIT4" format, read and written.
#include "platform/RegistryDocument.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/AsciiText.h"
#include "platform/CaseFold.h"
#include "platform/Errors.h"
#include "platform/Utf8.h"

namespace marrowgate::platform {

namespace {

const char* const Header = "REGEDIT4";
/// The header of the registry editor's Unicode exports, which are UTF-16 text.
const char* const UnicodeHeader = "Windows Registry Editor Version 5.00";
const char* const LineEnd = "\r\n";

[[noreturn]] void Fail(std::size_t LineNumber, const std::string& Why) {
    throw ERegistryException("Registry file line " + std::to_string(LineNumber) + ": " + Why);
}

// Gives -1 for a character that is no hex digit, so callers test the sign before they use the
// number: 'b' gives 11, 'g' gives -1.
int HexDigit(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

/// The characters a text writes as escape sequences: every control character, DEL, the
/// backslash and the quotation mark. A table, as every character of every value passes it.
constexpr auto EscapedCharacters = [] {
    std::array<bool, 256> Table{};
    for (int C = 0; C < 0x20; ++C)
        Table[C] = true;
    Table[0x7f] = Table['\\'] = Table['"'] = true;
    return Table;
}();

/// Appends `S` in double quotation marks, escaped as registry files escape text. Written
/// through a pointer into room made beforehand, as every value passes here on every store.
void AppendQuoted(std::string& Out, std::string_view S) {
    constexpr std::size_t LongestEscape = 4;  // "\xNN"
    const std::size_t Start = Out.size();
    // Room for the worst case, every character a four-character escape, plus the two quotes. Three
    // characters reserve 14; a"b needs only 6, and the last resize cuts off the rest. Out must not
    // change size in between, as P points into it.
    Out.resize(Start + S.size() * LongestEscape + 2);
    char* P = Out.data() + Start;
    auto Put = [&P](const char* Text, std::size_t Size) { P = std::copy_n(Text, Size, P); };
    *P++ = '"';
    for (const char Character : S) {
        // Made unsigned before it indexes the table: where char is signed, byte 0xE9 would
        // otherwise index it at -23.
        const unsigned char C = static_cast<unsigned char>(Character);
        if (!EscapedCharacters[C]) {
            *P++ = Character;
            continue;
        }
        switch (C) {
            case '\\':
                Put("\\\\", 2);
                break;
            case '"':
                Put("\\\"", 2);
                break;
            case '\n':
                Put("\\n", 2);
                break;
            case '\r':
                Put("\\r", 2);
                break;
            case '\t':
                Put("\\t", 2);
                break;
            default: {
                const char Hex[] = "0123456789abcdef";
                // Two digits even for small numbers, so byte 1 becomes \x01. ParseQuoted takes at
                // most two, so a digit that follows in the text is not drawn into the escape.
                const char Escape[] = {'\\', 'x', Hex[C >> 4], Hex[C & 15]};
                Put(Escape, LongestEscape);
            }
        }
    }
    *P++ = '"';
    Out.resize(static_cast<std::size_t>(P - Out.data()));
}

// Tells Serialize whether a string can stand in quotes. Tab and line ends count too, while bytes
// from 0x80 up do not, so UTF-8 text stays readable.
bool HasControlCharacters(std::string_view S) {
    return std::any_of(S.begin(), S.end(), [](char C) {
        const auto Byte = static_cast<unsigned char>(C);
        return Byte < 0x20 || Byte == 0x7f;
    });
}

/// The text of an export file as 8-bit text: the registry editor's Unicode exports (UTF-16,
/// little-endian, with a byte-order mark) in UTF-8, and without a UTF-8 byte-order mark.
std::string ExportText(const std::string& Text) {
    if (Text.rfind("\xEF\xBB\xBF", 0) == 0) return Text.substr(3);
    if (Text.rfind("\xFF\xFE", 0) != 0) return Text;
    std::string Out;
    Out.reserve(Text.size() / 2);
    // Starts after the byte-order mark and takes two bytes at a time, the low one first; an odd
    // byte at the end is left out.
    for (std::size_t I = 2; I + 1 < Text.size(); I += 2) {
        char32_t Unit = static_cast<unsigned char>(Text[I]) |
                        static_cast<char32_t>(static_cast<unsigned char>(Text[I + 1])) << 8;
        if (Unit >= 0xD800 && Unit < 0xDC00 && I + 3 < Text.size()) {
            const char32_t Low = static_cast<unsigned char>(Text[I + 2]) |
                                 static_cast<char32_t>(static_cast<unsigned char>(Text[I + 3]))
                                     << 8;
            // Only a high and a low surrogate together make one character. A high one without its
            // partner is passed on as it is, and the unit after it is read in its own turn.
            if (Low >= 0xDC00 && Low < 0xE000) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                Unit = 0x10000 + ((Unit - 0xD800) << 10) + (Low - 0xDC00);
                I += 2;
            }
        }
        AppendUtf8(Out, Unit);
    }
    return Out;
}

/// A value's name as it stands before "=": quoted, or "@" for the key's default value.
void AppendQuotedOrDefault(std::string& Out, std::string_view Name) {
    if (Name.empty()) {
        Out += '@';
    } else {
        AppendQuoted(Out, Name);
    }
}

std::string HexBytes(std::string_view Data) {
    std::string Out;
    // Three characters a byte, two digits and a comma: "AB" becomes 41,42.
    Out.reserve(Data.size() * 3);
    for (std::size_t I = 0; I < Data.size(); ++I) {
        char Buffer[4];
        std::snprintf(Buffer, sizeof Buffer, "%02x", static_cast<unsigned char>(Data[I]));
        if (I > 0) Out += ',';
        Out += Buffer;
    }
    return Out;
}

/// Reads the lines of a file one by one, ended by CR LF, LF or CR alone, without the blanks at
/// either end of a line.
class TLineReader {
  public:
    // Keeps a reference, not a copy, so the text must outlive the reader; Parse holds the decoded
    // text in a local variable for that.
    explicit TLineReader(const std::string& Text) : Text_(Text) {}

    bool Next(std::string& Line) {
        if (Pos_ >= Text_.size()) return false;
        std::size_t End = Text_.find_first_of("\r\n", Pos_);
        if (End == std::string::npos) End = Text_.size();
        std::size_t First = Pos_, Last = End;
        while (First < Last && (Text_[First] == ' ' || Text_[First] == '\t'))
            ++First;
        while (Last > First && (Text_[Last - 1] == ' ' || Text_[Last - 1] == '\t'))
            --Last;
        Line.assign(Text_, First, Last - First);
        // CR LF is stepped over as one line end, or every such line would be followed by an empty
        // one and Number_ would count double. After a last line without an end, Pos_ lands one
        // past the size, which the test at the top also takes as the end.
        Pos_ = End + (Text_.compare(End, 2, "\r\n") == 0 ? 2 : 1);
        ++Number_;
        return true;
    }
    std::size_t Number() const { return Number_; }

  private:
    const std::string& Text_;
    std::size_t Pos_ = 0;
    std::size_t Number_ = 0;
};

/// Parses a quoted string starting at `Pos` (on the opening quote) and leaves `Pos` after the
/// closing quote.
std::string ParseQuoted(const std::string& Line, std::size_t& Pos, std::size_t LineNumber) {
    std::string Out;
    ++Pos;
    while (Pos < Line.size() && Line[Pos] != '"') {
        char C = Line[Pos++];
        if (C != '\\') {
            Out += C;
            continue;
        }
        if (Pos >= Line.size()) Fail(LineNumber, "unfinished escape");
        char E = Line[Pos++];
        switch (E) {
            case '\\':
                Out += '\\';
                break;
            case '"':
                Out += '"';
                break;
            case 'n':
                Out += '\n';
                break;
            case 'r':
                Out += '\r';
                break;
            case 't':
                Out += '\t';
                break;
            case 'a':
                Out += '\a';
                break;
            case 'b':
                Out += '\b';
                break;
            case 'f':
                Out += '\f';
                break;
            case 'v':
                Out += '\v';
                break;
            case 'e':
                Out += '\x1b';
                break;
            case '0':
                Out += '\0';
                break;
            case 'x': {
                int Value = 0, Digits = 0;
                // Takes one or two digits and leaves a third as text: \x41B gives "A" and then
                // "B".
                while (Digits < 2 && Pos < Line.size() && HexDigit(Line[Pos]) >= 0) {
                    Value = Value * 16 + HexDigit(Line[Pos++]);
                    ++Digits;
                }
                if (Digits == 0) Fail(LineNumber, "bad \\x escape");
                Out += static_cast<char>(Value);
                break;
            }
            default:
                Fail(LineNumber, "unknown escape");
        }
    }
    // The loop also stops at the end of the line, so a missing closing quote shows here; a quoted
    // string cannot run over several lines.
    if (Pos >= Line.size()) Fail(LineNumber, "unfinished string");
    ++Pos;
    return Out;
}

/// The number that the hex digits of `Digits` write; fails on anything else.
std::uint32_t ParseHexNumber(std::string_view Digits, std::size_t LineNumber, const char* What) {
    // Eight hex digits fill 32 bits exactly, so with this limit the sum below cannot overflow.
    if (Digits.empty() || Digits.size() > 8) Fail(LineNumber, What);
    std::uint32_t Number = 0;
    for (char C : Digits) {
        if (HexDigit(C) < 0) Fail(LineNumber, What);
        Number = Number * 16 + static_cast<std::uint32_t>(HexDigit(C));
    }
    return Number;
}

// Reads two-digit bytes until a line that does not end in a backslash, taking the further lines
// from `Lines`, so that Parse does not see them again. "01,02,\" followed by "03" gives three
// bytes; empty data gives none.
std::string ParseHexList(std::string Data, TLineReader& Lines, std::size_t LineNumber) {
    std::string Bytes;
    for (;;) {
        bool Continued = !Data.empty() && Data.back() == '\\';
        if (Continued) Data.pop_back();
        std::size_t I = 0;
        while (I < Data.size()) {
            while (I < Data.size() && (Data[I] == ' ' || Data[I] == '\t' || Data[I] == ','))
                ++I;
            if (I >= Data.size()) break;
            // A byte needs both its digits: "1,02" is refused, not read as 01,02.
            if (I + 1 >= Data.size() || HexDigit(Data[I]) < 0 || HexDigit(Data[I + 1]) < 0) {
                Fail(LineNumber, "bad hex data");
            }
            Bytes += static_cast<char>(HexDigit(Data[I]) * 16 + HexDigit(Data[I + 1]));
            I += 2;
            // Bytes must be set apart, so "0102" fails after its first byte.
            if (I < Data.size() && Data[I] != ',' && Data[I] != ' ')
                Fail(LineNumber, "bad hex data");
        }
        if (!Continued) return Bytes;
        if (!Lines.Next(Data)) Fail(LineNumber, "hex data continues past the end");
    }
}

// `Line` must be the line `Lines` read last, beginning with a quote or "@", as Parse has checked.
// Hex data may move `Lines` further on.
TRegistryValue ParseValueLine(const std::string& Line, TLineReader& Lines) {
    // Taken before any continuation line is read, so that errors name the line on which the value
    // begins.
    const std::size_t LineNumber = Lines.Number();
    TRegistryValue Value;
    std::size_t Pos = 0;
    if (Line[0] == '@') {
        Pos = 1;
    } else {
        Value.Name = ParseQuoted(Line, Pos, LineNumber);
    }
    auto SkipBlanks = [&] {
        while (Pos < Line.size() && (Line[Pos] == ' ' || Line[Pos] == '\t'))
            ++Pos;
    };
    SkipBlanks();
    if (Pos >= Line.size() || Line[Pos] != '=') Fail(LineNumber, "expected '='");
    ++Pos;
    SkipBlanks();
    // Type, below, is this text up to and including its first colon: "hex(2):61,00" gives
    // "hex(2):". Without a colon, npos + 1 wraps to 0 and Type is empty, so unquoted data ends in
    // the last branch.
    const std::string Data = Line.substr(Pos);
    // Type names in any case, as a hand edit may leave them.
    const std::string Type = AsciiLower(Data.substr(0, Data.find(':') + 1));
    if (!Data.empty() && Data[0] == '"') {
        std::size_t DataPos = 0;
        Value.Type = rtString;
        Value.Data = ParseQuoted(Data, DataPos, LineNumber);
        // ParseQuoted stops after the closing quote, so anything beyond it, a comment too, makes
        // the line unreadable.
        if (DataPos != Data.size()) Fail(LineNumber, "text after a string");
    } else if (Type == "dword:") {
        // Six characters of "dword:" and exactly eight digits; a shorter number is refused, not
        // padded.
        if (Data.size() != 14) Fail(LineNumber, "bad dword");
        const std::uint32_t Number =
            ParseHexNumber(std::string_view(Data).substr(6), LineNumber, "bad dword");
        Value.Type = rtDword;
        // Stored with the lowest byte first: dword:00000102 becomes the bytes 02 01 00 00.
        for (int I = 0; I < 4; ++I)
            Value.Data += static_cast<char>((Number >> (8 * I)) & 0xff);
    } else if (Type == "hex:") {
        Value.Type = rtBinary;
        Value.Data = ParseHexList(Data.substr(4), Lines, LineNumber);
    } else if (Type.rfind("hex(", 0) == 0 && Type.size() > 6 && Type.ends_with("):")) {
        // "hex(" and "):" take six characters, the rest is the type number, itself in hex:
        // "hex(10):" means type 16.
        Value.Type = ParseHexNumber(std::string_view(Type).substr(4, Type.size() - 6), LineNumber,
                                    "bad type");
        Value.Data = ParseHexList(Data.substr(Type.size()), Lines, LineNumber);
        // A string's data ends with its NUL, which the document does not keep.
        if (Value.Type == rtString && !Value.Data.empty() && Value.Data.back() == '\0') {
            // Only one NUL goes: a text that itself ends in NUL is written with a second one and
            // so keeps its own.
            Value.Data.pop_back();
        }
    } else {
        Fail(LineNumber, "unknown value format");
    }
    return Value;
}

/// `S` case-folded into a buffer that is reused, so that looking a name up allocates nothing.
/// Names compare as the registry compares them: without regard to case, for every letter.
const std::string& LowerCased(std::string_view S) {
    // The next call on the same thread overwrites the result, so it serves for one lookup at once;
    // names to be kept are folded into strings of their own.
    thread_local std::string Buffer;
    FoldCase(S, Buffer);
    return Buffer;
}

}  // namespace

// Tries the place after the last hit before it asks the index. With A, B and C read in order, A at
// 0 sets Next_ to 1 and B is found by one comparison. A miss puts Next_ past the end, so the
// following lookup uses the index unless values have been added meanwhile.
std::size_t TRegistryKeyData::PositionOf(std::string_view Name) const {
    std::size_t Position = Values_.size();
    if (Next_ < Values_.size() && SameFoldedName(Values_[Next_].Name, Name)) {
        Position = Next_;
    } else if (auto It = Index_.find(LowerCased(Name)); It != Index_.end()) {
        Position = It->second;
    }
    // Written even in a lookup through the const Find, so threads sharing a key need a lock for
    // reading too.
    Next_ = Position + 1;
    return Position;
}

// The pointer holds only until Set adds a value, as the vector may then move its elements.
const TRegistryValue* TRegistryKeyData::Find(std::string_view Name) const {
    const std::size_t Position = PositionOf(Name);
    return Position < Values_.size() ? &Values_[Position] : nullptr;
}

void TRegistryKeyData::Set(std::string_view Name, std::uint32_t Type, std::string_view Data) {
    if (const std::size_t Position = PositionOf(Name); Position < Values_.size()) {
        TRegistryValue& Old = Values_[Position];
        Old.Type = Type;
        Old.Data.assign(Data);  // in the old text's room where it fits
        Old.Unsaved = true;
        return;
    }
    // The size before push_back is the position the new value is about to take.
    Index_.emplace(FoldCase(Name), Values_.size());
    Values_.push_back(
        {std::pmr::string(Name, &Texts_), Type, std::pmr::string(Data, &Texts_), true});
}

const TRegistryKeyData* TRegistryDocument::FindKey(const std::string& Path) const {
    auto It = Index_.find(LowerCased(Path));
    return It == Index_.end() ? nullptr : &Keys_[It->second];
}

TRegistryKeyData* TRegistryDocument::FindKey(const std::string& Path) {
    auto It = Index_.find(LowerCased(Path));
    return It == Index_.end() ? nullptr : &Keys_[It->second];
}

bool TRegistryDocument::KeyExists(const std::string& Path) const {
    if (FindKey(Path) != nullptr) return true;
    // The closing backslash keeps "\Soft" from matching "\Software". A missing key costs a walk
    // over the whole index, since a hash map cannot search by prefix.
    const std::string Prefix = FoldCase(Path) + "\\";
    for (const auto& Entry : Index_) {
        if (Entry.first.rfind(Prefix, 0) == 0) return true;
    }
    return false;
}

TRegistryKeyData& TRegistryDocument::AddKey(const std::string& Path) {
    // An existing entry is left alone, so a key asked for in another case keeps its first
    // spelling. For a new one, Keys_.size() is read before the key is appended and is thus its
    // position.
    auto [It, Added] = Index_.try_emplace(FoldCase(Path), Keys_.size());
    if (Added) Keys_.emplace_back(Path);
    return Keys_[It->second];
}

void TRegistryDocument::MarkSaved() {
    for (TRegistryKeyData& Key : Keys_) {
        Key.Unsaved_ = false;
        for (TRegistryValue& Value : Key.Values_)
            Value.Unsaved = false;
    }
}

void TRegistryDocument::Apply(const TRegistryDocument& Changes) {
    for (const TRegistryKeyData& Key : Changes.Keys_) {
        const bool ValuesChanged = std::any_of(Key.Values().begin(), Key.Values().end(),
                                               [](const TRegistryValue& V) { return V.Unsaved; });
        // Either is reason enough: a new key may have no values and must still be added, and a key
        // saved long ago may hold a new value.
        if (!Key.Unsaved() && !ValuesChanged) continue;
        TRegistryKeyData& Here = AddKey(Key.Path());
        for (const TRegistryValue& Value : Key.Values()) {
            // Saved values are passed over, so whatever this document holds under those names
            // stays. Set marks the copied ones unsaved here as well.
            if (Value.Unsaved) Here.Set(Value.Name, Value.Type, Value.Data);
        }
    }
}

TRegistryDocument TRegistryDocument::Parse(const std::string& Text, std::size_t* UnreadableLines) {
    TRegistryDocument Document;
    std::size_t Unreadable = 0;
    const std::string Decoded = ExportText(Text);
    TLineReader Lines(Decoded);
    std::string Line;
    while (Lines.Next(Line) && Line.empty()) {
    }
    if (Line != Header && Line != UnicodeHeader) {
        // Not an export file at all: nothing in it can be read.
        if (UnreadableLines != nullptr) *UnreadableLines = std::max<std::size_t>(Lines.Number(), 1);
        return Document;
    }
    TRegistryKeyData* Current = nullptr;
    while (Lines.Next(Line)) {
        if (Line.empty() || Line[0] == ';') continue;
        try {
            if (Line[0] == '[') {
                if (Line.size() < 3 || Line.back() != ']' || Line[1] == '-') {
                    Fail(Lines.Number(), "bad key line");
                }
                Current = &Document.AddKey(Line.substr(1, Line.size() - 2));
            } else if (Line[0] == '"' || Line[0] == '@') {
                if (Current == nullptr) Fail(Lines.Number(), "value outside a key");
                // The value is parsed whole before Set is called, so a line that fails halfway
                // leaves the key as it was.
                const TRegistryValue Value = ParseValueLine(Line, Lines);
                Current->Set(Value.Name, Value.Type, Value.Data);
            } else {
                Fail(Lines.Number(), "unknown line");
            }
        } catch (const ERegistryException&) {
            ++Unreadable;  // skipped: the rest of the file still counts
        }
    }
    if (UnreadableLines != nullptr) *UnreadableLines = Unreadable;
    // AddKey and Set marked everything unsaved; without this, Apply would take all that was just
    // read for changes.
    Document.MarkSaved();
    return Document;
}

std::string TRegistryDocument::Serialize() const {
    std::string Text;
    Serialize([&Text](std::string_view Piece) { Text += Piece; });
    return Text;
}

void TRegistryDocument::Serialize(const std::function<void(std::string_view)>& Sink) const {
    // The size is checked after each value, so a piece can run over it by one value; the double
    // room reserved takes that in without growing unless the value is very long.
    constexpr std::size_t PieceSize = 64 * 1024;
    std::string Out = Header;
    Out += LineEnd;
    Out.reserve(PieceSize * 2);
    auto AppendValue = [&Out](const TRegistryValue& Value) {
        AppendQuotedOrDefault(Out, Value.Name);
        Out += '=';
        if (Value.Type == rtString && !HasControlCharacters(Value.Data)) {
            AppendQuoted(Out, Value.Data);
        } else if (Value.Type == rtString) {
            // The registry editor has no escape for these in a string: as bytes, NUL ended.
            Out += "hex(1):" + HexBytes(std::string(Value.Data) + '\0');
        } else if (Value.Type == rtDword && Value.Data.size() == 4) {
            // Goes from the last byte to the first, the reverse of the parser: 02 01 00 00 gives
            // 0x00000102.
            std::uint32_t Number = 0;
            for (int I = 3; I >= 0; --I) {
                Number = Number * 256 + static_cast<unsigned char>(Value.Data[I]);
            }
            char Buffer[16];
            std::snprintf(Buffer, sizeof Buffer, "dword:%08x", Number);
            Out += Buffer;
        } else if (Value.Type == rtBinary) {
            Out += "hex:" + HexBytes(Value.Data);
        } else {
            // The longest form, "hex(ffffffff):", takes 14 characters and its NUL. A dword that is
            // not four bytes long also comes here, as hex(4), and keeps its bytes.
            char Buffer[16];
            std::snprintf(Buffer, sizeof Buffer, "hex(%x):", Value.Type);
            Out += Buffer + HexBytes(Value.Data);
        }
        Out += LineEnd;
    };
    for (const TRegistryKeyData& Key : Keys_) {
        Out += std::string(LineEnd) + "[" + Key.Path() + "]" + LineEnd;
        const std::vector<TRegistryValue>& Values = Key.Values();
        for (std::size_t I = 0; I < Values.size(); ++I) {
            AppendValue(Values[I]);
            if (Out.size() >= PieceSize) {
                // The piece is a view of Out, which is emptied and filled again, so the sink must
                // be done with it when it returns.
                Sink(Out);
                Out.clear();
            }
        }
    }
    Out += LineEnd;
    // Hands over what is left; a document without keys reaches the sink only here, as the header
    // and a blank line.
    Sink(Out);
}

}  // namespace marrowgate::platform
