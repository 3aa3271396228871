/*
 * Picks the settings file of the current user on POSIX systems and hands it to a TRegistryFile.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/Registry.h"
#include "platform/RegistryFile.h"

namespace marrowgate::platform {

namespace {

std::string ConfigHome() {
    // A relative path is ignored, as the XDG rules ask.
    if (const char* Xdg = std::getenv("XDG_CONFIG_HOME"); Xdg != nullptr && Xdg[0] == '/') {
        return Xdg;
    }
    const char* Home = std::getenv("HOME");
    if (Home == nullptr || Home[0] == '\0') {
        // Without a usable HOME the folder comes from the user database, and "/" stands in when
        // that has no entry either.
        const passwd* User = ::getpwuid(::getuid());
        Home = User != nullptr ? User->pw_dir : "/";
    }
    return std::string(Home) + "/.config";
}

}  // namespace

std::unique_ptr<TRegistry> CreateUserRegistry() {
    return std::make_unique<TRegistryFile>(ConfigHome() + "/Brindlewick/Marrowgate.reg");
}

}  // namespace marrowgate::platform
