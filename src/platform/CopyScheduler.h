// Copies and other work run side by side on a few threads, in units that keep their order.
#pragma once

#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

#include "platform/FileSystem.h"

namespace marrowgate::platform {

/// The copies of a batch in units of work that may run side by side: the copies that give one
/// name (in any case) stay in one unit, in their order, so that the later one still wins; the
/// others come in runs of `Run`, so that a package's files share the folder they come from.
/// Every request is in exactly one unit.
std::vector<std::vector<std::size_t>> CopyUnits(const std::vector<TCopyRequest>& Requests,
                                                std::size_t Run = 16);

/// Starts a thread that runs `Work`; throws std::system_error when the system refuses one.
using TThreadStarter = std::function<std::thread(std::function<void()> Work)>;

/// Does the work of `Units` on the calling thread and on up to `Helpers` more, each thread taking
/// the next unit when it is done with one, with a worker of its own from `NewWorker` that is
/// told the index of each request. A thread the system refuses is done without, down to the
/// calling thread alone. `Done`, when given, hears on the calling thread how many requests are
/// done so far, rising, the last time all of them. `Start` starts the helpers (std::thread
/// when empty).
void RunUnits(const std::vector<std::vector<std::size_t>>& Units, unsigned Helpers,
              const std::function<std::function<void(std::size_t)>()>& NewWorker,
              const std::function<void(std::size_t Done)>& Done,
              const TThreadStarter& Start = nullptr);

/// Does `Work` for each index from 0 to `Count` - 1 on the calling thread and on up to seven
/// more, in runs of consecutive indices, for work that mostly waits on the disk (which takes
/// several requests at once); a batch too small to gain stays on the calling thread. `Work`
/// must be safe to call from several threads at once. `Done` as in RunUnits.
void RunSideBySide(std::size_t Count, const std::function<void(std::size_t)>& Work,
                   const std::function<void(std::size_t Done)>& Done = nullptr);

}  // namespace marrowgate::platform
