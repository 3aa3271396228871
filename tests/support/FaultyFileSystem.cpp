#include "support/FaultyFileSystem.h"

namespace marrowgate::test {

std::vector<platform::SearchRecord> UnlistableFolders::FindEntries(const std::string& Pattern,
                                                                   std::uint32_t Attr) {
    const std::string Folder = Pattern.substr(0, Pattern.find_last_of(platform::PathDelimiter));
    if (Folder.find(Marker_) != std::string::npos) return {};
    return ForwardingFileSystem::FindEntries(Pattern, Attr);
}

}  // namespace marrowgate::test
