#include "support/ScopedEnvironment.h"

#include <cstdlib>

#include "platform/Process.h"

#ifdef _WIN32
#include "platform/WindowsApi.h"
#endif

namespace marrowgate::test {

namespace {

void Set(const std::string& Name, const std::optional<std::string>& Value) {
#ifdef _WIN32
    // The C runtime's copy first, then the system's wide one, which programs started with
    // CreateProcessW inherit, with every character whole.
    _putenv_s(Name.c_str(), Value ? Value->c_str() : "");
    SetEnvironmentVariableW(platform::Widen(Name).c_str(),
                            Value ? platform::Widen(*Value).c_str() : nullptr);
#else
    if (Value)
        ::setenv(Name.c_str(), Value->c_str(), 1);
    else
        ::unsetenv(Name.c_str());
#endif
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(std::string Name, const std::optional<std::string>& Value)
    : Name_(std::move(Name)), Saved_(platform::EnvironmentVariable(Name_)) {
    Set(Name_, Value);
}

ScopedEnvironment::~ScopedEnvironment() {
    Set(Name_, Saved_);
}

}  // namespace marrowgate::test
