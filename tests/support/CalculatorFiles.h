// The bytes of calculator files in the shapes the field makes them, for tests and benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace marrowgate::test {

/// A variable to write into a variable file.
struct TWrittenVariable {
    std::string Folder = "main";
    std::string Name;
    /// Its data after the two-byte length.
    std::string Payload = "\x01\x02";
    std::uint8_t Type = 0x12;
    /// The attribute byte of its entry: 0 none, 1 locked, 3 archived.
    std::uint8_t Attribute = 0;
};

/// The signatures of 68k variable files: the TI-89's, and the TI-92 Plus's (also Voyage 200
/// files and some programs' exports of TI-89 files).
inline constexpr const char* Ti89Signature = "**TI89**";
inline constexpr const char* Ti92PlusSignature = "**TI92P*";

/// The bytes of a variable file holding `Variables`, each with a right checksum: a single
/// variable's file (its folder the file's default folder) for one, else a group file in which
/// a folder entry, counting its variables, comes before the variables of each folder, as the
/// link programs write groups.
std::string VariableFileBytes(const std::vector<TWrittenVariable>& Variables,
                              const std::string& Signature = Ti89Signature);

/// The bytes of a single-variable TI-89 file holding `Name` in `Folder`, of `Type`, with
/// `Payload` as its data after the two-byte length, and a right checksum.
std::string CalculatorFileBytes(const std::string& Name, const std::string& Payload = "\x01\x02",
                                std::uint8_t Type = 0x12, const std::string& Folder = "main",
                                const std::string& Signature = Ti89Signature);

/// Where the attribute byte of a single variable's file lies.
inline constexpr std::size_t SingleAttributeAt = 0x49;

/// What a Flash file ("**TIFL**") holds for a TI-89.
enum TFlashKind : std::uint8_t { fkOperatingSystem = 0x23, fkApplication = 0x24 };
/// The device a Flash file is for: a TI-89 (and Titanium), a TI-92 Plus or Voyage 200.
enum TFlashDevice : std::uint8_t { fdTi89 = 0x98, fdTi92Plus = 0x88 };

/// The bytes of a Flash file of `Kind` for `Device` named `Name` (at most eight characters),
/// holding `Data`: the link library's format, an application's or an operating system's.
std::string FlashFileBytes(const std::string& Name, TFlashKind Kind, const std::string& Data,
                           TFlashDevice Device = fdTi89);

/// The bytes of a sound calculator file for the file name `FileName`, by its extension, of the
/// model the extension names (".89?", ".9x?", ".v2?"): a Flash application for "k", an
/// operating system for "u", else a variable file (with that model's signature) holding the
/// variable its name names (the first eight characters, lower case).
std::string FileBytesFor(const std::string& FileName);

/// Where in CalculatorFileBytes' result the variable's checksum begins: the last two bytes.
inline std::size_t ChecksumAt(const std::string& File) {
    return File.size() - 2;
}

}  // namespace marrowgate::test
