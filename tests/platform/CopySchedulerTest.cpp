#include "platform/CopyScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>

namespace marrowgate::platform {
namespace {

using Units = std::vector<std::vector<std::size_t>>;

std::vector<TCopyRequest> Requests(const std::vector<std::string>& Names) {
    std::vector<TCopyRequest> Result;
    for (const std::string& Name : Names)
        Result.push_back({"from/" + Name, nullptr, Name, false});
    return Result;
}

TEST(CopySchedulerTest, CopiesOfOneNameShareAUnitInTheirOrderAndTheRestComeInRuns) {
    const struct {
        const char* Name;
        std::vector<std::string> Names;
        std::size_t Run;
        Units Expected;
    } Cases[] = {
        {"nothing", {}, 2, {}},
        {"runs of two", {"a", "b", "c", "d", "e"}, 2, {{0, 1}, {2, 3}, {4}}},
        {"one name twice", {"a", "x", "b", "x"}, 2, {{0, 2}, {1, 3}}},
        {"one name in three cases", {"P.89p", "q", "p.89P", "r", "p.89p"}, 8, {{0, 2, 4}, {1, 3}}},
        {"two names repeated", {"a", "b", "a", "c", "b"}, 4, {{0, 2}, {1, 4}, {3}}},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(CopyUnits(Requests(C.Names), C.Run), C.Expected) << C.Name;
}

/// Runs the units of `Count` requests in units of three with `Helpers` helpers, each started
/// by `Start`; returns the indexes each worker was told, in the order it was told them.
std::vector<std::vector<std::size_t>> RunAll(std::size_t Count, unsigned Helpers,
                                             const TThreadStarter& Start,
                                             std::vector<std::size_t>& Reported) {
    std::vector<std::string> Names;
    for (std::size_t I = 0; I < Count; ++I)
        Names.push_back(std::string("f").append(std::to_string(I % (Count / 2 + 1))));
    const Units Work = CopyUnits(Requests(Names), 3);
    std::mutex Lock;
    std::vector<std::vector<std::size_t>> Told;
    RunUnits(
        Work, Helpers,
        [&] {
            std::lock_guard<std::mutex> Hold(Lock);
            Told.emplace_back();
            return [&, Mine = Told.size() - 1](std::size_t I) {
                std::lock_guard<std::mutex> Hold(Lock);
                Told[Mine].push_back(I);
            };
        },
        [&](std::size_t Done) { Reported.push_back(Done); }, Start);
    return Told;
}

TEST(CopySchedulerTest, EveryRequestIsDoneOnceWhateverThreadsTheSystemGives) {
    const struct {
        const char* Name;
        int ThreadsGiven;  // of three asked for; -1 for as many as asked
    } Cases[] = {{"all of them", -1}, {"one", 1}, {"none", 0}};
    for (const auto& C : Cases) {
        std::atomic<int> Given{0};
        const TThreadStarter Start = [&](std::function<void()> Work) {
            if (C.ThreadsGiven >= 0 && Given >= C.ThreadsGiven)
                throw std::system_error(
                    std::make_error_code(std::errc::resource_unavailable_try_again));
            ++Given;
            return std::thread(std::move(Work));
        };
        std::vector<std::size_t> Reported;
        const auto Told = RunAll(200, 3, Start, Reported);
        EXPECT_EQ(Told.size(),
                  static_cast<std::size_t>(1 + (C.ThreadsGiven < 0 ? 3 : C.ThreadsGiven)))
            << C.Name;
        std::vector<std::size_t> All;
        for (const auto& Worker : Told)
            All.insert(All.end(), Worker.begin(), Worker.end());
        std::sort(All.begin(), All.end());
        std::vector<std::size_t> Expected(200);
        for (std::size_t I = 0; I < 200; ++I)
            Expected[I] = I;
        EXPECT_EQ(All, Expected) << C.Name;
        ASSERT_FALSE(Reported.empty()) << C.Name;
        EXPECT_EQ(Reported.back(), 200u) << C.Name;
        EXPECT_TRUE(std::is_sorted(Reported.begin(), Reported.end())) << C.Name;
    }
}

TEST(CopySchedulerTest, CopiesOfOneNameAreDoneInTheirOrderOnOneThread) {
    std::vector<std::size_t> Reported;
    const auto Told = RunAll(100, 3, nullptr, Reported);
    // Requests i and i + 51 share the name "f<i>": whoever was told the later was told the
    // earlier first.
    for (const auto& Worker : Told) {
        for (std::size_t At = 0; At < Worker.size(); ++At) {
            if (Worker[At] < 51) continue;
            const auto Earlier = std::find(Worker.begin(), Worker.begin() + At, Worker[At] - 51);
            EXPECT_NE(Earlier, Worker.begin() + At) << Worker[At];
        }
    }
}

}  // namespace
}  // namespace marrowgate::platform
