// Other programs a test starts and waits for, which end with the test however it ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace marrowgate::test {

/// Where a child's output goes: a file (made anew, or added to), or nowhere at all: closed, as a
/// program meets a closed standard output.
struct TChildOutput {
    std::optional<std::string> Output;
    /// Where its errors go; with its output when nothing.
    std::optional<std::string> Errors;
    bool Append = false;
};

/// Another program a test starts (looked for on the PATH when its name has no "/"), its input
/// the null device; stopped and reaped when the object goes out of scope if it has not ended by
/// then, and killed should the test end first however it ends (killed by its time limit, say).
class TChildProcess {
  public:
    /// `Environment` is the child's whole environment ("NAME=value"); throws std::runtime_error
    /// when it cannot be started.
    TChildProcess(const std::vector<std::string>& Command,
                  const std::vector<std::string>& Environment, const TChildOutput& Output);
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    /// Waits until it ends, at most `Limit`; its exit status (128 + the signal when a signal
    /// ended it), or -1 when it had to be killed.
    int Wait(std::chrono::milliseconds Limit = std::chrono::minutes(5));
    /// Sends it `Signal`.
    void Signal(int Signal);
    pid_t Pid() const { return Pid_; }

  private:
    pid_t Pid_ = 0;
    bool Ended_ = false;
};

/// This process's environment with `Changes` ("NAME=value") in place of what it had.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& Changes);

/// Whether the process `Pid` still runs (a zombie nobody reaped yet does not).
bool ProcessRuns(pid_t Pid);

/// What `Work` returns when it runs in a process of its own as the user nobody (where this one
/// runs as root, which file permissions do not stop): for what a user without rights meets.
/// Throws std::runtime_error when the process fails.
std::string AsNobody(const std::function<std::string()>& Work);

}  // namespace marrowgate::test
