// The entry of `marrowgate`: the machine's services handed to the command line.
#include <exception>
#include <iostream>

#include "cli/CommandLine.h"
#include "link/InstallLog.h"
#include "platform/Locale.h"
#include "platform/Process.h"
#include "platform/ProgramPlaces.h"
#include "platform/Registry.h"

int main(int argc, char** argv) {
    try {
        const auto Files = marrowgate::platform::CreateFileSystem();
        const auto Registry = marrowgate::platform::CreateUserRegistry();
        marrowgate::TCommandLineContext Context{*Files,
                                                *Registry,
                                                marrowgate::platform::DecimalSeparator(),
                                                std::cout,
                                                std::cerr,
                                                marrowgate::platform::StandardErrorIsTerminal(),
                                                marrowgate::InstallLogOfThisMachine(),
                                                marrowgate::UsbReaderOfThisMachine(),
                                                marrowgate::platform::UserCacheFolder()};
        marrowgate::platform::UseUtf8Console();
        return marrowgate::RunCommandLine(marrowgate::platform::ProgramArguments(argc, argv),
                                          Context);
    } catch (const std::exception& Error) {
        std::cerr << "marrowgate: " << Error.what() << "\n";
        return marrowgate::ExitFailure;
    }
}
