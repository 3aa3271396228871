// Text from outside shown as it is, but for the control characters that could drive a terminal.
#include "platform/PrintableText.h"

#include "platform/Utf8.h"

namespace marrowgate::platform {

std::string Printable(std::string_view Text) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string Shown;
    Shown.reserve(Text.size());
    const auto Escape = [&](std::string_view Bytes) {
        for (const char C : Bytes) {
            const auto Byte = static_cast<unsigned char>(C);
            Shown += {'\\', 'x', Hex[Byte >> 4], Hex[Byte & 15]};
        }
    };
    for (std::size_t Pos = 0, Length = 0; Pos < Text.size(); Pos += Length) {
        const char32_t C = platform::DecodeUtf8(Text, Pos, Length);
        const auto Byte = static_cast<unsigned char>(Text[Pos]);
        if (Length == 0) {
            // Not UTF-8: a byte an 8-bit terminal takes for a C1 control (0x9B starts a command
            // sequence) is escaped, any other (a Latin-1 letter, say) shown as it is.
            Length = 1;
            if (Byte >= 0x80 && Byte < 0xA0) {
                Escape(Text.substr(Pos, 1));
            } else {
                Shown += Text[Pos];
            }
        } else if (C < 0x20 || C == 0x7F || (C >= 0x80 && C < 0xA0)) {
            Escape(Text.substr(Pos, Length));
        } else {
            Shown.append(Text, Pos, Length);
        }
    }
    return Shown;
}

}  // namespace marrowgate::platform
