#pragma once

#include <optional>
#include <string>

namespace marrowgate::test {

/// Sets an environment variable (or removes it, given nothing) while it lives, then puts back
/// what was there: programs a test starts inherit it.
class ScopedEnvironment {
  public:
    ScopedEnvironment(std::string Name, const std::optional<std::string>& Value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::string Name_;
    std::optional<std::string> Saved_;
};

}  // namespace marrowgate::test
