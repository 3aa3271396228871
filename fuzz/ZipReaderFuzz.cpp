// Fuzzes the zip reader: whatever it takes, each entry's path is a plain relative one and its
// contents are what its size says, or the reader refuses with EZipError, never anything else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/ZipArchive.h"

namespace {

/// Whether `Path` is empty, absolute or has a segment "." or ".." ("..txt" is a plain name).
bool LeavesItsFolder(const std::string& Path) {
    if (Path.empty() || Path.front() == '/') return true;
    for (std::size_t Start = 0;;) {
        const std::size_t Slash = Path.find('/', Start);
        const std::string Segment = Path.substr(Start, Slash - Start);
        if (Segment.empty() || Segment == "." || Segment == "..") return true;
        if (Slash == std::string::npos) return false;
        Start = Slash + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace marrowgate;
    try {
        const TZipReader Reader(std::string(reinterpret_cast<const char*>(Data), Size));
        for (const TZipEntry& Entry : Reader.Entries()) {
            if (LeavesItsFolder(Entry.Path)) __builtin_trap();
            try {
                if (Reader.Contents(Entry).size() != Entry.Size) __builtin_trap();
            } catch (const EZipError&) {
                // a damaged entry: refused
            }
        }
    } catch (const EZipError&) {
        // not a zip we take: refused
    }
    return 0;
}
