// Reading a calculator file: what it holds, and whether the calculator takes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace marrowgate {

/// What the link program makes of a calculator file, by its extension as it decides it.
enum TSendKind {
    skVariable,
    skApplication,      ///< a Flash application (".89k", ".9xk", ".v2k"): in a run of its own
    skOperatingSystem,  ///< an operating system (".89u", ".9xu", ".v2u"): never sent
};
TSendKind SendKindOf(std::string_view FileName);

/// The most a TI-89 holds (a Titanium's whole Flash memory): no calculator file is larger.
inline constexpr std::uint64_t CalculatorMemoryBytes = 4 * 1024 * 1024;

/// A variable's attribute in its file's entry, which the link program sends it with.
enum TVariableAttribute : std::uint8_t {
    vaNone = 0,
    vaLocked = 1,
    vaArchived = 3,
};

/// A variable held by a variable file.
struct TCalculatorVariable {
    /// The calculator folder it goes to: the file's default folder, or in a group file the
    /// folder entry before it. Raw bytes of the calculator's character set, as are names.
    std::string Folder;
    std::string Name;
    std::uint8_t Type = 0;
    std::uint8_t Attribute = vaNone;
    /// Where in the file its entry's attribute byte lies.
    std::uint32_t AttributeAt = 0;
    /// Bytes of the variable's data, its two-byte length included; 0 where only the file's head
    /// was read.
    std::uint32_t Size = 0;
    /// The stored checksum matches the data; false where only the file's head was read.
    bool ChecksumMatches = false;
};

/// What reading a calculator file found.
struct TCalculatorFile {
    enum class TKind {
        /// A variable file (single or group) whose structure holds together.
        Variables,
        /// A Flash application or operating system ("**TIFL**"): not a variable file; its
        /// contents are not examined.
        Flash,
        /// Not a variable file at all: `Fault` says why.
        Broken,
    };
    TKind Kind = TKind::Broken;
    /// Why the file is broken, in words for its author; empty otherwise.
    std::string Fault;
    /// It begins with the TI-92 Plus signature "**TI92P*", as TI-92 Plus and Voyage 200 files
    /// and some programs' exports do: the same format, which a TI-89 takes.
    bool Ti92PlusSignature = false;
    /// The variables in file order (folder entries left out); empty when broken.
    std::vector<TCalculatorVariable> Variables;

    /// A variable file in which every checksum matches.
    bool Valid() const;
};

/// Reads the bytes of a whole variable file: the signature ("**TI89**" or "**TI92P*"), the
/// header, the entry table (group files' folder entries give the folder of the entries after
/// them), the file size the header gives (bytes after it are ignored), each variable's place,
/// size and checksum (the sum of its data bytes, length included, modulo 65536).
TCalculatorFile ReadCalculatorFile(std::string_view Bytes);

/// How many bytes of a file's beginning ReadCalculatorHead needs, judged from its first bytes
/// `Start` (at least the header's 60, where the file has them): the header and the entry table.
std::size_t CalculatorHeadSize(std::string_view Start);

/// Reads what a file's beginning `Head` says it holds (the signature, the header and the entry
/// table), for a file of `FileSize` bytes: each variable's folder, name, type and attribute,
/// without its data. Broken where the head does not hold together.
TCalculatorFile ReadCalculatorHead(std::string_view Head, std::uint64_t FileSize);

/// Why the calculator would not accept `Name` as a variable name; empty when it would. A name
/// has one to eight characters: letters (the Greek and accented ones of its character set
/// too), digits and "_", and does not begin with a digit.
std::string VariableNameFault(std::string_view Name);

/// `Text` in the calculator's character set as UTF-8, each byte as the calculator shows it:
/// ASCII as it is, Greek letters and its signs as their Unicode characters, the rest as
/// Latin-1.
std::string CalculatorTextToUtf8(std::string_view Text);

}  // namespace marrowgate
