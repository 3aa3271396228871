/*
 * Turns calls for keys, values and brackets into indented JSON text, gathered in a buffer and
 * handed to the stream in large pieces. A key, or a value that has no key, first passes through
 * BeforeValue, which writes the comma, line end and indentation from the member count of the
 * innermost open container. Values and closing brackets flush the buffer once it is full, and the
 * destructor writes the rest, so the stream holds the whole document only after the writer is
 * gone.
 */
#include "cli/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace marrowgate {

namespace {

constexpr std::size_t BufferSize = 64 * 1024;
constexpr std::string_view Replacement = "\xEF\xBF\xBD";

/// How many bytes of the UTF-8 sequence at `Text[Pos]` are well formed, and whether they make
/// a whole character: the longest well-formed start of a sequence is what one U+FFFD replaces,
/// and the byte that broke it is read again as the start of the next.
struct TSequence {
    std::size_t Length;
    bool Whole;
};

// `Pos` must lie inside `Text`. The bytes E2 82 41 give {2, false}: 82 may follow E2 but 41 may
// not, so the first two become one U+FFFD and 41 is read again as "A".
TSequence SequenceAt(std::string_view Text, std::size_t Pos) {
    const auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[Pos + I]); };
    const unsigned char Lead = Byte(0);
    std::size_t Needed = 0;
    unsigned char Low = 0x80, High = 0xBF;  // what the second byte may be
    if (Lead < 0x80) return {1, true};
    // C0 and C1 are left out because they could only begin overlong forms of ASCII characters.
    if (Lead >= 0xC2 && Lead <= 0xDF) {
        Needed = 1;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
        Needed = 2;
        // The narrower ranges for the second byte keep out overlong forms after E0 and the
        // surrogates U+D800 to U+DFFF after ED.
        if (Lead == 0xE0) Low = 0xA0;
        if (Lead == 0xED) High = 0x9F;
    } else if (Lead >= 0xF0 && Lead <= 0xF4) {
        Needed = 3;
        // Here they keep out overlong forms after F0 and, after F4, values above U+10FFFF.
        if (Lead == 0xF0) Low = 0x90;
        if (Lead == 0xF4) High = 0x8F;
    } else {
        return {1, false};  // no character begins so
    }
    for (std::size_t I = 1; I <= Needed; ++I) {
        if (Pos + I >= Text.size()) return {I, false};
        const unsigned char Next = Byte(I);
        const bool Fits = I == 1 ? Next >= Low && Next <= High : Next >= 0x80 && Next <= 0xBF;
        if (!Fits) return {I, false};
    }
    return {Needed + 1, true};
}

void AppendEscaped(std::string& Out, std::string_view Text) {
    static const char Hex[] = "0123456789abcdef";
    Out += '"';
    for (std::size_t Pos = 0; Pos < Text.size();) {
        const auto Byte = static_cast<unsigned char>(Text[Pos]);
        if (Byte >= 0x80) {
            const TSequence Sequence = SequenceAt(Text, Pos);
            if (Sequence.Whole) {
                Out.append(Text, Pos, Sequence.Length);
            } else {
                Out += Replacement;
            }
            // Length is at least 1 even for a malformed sequence, so the loop moves on.
            Pos += Sequence.Length;
            continue;
        }
        switch (Byte) {
            case '"':
                Out += "\\\"";
                break;
            case '\\':
                Out += "\\\\";
                break;
            case '\b':
                Out += "\\b";
                break;
            case '\f':
                Out += "\\f";
                break;
            case '\n':
                Out += "\\n";
                break;
            case '\r':
                Out += "\\r";
                break;
            case '\t':
                Out += "\\t";
                break;
            default:
                if (Byte < 0x20) {
                    Out += {'\\', 'u', '0', '0', Hex[Byte >> 4], Hex[Byte & 15]};
                } else {
                    Out += static_cast<char>(Byte);
                }
        }
        ++Pos;
    }
    Out += '"';
}

}  // namespace

std::string JsonString(std::string_view Text) {
    std::string Quoted;
    AppendEscaped(Quoted, Text);
    return Quoted;
}

TJsonWriter::~TJsonWriter() {
    Buffer_ += '\n';
    Flush();
}

void TJsonWriter::Indent() {
    Buffer_.append(2 * Members_.size(), ' ');
}

// The size is checked after appending, so the buffer may grow past BufferSize by the length of the
// last text.
void TJsonWriter::Put(std::string_view Text) {
    Buffer_ += Text;
    if (Buffer_.size() >= BufferSize) Flush();
}

void TJsonWriter::Flush() {
    Out_.write(Buffer_.data(), static_cast<std::streamsize>(Buffer_.size()));
    Buffer_.clear();
}

void TJsonWriter::BeforeValue() {
    // A value after its key stays on the key's line; Key has already counted the member and
    // written its separator.
    if (AfterKey_) {
        AfterKey_ = false;
        return;
    }
    if (Members_.empty()) return;  // the root
    // The count is tested before it is raised: the first member gets a line end alone, later ones
    // a comma too.
    Buffer_ += Members_.back()++ == 0 ? "\n" : ",\n";
    Indent();
}

void TJsonWriter::Key(std::string_view Name) {
    BeforeValue();
    AppendEscaped(Buffer_, Name);
    Buffer_ += ": ";
    AfterKey_ = true;
}

void TJsonWriter::Open(char Bracket) {
    // Must run before the push, so that the new container is counted and indented as a member of
    // its parent.
    BeforeValue();
    Buffer_ += Bracket;
    Members_.push_back(0);
}

void TJsonWriter::Close(char Bracket) {
    // Needs a matching Open, as back() on an empty vector is undefined.
    const std::size_t Members = Members_.back();
    // Popped before Indent, which puts the bracket at the level of the line that opened the
    // container.
    Members_.pop_back();
    if (Members > 0) {
        Buffer_ += '\n';
        Indent();
    }
    Put(std::string_view(&Bracket, 1));
}

void TJsonWriter::String(std::string_view Text) {
    BeforeValue();
    AppendEscaped(Buffer_, Text);
    if (Buffer_.size() >= BufferSize) Flush();
}

void TJsonWriter::Bool(bool Value) {
    BeforeValue();
    Put(Value ? "true" : "false");
}

void TJsonWriter::Integer(std::int64_t Value) {
    BeforeValue();
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room.
    char Digits[24];
    Put(std::string_view(Digits,
                         std::to_chars(Digits, Digits + sizeof Digits, Value).ptr - Digits));
}

void TJsonWriter::Unsigned(std::uint64_t Value) {
    BeforeValue();
    char Digits[24];
    Put(std::string_view(Digits,
                         std::to_chars(Digits, Digits + sizeof Digits, Value).ptr - Digits));
}

// NaN and the infinities, which JSON cannot express, come out of the library as null.
void TJsonWriter::Double(double Value) {
    BeforeValue();
    // The shortest digits that read back as the value, in the library's layout ("0.0", "1e+20").
    Put(nlohmann::json(Value).dump());
}

void TJsonWriter::Strings(const std::vector<std::string>& Texts) {
    BeginArray();
    for (const std::string& Text : Texts)
        String(Text);
    EndArray();
}

}  // namespace marrowgate
