// JSON written as it goes, for the command line's answers to scripts.
#include "cli/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/Utf8.h"

namespace marrowgate {

namespace {

constexpr std::size_t BufferSize = 64 * 1024;
constexpr std::string_view Replacement = "\xEF\xBF\xBD";

void AppendEscaped(std::string& Out, std::string_view Text) {
    static const char Hex[] = "0123456789abcdef";
    Out += '"';
    for (std::size_t Pos = 0; Pos < Text.size();) {
        const auto Byte = static_cast<unsigned char>(Text[Pos]);
        if (Byte >= 0x80) {
            const platform::TUtf8Sequence Sequence = platform::Utf8SequenceAt(Text, Pos);
            if (Sequence.Valid) {
                Out.append(Text, Pos, Sequence.Length);
            } else {
                Out += Replacement;
            }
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

std::string JsonNumber(double Value) {
    if (!std::isfinite(Value)) return "null";
    // The shortest digits that read back as the value, and where the decimal point goes.
    char Shortest[32];
    const char* End =
        std::to_chars(Shortest, Shortest + sizeof Shortest, Value, std::chars_format::scientific)
            .ptr;
    std::string_view Text(Shortest, static_cast<std::size_t>(End - Shortest));
    std::string Number;
    if (Text.front() == '-') {
        Number = "-";
        Text.remove_prefix(1);
    }
    const std::size_t Mark = Text.find('e');
    std::string Digits(Text.substr(0, Mark));
    Digits.erase(std::remove(Digits.begin(), Digits.end(), '.'), Digits.end());
    int Exponent = 0;
    std::from_chars(Text.data() + Mark + 1 + (Text[Mark + 1] == '+'), Text.data() + Text.size(),
                    Exponent);
    const int K = static_cast<int>(Digits.size());
    const int N = Exponent + 1;  // the point stands after N digits
    if (K <= N && N <= 15) {
        Number += Digits + std::string(static_cast<std::size_t>(N - K), '0') + ".0";
    } else if (0 < N && N <= 15) {
        Number += Digits.substr(0, N) + "." + Digits.substr(N);
    } else if (-4 < N && N <= 0) {
        Number += "0." + std::string(static_cast<std::size_t>(-N), '0') + Digits;
    } else {
        Number += Digits.substr(0, 1);
        if (K > 1) Number += "." + Digits.substr(1);
        const int Shown = N - 1;
        Number += Shown < 0 ? "e-" : "e+";
        const std::string Power = std::to_string(Shown < 0 ? -Shown : Shown);
        Number += (Power.size() < 2 ? "0" : "") + Power;
    }
    return Number;
}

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

void TJsonWriter::Double(double Value) {
    BeforeValue();
    Put(JsonNumber(Value));
}

void TJsonWriter::Strings(const std::vector<std::string>& Texts) {
    BeginArray();
    for (const std::string& Text : Texts)
        String(Text);
    EndArray();
}

}  // namespace marrowgate
