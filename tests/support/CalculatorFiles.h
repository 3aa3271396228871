#pragma once

#include <cstdint>
#include <string>

namespace marrowgate::test {

/// The bytes of a single-variable TI-89 file holding `Name` in `Folder`, of `Type`, with
/// `Payload` as its data after the two-byte length, and a right checksum.
std::string CalculatorFileBytes(const std::string& Name, const std::string& Payload = "\x01\x02",
                                std::uint8_t Type = 0x12, const std::string& Folder = "main");

/// What a Flash file ("**TIFL**") holds for a TI-89.
enum TFlashKind : std::uint8_t { fkOperatingSystem = 0x23, fkApplication = 0x24 };

/// The bytes of a TI-89 Flash file of `Kind` named `Name` (at most eight characters), holding
/// `Data`: the link library's format, an application's or an operating system's.
std::string FlashFileBytes(const std::string& Name, TFlashKind Kind, const std::string& Data);

/// Where in CalculatorFileBytes' result the variable's checksum begins: the last two bytes.
inline std::size_t ChecksumAt(const std::string& File) {
    return File.size() - 2;
}

}  // namespace marrowgate::test
