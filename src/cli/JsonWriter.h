// JSON written as it goes, for the command line's answers to scripts.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace marrowgate {

/// Writes JSON as it goes, laid out with two spaces a level, "key": value, and empty
/// containers as [] and {}, so that no document need be built in memory first. Text that is not
/// UTF-8 is written with U+FFFD in place of each malformed sequence: a file name need not be UTF-8,
/// and a stray byte must not spoil the answer. The caller opens and closes containers in pairs and
/// gives a key before each member of an object.
class TJsonWriter {
  public:
    explicit TJsonWriter(std::ostream& Out) : Out_(Out) {}
    /// Writes what is still buffered; the root value ends with a line end.
    ~TJsonWriter();
    TJsonWriter(const TJsonWriter&) = delete;
    TJsonWriter& operator=(const TJsonWriter&) = delete;

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    /// The key of the next member of the object that is open.
    void Key(std::string_view Name);

    void String(std::string_view Text);
    void Bool(bool Value);
    void Integer(std::int64_t Value);
    void Unsigned(std::uint64_t Value);
    void Double(double Value);

    /// A whole array of strings.
    void Strings(const std::vector<std::string>& Texts);

    /// Key and value in one.
    template <typename TValue>
    void Field(std::string_view Name, const TValue& Value);

  private:
    void BeforeValue();
    void Open(char Bracket);
    void Close(char Bracket);
    void Indent();
    void Put(std::string_view Text);
    void Flush();

    std::ostream& Out_;
    std::string Buffer_;
    /// How many members each open container has so far.
    std::vector<std::size_t> Members_;
    bool AfterKey_ = false;
};

/// `Text` as a JSON string, quotes included, as TJsonWriter writes it.
std::string JsonString(std::string_view Text);

/// `Value` as a JSON number: the shortest digits that read back as it, laid out as JSON
/// libraries commonly lay them out ("0.0", "46370.75", "0.001", "1e+20", "1.5e-05"); "null"
/// for what JSON has no number for.
std::string JsonNumber(double Value);

template <typename TValue>
void TJsonWriter::Field(std::string_view Name, const TValue& Value) {
    Key(Name);
    if constexpr (std::is_same_v<TValue, bool>) {
        Bool(Value);
    } else if constexpr (std::is_floating_point_v<TValue>) {
        Double(Value);
    } else if constexpr (std::is_integral_v<TValue> && std::is_signed_v<TValue>) {
        Integer(Value);
    } else if constexpr (std::is_integral_v<TValue>) {
        Unsigned(Value);
    } else if constexpr (std::is_same_v<TValue, std::vector<std::string>>) {
        Strings(Value);
    } else {
        String(Value);
    }
}

}  // namespace marrowgate
