#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/OneProcessor.h"

namespace marrowgate::test {

/// A variable as a calculator lists it.
struct TListedVariable {
    std::string Folder;
    std::string Name;
    std::uint32_t Size = 0;
    bool operator==(const TListedVariable&) const = default;
};

/// What a calculator lists over the cable: its folders, and the variables in them.
struct TCalculatorListing {
    std::vector<std::string> Folders;
    std::vector<TListedVariable> Variables;
};

/// A TI-89 in the emulator tiemu, running PedroM (the free system tiemu ships), on an
/// invisible display of its own and on the virtual cable's calculator end (port 1), where a
/// link program finds it on port 2. The cable uses fixed names in /tmp: one at a time.
/// While it lives, the thread that made it and what that thread starts (the link program) run
/// on the emulator's processor (see TOneProcessor).
class TEmulatedTi89 {
  public:
    /// Whether the emulator, PedroM and the tools it is driven with are installed.
    static bool Installed();

    /// Starts it with its settings in `Home`, and waits until it answers the cable.
    explicit TEmulatedTi89(const std::string& Home);
    ~TEmulatedTi89();
    TEmulatedTi89(const TEmulatedTi89&) = delete;
    TEmulatedTi89& operator=(const TEmulatedTi89&) = delete;

    /// Its folders and variables, as it lists them over the cable.
    TCalculatorListing List();

  private:
    void PressKeys(const std::vector<std::string>& Keys);
    template <typename Action>
    void TalkOverTheCable(Action&& Talk);

    TOneProcessor Processor_;  // first: the emulator starts on it
    /// Where the emulator and its helpers write what they say.
    std::string Log_;
    std::string Display_;
    std::unique_ptr<TChildProcess> Screen_;
    std::unique_ptr<TChildProcess> Emulator_;
};

}  // namespace marrowgate::test
