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
    skApplication,      ///< a Flash application (".89k"): sent in a run of its own
    skOperatingSystem,  ///< an operating system (".89u"): never sent, installed by hand
};
TSendKind SendKindOf(std::string_view FileName);

/// The most a TI-89 holds (a Titanium's whole Flash memory): no calculator file is larger.
inline constexpr std::uint64_t CalculatorMemoryBytes = 4 * 1024 * 1024;

/// A variable held by a TI-89 variable file.
struct TCalculatorVariable {
    /// The calculator folder it goes to: the file's default folder, or in a group file the
    /// folder entry before it. Raw bytes of the calculator's character set, as are names.
    std::string Folder;
    std::string Name;
    std::uint8_t Type = 0;
    /// Bytes of the variable's data, its two-byte length included.
    std::uint32_t Size = 0;
    /// The stored checksum matches the data.
    bool ChecksumMatches = false;
};

/// What reading a "*.89?" file found.
struct TCalculatorFile {
    enum class TKind {
        /// A TI-89 variable file (single or group) whose structure holds together.
        Variables,
        /// A Flash application or operating system ("**TIFL**"): not a variable file; its
        /// contents are not examined.
        Flash,
        /// Not a TI-89 variable file at all: `Fault` says why.
        Broken,
    };
    TKind Kind = TKind::Broken;
    /// Why the file is broken, in words for its author; empty otherwise.
    std::string Fault;
    /// The variables in file order (folder entries left out); empty when broken.
    std::vector<TCalculatorVariable> Variables;

    /// A variable file in which every checksum matches.
    bool Valid() const;
};

/// Reads the bytes of a "*.89?" file: the signature "**TI89**", the header, the entry table
/// (group files' folder entries give the folder of the entries after them), the file size the
/// header gives (bytes after it are ignored), each variable's place, size and checksum (the sum
/// of its data bytes, length included, modulo 65536).
TCalculatorFile ReadCalculatorFile(std::string_view Bytes);

/// Why the calculator would not accept `Name` as a variable name; empty when it would. A name
/// has one to eight characters: letters (the Greek and accented ones of its character set
/// too), digits and "_", and does not begin with a digit.
std::string VariableNameFault(std::string_view Name);

}  // namespace marrowgate
