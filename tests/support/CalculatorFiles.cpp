#include "support/CalculatorFiles.h"

#include <algorithm>

namespace marrowgate::test {

namespace {

void PutLittleEndian(std::string& Out, std::uint32_t Value, int Bytes) {
    for (int I = 0; I < Bytes; ++I)
        Out += static_cast<char>((Value >> (8 * I)) & 0xFF);
}

std::string Field(const std::string& Text, std::size_t Size) {
    std::string Padded = Text.substr(0, Size);
    Padded.resize(Size, '\0');
    return Padded;
}

}  // namespace

std::string CalculatorFileBytes(const std::string& Name, const std::string& Payload,
                                std::uint8_t Type, const std::string& Folder) {
    std::string Data;
    Data += static_cast<char>((Payload.size() >> 8) & 0xFF);
    Data += static_cast<char>(Payload.size() & 0xFF);
    Data += Payload;
    constexpr std::uint32_t DataOffset = 60 + 16 + 6;
    std::string File = "**TI89**";
    File += std::string("\x01\x00", 2) + Field(Folder, 8) + Field("test", 40);
    PutLittleEndian(File, 1, 2);
    PutLittleEndian(File, DataOffset, 4);
    // The name field holds eight bytes: a longer name is cut, as the format cuts it.
    File += Field(Name, 8) + static_cast<char>(Type) + std::string(3, '\0');
    PutLittleEndian(File, static_cast<std::uint32_t>(DataOffset + 4 + Data.size() + 2), 4);
    File += "\xA5\x5A" + std::string(4, '\0') + Data;
    std::uint32_t Sum = 0;
    for (const char Byte : Data)
        Sum += static_cast<unsigned char>(Byte);
    PutLittleEndian(File, Sum & 0xFFFF, 2);
    return File;
}

std::string FlashFileBytes(const std::string& Name, TFlashKind Kind, const std::string& Data) {
    std::string File = "**TIFL**";
    File += {1, 0, 0, 0};        // revision 1.0, no flags, object type 0
    File += {1, 1, 0x20, 0x05};  // 1 January 2005, in BCD
    File += static_cast<char>(std::min<std::size_t>(Name.size(), 8));
    File += Field(Name, 8);
    File.append(23, '\0');
    File += {'\x98', static_cast<char>(Kind)};  // a TI-89's
    File.append(24, '\0');
    PutLittleEndian(File, static_cast<std::uint32_t>(Data.size()), 4);
    return File + Data;
}

}  // namespace marrowgate::test
