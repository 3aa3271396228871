#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/OneProcessor.h"

namespace marrowgate::test {

/// A variable as it reached the fake calculator.
struct TReceivedVariable {
    std::string Folder;
    std::string Name;
    int Type = 0;
    std::uint32_t Size = 0;
    /// The sum of its data bytes, as a calculator file's own checksum counts them.
    std::uint16_t Checksum = 0;
    bool operator==(const TReceivedVariable&) const = default;
};

inline constexpr std::uint8_t FakeTi89Id = 0x98;
inline constexpr std::uint8_t FakeTi92PlusId = 0x88;

/// How the fake calculator behaves.
struct TFakeTi89Options {
    /// False: it opens the cable and never answers, like a calculator switched off.
    bool Answers = true;
    /// "folder\name" of a variable it refuses, as a calculator refuses a locked or archived
    /// one; empty for none.
    std::string Refused;
    /// The machine id its answers carry: a TI-89's (FakeTi89Id), or a TI-92 Plus's or Voyage
    /// 200's (FakeTi92PlusId), which speak the same protocol.
    std::uint8_t MachineId = FakeTi89Id;
};

/// A TI-89 on the emulator's virtual cable (the calculator's end, port 1; a link program
/// opens port 2). It answers the calculator's side of the link protocol for variables sent to
/// it (ready, request to send, data, end, delete) on a thread of its own while it lives.
/// While it lives, the thread that made it and what that thread starts (the link program) run
/// on the fake's processor (see TOneProcessor). The cable uses fixed names in /tmp: one at a
/// time.
class TFakeTi89 {
  public:
    explicit TFakeTi89(TFakeTi89Options Options = {});
    ~TFakeTi89();
    TFakeTi89(const TFakeTi89&) = delete;
    TFakeTi89& operator=(const TFakeTi89&) = delete;

    /// What arrived whole so far, in order.
    std::vector<TReceivedVariable> Received() const;
    /// How many of its answers the cable did not take whole (none, unless the fake itself is at
    /// fault).
    int Faults() const { return Faults_; }

  private:
    void Answer();
    void Reply(std::uint8_t Command, const std::vector<std::uint8_t>& Data = {});

    TOneProcessor Processor_;  // first: the fake's thread starts on it
    TFakeTi89Options Options_;
    struct TCable;
    std::unique_ptr<TCable> Cable_;
    std::atomic<bool> Stop_{false};
    std::atomic<int> Faults_{0};
    mutable std::mutex Mutex_;
    std::vector<TReceivedVariable> Received_;
    std::thread Thread_;
};

/// Removes the virtual cable's shared-memory segment a killed run left behind, which would
/// make the next opening of the cable fail.
void ClearStaleVirtualCable();

/// Gives this process a virtual cable of its own, so that nothing else on the machine (a
/// hand-run fake-ti89 or emulator, another checkout's tests) can garble it: as root, a private
/// System V IPC namespace, where the cable's fixed key lies; elsewhere
/// HoldTheVirtualCable. To be called before any thread starts.
void UseAVirtualCableOfOurOwn();

/// Waits (two minutes at most; false then) for the machine-wide lock that every user of the
/// virtual cable here takes, and holds it until this process ends.
bool HoldTheVirtualCable();

}  // namespace marrowgate::test
