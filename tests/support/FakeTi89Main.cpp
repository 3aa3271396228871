// The fake TI-89 as a program, for trying a link program by hand: it answers on the virtual
// cable until it is interrupted or terminated, then prints what arrived, a variable a line.
// An argument "folder\name" names a variable it refuses; "--ti92plus" makes it answer as a
// TI-92 Plus (or Voyage 200) does.
#include <signal.h>

#include <cstdio>
#include <string_view>

#include "support/FakeTi89.h"

int main(int Count, char** Arguments) {
    // Tests on this machine wait for it, unless they have a cable of their own.
    if (!marrowgate::test::HoldTheVirtualCable())
        std::fprintf(stderr, "the virtual cable stays in use by tests: answering all the same\n");
    // Blocked before the answering thread starts, so that only sigwait takes them.
    sigset_t Stop;
    sigemptyset(&Stop);
    sigaddset(&Stop, SIGINT);
    sigaddset(&Stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &Stop, nullptr);

    marrowgate::test::TFakeTi89Options Options;
    for (int I = 1; I < Count; ++I) {
        if (std::string_view(Arguments[I]) == "--ti92plus")
            Options.MachineId = marrowgate::test::FakeTi92PlusId;
        else
            Options.Refused = Arguments[I];
    }
    marrowgate::test::TFakeTi89 Calculator(Options);
    std::fprintf(stderr, "fake TI-89 on the virtual cable (send through port 2); Ctrl-C stops\n");
    int Signal = 0;
    sigwait(&Stop, &Signal);
    for (const auto& V : Calculator.Received()) {
        std::printf("%s\\%s type 0x%02X size %u checksum 0x%04X\n", V.Folder.c_str(),
                    V.Name.c_str(), V.Type, V.Size, V.Checksum);
    }
}
