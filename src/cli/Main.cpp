#include <exception>
#include <iostream>

#include "cli/CommandLine.h"
#include "platform/Locale.h"

int main(int argc, char** argv) {
    try {
        const auto Files = marrowgate::platform::CreateFileSystem();
        const auto Registry = marrowgate::platform::CreateUserRegistry();
        marrowgate::TCommandLineContext Context{
            *Files, *Registry, marrowgate::platform::DecimalSeparator(), std::cout, std::cerr};
        return marrowgate::RunCommandLine({argv + 1, argv + argc}, Context);
    } catch (const std::exception& Error) {
        std::cerr << "marrowgate: " << Error.what() << "\n";
        return marrowgate::ExitFailure;
    }
}
