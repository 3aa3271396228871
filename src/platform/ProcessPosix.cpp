#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Errors.h"
#include "platform/Process.h"

extern char** environ;

namespace marrowgate::platform {

std::vector<std::string> ProgramArguments(int Count, char** Arguments) {
    return {Arguments + (Count > 0 ? 1 : 0), Arguments + Count};
}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) != 0;
}

void UseUtf8Console() {}

std::optional<std::string> EnvironmentVariable(const std::string& Name) {
    const char* Value = std::getenv(Name.c_str());
    if (Value == nullptr) return std::nullopt;
    return std::string(Value);
}

namespace {

using Clock = std::chrono::steady_clock;

/// The two ends of a pipe the child writes its output to, closed on exec in this process.
class TOutputPipe {
  public:
    TOutputPipe() {
        if (::pipe2(Ends_, O_CLOEXEC) != 0) {
            throw EInOutError(std::string("Cannot start a program: ") + std::strerror(errno));
        }
    }
    ~TOutputPipe() {
        CloseWriteEnd();
        ::close(Ends_[0]);
    }
    TOutputPipe(const TOutputPipe&) = delete;
    TOutputPipe& operator=(const TOutputPipe&) = delete;
    int ReadEnd() const { return Ends_[0]; }
    int WriteEnd() const { return Ends_[1]; }
    void CloseWriteEnd() {
        if (Ends_[1] >= 0) ::close(Ends_[1]);
        Ends_[1] = -1;
    }

  private:
    int Ends_[2] = {-1, -1};
};

/// Starts the program in a process group of its own (so that stopping it stops what it
/// started), input from the null device, output and errors into `Pipe`.
pid_t Spawn(const TProgramRun& Run, const TOutputPipe& Pipe) {
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&Actions, Pipe.WriteEnd(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&Actions, Pipe.WriteEnd(), STDERR_FILENO);
    posix_spawnattr_t Attributes;
    posix_spawnattr_init(&Attributes);
    posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&Attributes, 0);
    sigset_t Defaults;
    sigemptyset(&Defaults);
    sigaddset(&Defaults, SIGPIPE);
    sigaddset(&Defaults, SIGINT);
    posix_spawnattr_setsigdefault(&Attributes, &Defaults);

    std::vector<char*> Argv;
    Argv.push_back(const_cast<char*>(Run.Program.c_str()));
    for (const std::string& Argument : Run.Arguments)
        Argv.push_back(const_cast<char*>(Argument.c_str()));
    Argv.push_back(nullptr);
    pid_t Child = -1;
    const int Error =
        ::posix_spawn(&Child, Run.Program.c_str(), &Actions, &Attributes, Argv.data(), environ);
    posix_spawnattr_destroy(&Attributes);
    posix_spawn_file_actions_destroy(&Actions);
    if (Error != 0) {
        throw EInOutError("Cannot start " + Run.Program + ": " + std::strerror(Error));
    }
    return Child;
}

int StatusOf(int WaitStatus) {
    if (WIFEXITED(WaitStatus)) return WEXITSTATUS(WaitStatus);
    if (WIFSIGNALED(WaitStatus)) return 128 + WTERMSIG(WaitStatus);
    return 255;
}

}  // namespace

TProgramOutcome RunProgram(const TProgramRun& Run) {
    TOutputPipe Pipe;
    const pid_t Child = Spawn(Run, Pipe);
    Pipe.CloseWriteEnd();
    const Clock::time_point Deadline = Clock::now() + Run.TimeLimit;
    TProgramOutcome Outcome;
    bool OutputOpen = true;
    char Buffer[4096];
    for (;;) {
        // The output may stay open after the program ends (something it started holds it):
        // the program's own end is what counts. It is not reaped yet, so that its process
        // group cannot be another's when what it left running is stopped.
        siginfo_t Ended{};
        if (::waitid(P_PID, Child, &Ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            Ended.si_pid == Child) {
            Outcome.Finished = true;
            break;
        }
        if (Clock::now() >= Deadline) break;
        if (Run.Waiting) Run.Waiting();
        pollfd Poll{Pipe.ReadEnd(), POLLIN, 0};
        if (OutputOpen && ::poll(&Poll, 1, 100) > 0) {
            const ssize_t Count = ::read(Pipe.ReadEnd(), Buffer, sizeof Buffer);
            if (Count > 0 && Run.Output) Run.Output(std::string_view(Buffer, Count));
            if (Count == 0) OutputOpen = false;
        } else if (!OutputOpen) {
            ::usleep(50000);
        }
    }
    // What it wrote just before it ended, but not what something it left running goes on
    // writing.
    std::size_t Left = 1 << 20;
    for (pollfd Poll{Pipe.ReadEnd(), POLLIN, 0};
         OutputOpen && Left > 0 && ::poll(&Poll, 1, 0) > 0;) {
        const ssize_t Count = ::read(Pipe.ReadEnd(), Buffer, sizeof Buffer);
        if (Count <= 0) break;
        if (Run.Output) Run.Output(std::string_view(Buffer, Count));
        Left -= std::min<std::size_t>(Left, Count);
    }
    // Nothing it started outlives it holding the cable.
    ::kill(-Child, SIGKILL);
    int WaitStatus = 0;
    ::waitpid(Child, &WaitStatus, 0);
    Outcome.ExitStatus = StatusOf(WaitStatus);
    return Outcome;
}

}  // namespace marrowgate::platform
