// Fuzzes the zip reader: whatever it takes, each entry's path is a plain relative one and its
// contents are what its size says, or the reader refuses with EZipError, never anything else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "catalogue/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace marrowgate;
    try {
        const TZipReader Reader(std::string(reinterpret_cast<const char*>(Data), Size));
        for (const TZipEntry& Entry : Reader.Entries()) {
            if (Entry.Path.empty() || Entry.Path.front() == '/' || Entry.Path.find("..") == 0 ||
                Entry.Path.find("/../") != std::string::npos)
                __builtin_trap();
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
