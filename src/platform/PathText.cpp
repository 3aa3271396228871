// Paths and names as text: normal absolute paths, and the names Windows cannot hold.
#include "platform/PathText.h"

#include "platform/AsciiText.h"

namespace marrowgate::platform {

std::vector<std::string_view> PathSegments(std::string_view Path, std::string_view Separators) {
    std::vector<std::string_view> Segments;
    for (std::size_t Start = 0;;) {
        const std::size_t End = Path.find_first_of(Separators, Start);
        Segments.push_back(Path.substr(Start, End - Start));
        if (End == std::string_view::npos) return Segments;
        Start = End + 1;
    }
}

std::string NormalAbsolutePath(std::string_view Path, std::size_t RootLength,
                               std::string_view Separators) {
    std::vector<std::string_view> Segments;
    for (const std::string_view Segment : PathSegments(Path.substr(RootLength), Separators)) {
        if (Segment == "..") {
            if (!Segments.empty()) Segments.pop_back();
        } else if (!Segment.empty() && Segment != ".") {
            Segments.push_back(Segment);
        }
    }
    std::string Result(Path.substr(0, RootLength));
    for (std::size_t I = 0; I < Segments.size(); ++I) {
        if (I > 0) Result += Separators.front();
        Result += Segments[I];
    }
    const bool EndsInSeparator =
        Path.size() > RootLength && Separators.find(Path.back()) != std::string_view::npos;
    if (EndsInSeparator && !Segments.empty()) Result += Separators.front();
    return Result;
}

TNameFault WindowsNameFault(std::string_view Name) {
    static const char* const Devices[] = {
        "con", "prn", "aux", "nul", "conin$", "conout$", "com1", "com2", "com3", "com4", "com5",
        "com6", "com7", "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7",
        "lpt8", "lpt9",
        // with a superscript digit one, two or three (UTF-8)
        "com\xC2\xB9", "com\xC2\xB2", "com\xC2\xB3", "lpt\xC2\xB9", "lpt\xC2\xB2", "lpt\xC2\xB3"};
    std::string Base = AsciiLower(Name.substr(0, Name.find('.')));
    while (!Base.empty() && Base.back() == ' ')
        Base.pop_back();
    for (const char* Device : Devices) {
        if (Base == Device) return {TNameFaultKind::nfDevice, Base};
    }
    for (const char C : Name) {
        if (static_cast<unsigned char>(C) < 0x20 ||
            std::string_view("<>:\"/\\|?*").find(C) != std::string_view::npos) {
            return {TNameFaultKind::nfCharacter, std::string(1, C)};
        }
    }
    if (!Name.empty() && (Name.back() == '.' || Name.back() == ' '))
        return {TNameFaultKind::nfDroppedEnd, {}};
    return {};
}

}  // namespace marrowgate::platform
