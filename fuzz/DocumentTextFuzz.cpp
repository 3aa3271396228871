// Fuzzes the reading of a package's "Index.txt" for the viewer: any bytes become UTF-8.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/DocumentText.h"
#include "platform/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace marrowgate::platform;
    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    const std::string Text = DocumentText(Bytes);
    if (!IsUtf8(Text) || Text.find('\r') != std::string::npos) __builtin_trap();
    (void)NeedsUtf8Mark(Bytes);
    return 0;
}
