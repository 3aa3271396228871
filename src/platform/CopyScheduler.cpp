// Copies and other work run side by side on a few threads, in units that keep their order.
#include "platform/CopyScheduler.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <system_error>
#include <unordered_map>

#include "platform/CaseFold.h"

namespace marrowgate::platform {

std::vector<std::vector<std::size_t>> CopyUnits(const std::vector<TCopyRequest>& Requests,
                                                std::size_t Run) {
    std::unordered_map<std::string, std::size_t> UnitOfName;
    std::vector<std::vector<std::size_t>> Units;
    std::vector<std::string> Folded(Requests.size());
    std::unordered_map<std::string, std::size_t> Uses;
    for (std::size_t I = 0; I < Requests.size(); ++I)
        ++Uses[Folded[I] = FoldCase(Requests[I].ToName)];
    std::size_t OpenRun = SIZE_MAX;
    for (std::size_t I = 0; I < Requests.size(); ++I) {
        if (Uses[Folded[I]] > 1) {
            const auto [At, New] = UnitOfName.emplace(Folded[I], Units.size());
            if (New) Units.emplace_back();
            Units[At->second].push_back(I);
            continue;
        }
        if (OpenRun == SIZE_MAX || Units[OpenRun].size() == Run) {
            OpenRun = Units.size();
            Units.emplace_back();
        }
        Units[OpenRun].push_back(I);
    }
    return Units;
}

void RunUnits(const std::vector<std::vector<std::size_t>>& Units, unsigned Helpers,
              const std::function<std::function<void(std::size_t)>()>& NewWorker,
              const std::function<void(std::size_t Done)>& Done, const TThreadStarter& Start) {
    std::atomic<std::size_t> NextUnit{0}, Finished{0};
    std::size_t Total = 0, Reported = 0;
    for (const auto& Unit : Units)
        Total += Unit.size();
    const auto Report = [&](std::size_t Now) {
        if (Done && Now > Reported) Done(Reported = Now);
    };
    const auto Work = [&](bool Reporting) {
        const std::function<void(std::size_t)> Worker = NewWorker();
        for (std::size_t Unit; (Unit = NextUnit++) < Units.size();) {
            for (const std::size_t I : Units[Unit]) {
                Worker(I);
                const std::size_t Now = ++Finished;
                if (Reporting) Report(Now);
            }
        }
    };
    std::vector<std::thread> Threads;
    for (unsigned H = 0; H < Helpers; ++H) {
        try {
            std::function<void()> Helper = [&Work] { Work(false); };
            Threads.push_back(Start ? Start(std::move(Helper)) : std::thread(std::move(Helper)));
        } catch (const std::system_error&) {
            break;  // the system has no more threads to give: the ones started share the work
        }
    }
    Work(true);
    for (std::thread& Thread : Threads)
        Thread.join();
    Report(Total);
}

void RunSideBySide(std::size_t Count, const std::function<void(std::size_t)>& Work,
                   const std::function<void(std::size_t Done)>& Done) {
    constexpr std::size_t Run = 64;
    std::vector<std::vector<std::size_t>> Units;
    for (std::size_t I = 0; I < Count; ++I) {
        if (I % Run == 0) Units.emplace_back();
        Units.back().push_back(I);
    }
    const unsigned Cores = std::max(1u, std::thread::hardware_concurrency());
    RunUnits(
        Units, Count < Run ? 0 : std::min(Cores, 8u) - 1, [&] { return Work; }, Done);
}

}  // namespace marrowgate::platform
