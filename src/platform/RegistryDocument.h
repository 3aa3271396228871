// Registry export files in the "REGEDIT4" format, read and written.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace marrowgate::platform {

/// Registry value types, with the numbers Windows gives them.
enum : std::uint32_t {
    rtNone = 0,
    rtString = 1,
    rtExpandString = 2,
    rtBinary = 3,
    rtDword = 4,
};

struct TRegistryValue {
    std::pmr::string Name;  ///< empty for a key's default value ("@")
    std::uint32_t Type = rtString;
    /// rtString: the text without its closing NUL; every other type: the raw bytes.
    std::pmr::string Data;
    /// Set since the document was last marked saved.
    bool Unsaved = false;
};

/// One key and its values, in file order. Lookups ignore case.
class TRegistryKeyData {
  public:
    explicit TRegistryKeyData(std::string Path) : Path_(std::move(Path)) {}
    TRegistryKeyData(const TRegistryKeyData&) = delete;
    TRegistryKeyData& operator=(const TRegistryKeyData&) = delete;

    /// Full path as written in the file, hive included ("HKEY_CURRENT_USER\Software\...").
    const std::string& Path() const { return Path_; }
    const std::vector<TRegistryValue>& Values() const { return Values_; }

    /// Null when there is no value of that name.
    const TRegistryValue* Find(std::string_view Name) const;
    /// Adds the value, or replaces the one of the same name in place (its spelling is kept),
    /// and marks it unsaved.
    void Set(std::string_view Name, std::uint32_t Type, std::string_view Data);
    /// Made since the document was last marked saved.
    bool Unsaved() const { return Unsaved_; }

  private:
    /// Position of `Name`, or Values_.size() when there is none.
    std::size_t PositionOf(std::string_view Name) const;

    friend class TRegistryDocument;

    std::string Path_;
    bool Unsaved_ = true;
    /// The values' names and texts, side by side in the order they were added, wherever the
    /// rest of the heap is: storing and reading walk them in that order. A replaced text that
    /// no longer fits leaves its old room unused until the document is dropped.
    std::pmr::monotonic_buffer_resource Texts_;
    std::vector<TRegistryValue> Values_;
    /// Where the last lookup ended: the program reads and writes its values in the order they
    /// stand, so the next name is most often found right after the last, without hashing.
    mutable std::size_t Next_ = 0;
    std::unordered_map<std::string, std::size_t> Index_;  // lower-cased name -> position
};

/// The keys of a registry export file in the "REGEDIT4" format, in file order.
class TRegistryDocument {
  public:
    /// Parses the text of a registry export file: REGEDIT4, or the registry editor's Unicode
    /// export, with what a hand edit leaves (a byte-order mark, CR LF, LF or CR line ends, blank
    /// lines, blanks around "=" and at the ends of lines, type names in any case, comments).
    /// Lines that still cannot be read are skipped and counted in `UnreadableLines`; a text
    /// that is no export file at all gives an empty document and counts at least one.
    static TRegistryDocument Parse(const std::string& Text, std::size_t* UnreadableLines = nullptr);
    /// The REGEDIT4 text of the document as the registry editor exports it (CR LF line ends, a
    /// blank line before each key); parsing it gives the same keys and values.
    std::string Serialize() const;
    /// The same text handed to `Sink` in pieces of some kilobytes, in order, so that writing a
    /// large document out needs no copy of all of it.
    void Serialize(const std::function<void(std::string_view)>& Sink) const;

    /// Null when the key is not in the document. `Path` is a full path, hive included. A key
    /// stays where it is while the document lives, whatever keys are added.
    const TRegistryKeyData* FindKey(const std::string& Path) const;
    TRegistryKeyData* FindKey(const std::string& Path);
    /// True when the key or one of its subkeys is in the document.
    bool KeyExists(const std::string& Path) const;
    /// The key, appended when it is missing.
    TRegistryKeyData& AddKey(const std::string& Path);

    /// Marks every key and value saved: what is set from now on is unsaved.
    void MarkSaved();
    /// Sets, in this document, every key and value that is unsaved in `Changes`.
    void Apply(const TRegistryDocument& Changes);

  private:
    std::deque<TRegistryKeyData> Keys_;  // a deque: adding a key moves none of the others
    std::unordered_map<std::string, std::size_t> Index_;  // lower-cased path -> position
};

}  // namespace marrowgate::platform
