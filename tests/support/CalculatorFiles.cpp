// The bytes of calculator files in the shapes the field makes them, for tests and benchmarks.
#include "support/CalculatorFiles.h"

#include <algorithm>

namespace marrowgate::test {

namespace {

void PutLittleEndian(std::string& Out, std::uint32_t Value, int Bytes) {
    for (int I = 0; I < Bytes; ++I)
        Out += static_cast<char>((Value >> (8 * I)) & 0xFF);
}

// Cuts or pads with zeros to exactly Size bytes; a text that fills the field has no terminator.
std::string Field(const std::string& Text, std::size_t Size) {
    std::string Padded = Text.substr(0, Size);
    Padded.resize(Size, '\0');
    return Padded;
}

}  // namespace

std::string VariableFileBytes(const std::vector<TWrittenVariable>& Variables,
                              const std::string& Signature) {
    // The entries: in a group, each folder's entry before its variables.
    struct TEntry {
        std::string Name;
        std::uint8_t Type, Attribute;
        std::uint16_t Count;
        const TWrittenVariable* Variable;
    };
    std::vector<TEntry> Entries;
    const bool Group = Variables.size() > 1;
    for (const TWrittenVariable& V : Variables) {
        if (Group && (Entries.empty() || Entries.back().Variable == nullptr ||
                      Entries.back().Variable->Folder != V.Folder))
            Entries.push_back({V.Folder, 0x1F, 0, 0, nullptr});
        if (Group) {
            for (auto Folder = Entries.rbegin(); Folder != Entries.rend(); ++Folder) {
                if (Folder->Variable == nullptr) {
                    ++Folder->Count;
                    break;
                }
            }
        }
        Entries.push_back({V.Name, V.Type, V.Attribute, 0, &V});
    }
    const auto TableEnd = static_cast<std::uint32_t>(60 + 16 * Entries.size() + 6);
    std::string Data;
    std::vector<std::uint32_t> Offsets;
    for (const TEntry& Entry : Entries) {
        Offsets.push_back(TableEnd + static_cast<std::uint32_t>(Data.size()));
        if (Entry.Variable == nullptr) continue;
        const std::string& Payload = Entry.Variable->Payload;
        std::string Body;
        Body += static_cast<char>((Payload.size() >> 8) & 0xFF);
        Body += static_cast<char>(Payload.size() & 0xFF);
        Body += Payload;
        std::uint32_t Sum = 0;
        for (const char Byte : Body)
            Sum += static_cast<unsigned char>(Byte);
        Data += std::string(4, '\0') + Body;
        PutLittleEndian(Data, Sum & 0xFFFF, 2);
    }
    std::string File = Signature.substr(0, 8);
    File += std::string("\x01\x00", 2) + Field(Variables.front().Folder, 8) + Field("test", 40);
    PutLittleEndian(File, static_cast<std::uint32_t>(Entries.size()), 2);
    for (std::size_t I = 0; I < Entries.size(); ++I) {
        PutLittleEndian(File, Offsets[I], 4);
        // The name field holds eight bytes: a longer name is cut, as the format cuts it.
        File += Field(Entries[I].Name, 8) + static_cast<char>(Entries[I].Type) +
                static_cast<char>(Entries[I].Attribute);
        PutLittleEndian(File, Entries[I].Count, 2);
    }
    PutLittleEndian(File, static_cast<std::uint32_t>(TableEnd + Data.size()), 4);
    return File + "\xA5\x5A" + Data;
}

std::string CalculatorFileBytes(const std::string& Name, const std::string& Payload,
                                std::uint8_t Type, const std::string& Folder,
                                const std::string& Signature) {
    return VariableFileBytes({{Folder, Name, Payload, Type}}, Signature);
}

std::string FlashFileBytes(const std::string& Name, TFlashKind Kind, const std::string& Data,
                           TFlashDevice Device) {
    std::string File = "**TIFL**";
    File += {1, 0, 0, 0};        // revision 1.0, no flags, object type 0
    File += {1, 1, 0x20, 0x05};  // 1 January 2005, in BCD
    File += static_cast<char>(std::min<std::size_t>(Name.size(), 8));
    File += Field(Name, 8);
    File.append(23, '\0');
    File += {static_cast<char>(Device), static_cast<char>(Kind)};
    File.append(24, '\0');
    PutLittleEndian(File, static_cast<std::uint32_t>(Data.size()), 4);
    return File + Data;
}

std::string FileBytesFor(const std::string& FileName) {
    std::string Name = FileName.substr(0, FileName.rfind('.'));
    for (char& C : Name)
        C = static_cast<char>(C >= 'A' && C <= 'Z' ? C - 'A' + 'a' : C);
    Name = Name.substr(0, 8);
    std::string Extension = FileName.substr(FileName.rfind('.') + 1);
    for (char& C : Extension)
        C = static_cast<char>(C >= 'A' && C <= 'Z' ? C - 'A' + 'a' : C);
    const bool Ti89 = Extension.starts_with("89");
    const TFlashDevice Device = Ti89 ? fdTi89 : fdTi92Plus;
    if (Extension.ends_with('k'))
        return FlashFileBytes(Name, fkApplication, "\x81\x0F" + Name, Device);
    if (Extension.ends_with('u'))
        return FlashFileBytes("basecode", fkOperatingSystem, "\x80\x0F" + Name, Device);
    return CalculatorFileBytes(Name, "data of " + FileName, 0x12, "main",
                               Ti89 ? Ti89Signature : Ti92PlusSignature);
}

}  // namespace marrowgate::test
