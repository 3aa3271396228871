// What every file system does alike, built on its own calls.
#include "platform/FileSystem.h"

#include <algorithm>
#include <thread>

#include "platform/CopyScheduler.h"

namespace marrowgate::platform {

std::vector<bool> TFileSystem::DeleteFiles(const std::vector<std::string>& Paths,
                                           const std::function<void(std::size_t Done)>& Deleted) {
    // Deleting many files is mostly waiting on the disk, which takes several requests at once.
    constexpr std::size_t Run = 64;
    const unsigned Cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned Helpers = Paths.size() < Run ? 0 : std::min(Cores, 8u) - 1;
    std::vector<std::vector<std::size_t>> Units;
    for (std::size_t I = 0; I < Paths.size(); ++I) {
        if (I % Run == 0) Units.emplace_back();
        Units.back().push_back(I);
    }
    // One byte each: the workers write their own elements side by side.
    std::vector<unsigned char> Done(Paths.size());
    RunUnits(
        Units, Helpers,
        [&] { return [&](std::size_t I) { Done[I] = DeleteFile(Paths[I]) ? 1 : 0; }; }, Deleted);
    return std::vector<bool>(Done.begin(), Done.end());
}

}  // namespace marrowgate::platform
