// What every file system does alike, built on its own calls.
#include "platform/FileSystem.h"

#include "platform/CopyScheduler.h"

namespace marrowgate::platform {

std::vector<bool> TFileSystem::DeleteFiles(const std::vector<std::string>& Paths,
                                           const std::function<void(std::size_t Done)>& Deleted) {
    // One byte each: the workers write their own elements side by side.
    std::vector<unsigned char> Done(Paths.size());
    RunSideBySide(
        Paths.size(), [&](std::size_t I) { Done[I] = DeleteFile(Paths[I]) ? 1 : 0; }, Deleted);
    return std::vector<bool>(Done.begin(), Done.end());
}

}  // namespace marrowgate::platform
