/*
 * Resolves an absolute path by its text alone, collecting the segments after the root and joining
 * them again.
 */
#include "platform/PathText.h"

#include <vector>

namespace marrowgate::platform {

std::string NormalAbsolutePath(std::string_view Path, std::size_t RootLength,
                               std::string_view Separators) {
    std::vector<std::string_view> Segments;
    std::size_t Start = RootLength;
    // "C:\a\..\\b\" with root length 3 splits into a, "..", an empty one, b and an empty one; b is
    // left, giving "C:\b\".
    while (Start <= Path.size()) {
        std::size_t End = Path.find_first_of(Separators, Start);
        if (End == std::string_view::npos) End = Path.size();
        const std::string_view Segment = Path.substr(Start, End - Start);
        if (Segment == "..") {
            if (!Segments.empty()) Segments.pop_back();
        } else if (!Segment.empty() && Segment != ".") {
            Segments.push_back(Segment);
        }
        Start = End + 1;
    }
    std::string Result(Path.substr(0, RootLength));
    for (std::size_t I = 0; I < Segments.size(); ++I) {
        if (I > 0) Result += Separators.front();
        Result += Segments[I];
    }
    const bool EndsInSeparator =
        Path.size() > RootLength && Separators.find(Path.back()) != std::string_view::npos;
    // The root brings its own separator, so with no segment left none is added: "C:\a\..\" gives
    // "C:\".
    if (EndsInSeparator && !Segments.empty()) Result += Separators.front();
    return Result;
}

}  // namespace marrowgate::platform
