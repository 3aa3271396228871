// Fuzzes the reading of the store file: whatever is read writes out a text that reads the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/RegistryDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using marrowgate::platform::TRegistryDocument;
    const std::string Text(reinterpret_cast<const char*>(Data), Size);
    const std::string Written = TRegistryDocument::Parse(Text).Serialize();
    std::size_t Unreadable = 0;
    if (TRegistryDocument::Parse(Written, &Unreadable).Serialize() != Written) __builtin_trap();
    if (Unreadable != 0) __builtin_trap();
    return 0;
}
