// Other programs run and waited for on POSIX systems.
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
#include <iterator>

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

/// The signals that ask this program to end: an interrupt, a terminal closed, a termination
/// request (what `timeout` sends).
constexpr int EndSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t EndAsked = 0;

void NoteEndAsked(int Signal) {
    EndAsked = Signal;
}

/// While it lives, a signal that asks this program to end is noted instead of acted on (one the
/// program ignores stays ignored), so that the program it runs can be stopped first; then the
/// signal is acted on as before.
class TEndSignalsNoted {
  public:
    TEndSignalsNoted() {
        EndAsked = 0;
        struct sigaction Note {};
        Note.sa_handler = NoteEndAsked;
        sigemptyset(&Note.sa_mask);
        for (std::size_t I = 0; I < std::size(EndSignals); ++I) {
            ::sigaction(EndSignals[I], nullptr, &Before_[I]);
            if (Before_[I].sa_handler != SIG_IGN) ::sigaction(EndSignals[I], &Note, nullptr);
        }
    }
    ~TEndSignalsNoted() {
        for (std::size_t I = 0; I < std::size(EndSignals); ++I)
            ::sigaction(EndSignals[I], &Before_[I], nullptr);
        if (EndAsked != 0) ::raise(EndAsked);
    }
    TEndSignalsNoted(const TEndSignalsNoted&) = delete;
    TEndSignalsNoted& operator=(const TEndSignalsNoted&) = delete;

    bool Asked() const { return EndAsked != 0; }

  private:
    struct sigaction Before_[std::size(EndSignals)];
};

/// The two ends of a pipe the child writes its output to, closed on exec in this process.
class TOutputPipe {
  public:
    TOutputPipe() : Error_(::pipe2(Ends_, O_CLOEXEC) != 0 ? errno : 0) {}
    ~TOutputPipe() {
        CloseWriteEnd();
        if (Ends_[0] >= 0) ::close(Ends_[0]);
    }
    TOutputPipe(const TOutputPipe&) = delete;
    TOutputPipe& operator=(const TOutputPipe&) = delete;
    /// Why the pipe could not be made; 0 when it was.
    int Error() const { return Error_; }
    int ReadEnd() const { return Ends_[0]; }
    int WriteEnd() const { return Ends_[1]; }
    void CloseWriteEnd() {
        if (Ends_[1] >= 0) ::close(Ends_[1]);
        Ends_[1] = -1;
    }

  private:
    int Ends_[2] = {-1, -1};
    int Error_;
};

/// A process that leads the process group the program runs in, and ends that group should this
/// program end without having done so (killed, crashed): it waits on a pipe whose other end
/// only this program holds, and the system closes that end however this program ends. It runs
/// no more than async-signal-safe calls, as a copy of a program with threads must.
class TGroupWatcher {
  public:
    TGroupWatcher() {
        int Ends[2];
        if (::pipe2(Ends, O_CLOEXEC) != 0) return;
        const pid_t Pid = ::fork();
        if (Pid == 0) {
            ::setpgid(0, 0);
            ::close(Ends[1]);
            char Byte;
            while (::read(Ends[0], &Byte, 1) < 0 && errno == EINTR) {
            }
            ::kill(0, SIGKILL);  // its own group: the program, all it started, and itself
            ::_exit(0);
        }
        ::close(Ends[0]);
        if (Pid < 0) {
            ::close(Ends[1]);
            return;
        }
        ::setpgid(Pid, Pid);  // before the program joins it, whichever of the two runs first
        Pid_ = Pid;
        WriteEnd_ = Ends[1];
    }
    ~TGroupWatcher() {
        if (Pid_ < 0) return;
        ::kill(Pid_, SIGKILL);
        ::close(WriteEnd_);
        while (::waitpid(Pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    TGroupWatcher(const TGroupWatcher&) = delete;
    TGroupWatcher& operator=(const TGroupWatcher&) = delete;

    /// The group the program is to run in; 0 (a group of its own) where no watcher could start.
    pid_t Group() const { return Pid_ < 0 ? 0 : Pid_; }

  private:
    pid_t Pid_ = -1;
    int WriteEnd_ = -1;
};

/// Starts the program in the process group `Group` (0: a group of its own), so that stopping the
/// group stops what it started, input from the null device, output and errors into `Pipe`.
/// Returns the child, or -1 with the reason in `Error`.
pid_t Spawn(const TProgramRun& Run, const TOutputPipe& Pipe, pid_t Group, int& Error) {
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&Actions, Pipe.WriteEnd(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&Actions, Pipe.WriteEnd(), STDERR_FILENO);
    if (!Run.WorkingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&Actions, Run.WorkingFolder.c_str());
    posix_spawnattr_t Attributes;
    posix_spawnattr_init(&Attributes);
    posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&Attributes, Group);
    sigset_t Defaults;
    sigemptyset(&Defaults);
    sigaddset(&Defaults, SIGPIPE);
    for (const int Signal : EndSignals)
        sigaddset(&Defaults, Signal);
    posix_spawnattr_setsigdefault(&Attributes, &Defaults);

    std::vector<char*> Argv;
    Argv.push_back(const_cast<char*>(Run.Program.c_str()));
    for (const std::string& Argument : Run.Arguments)
        Argv.push_back(const_cast<char*>(Argument.c_str()));
    Argv.push_back(nullptr);
    pid_t Child = -1;
    Error = ::posix_spawn(&Child, Run.Program.c_str(), &Actions, &Attributes, Argv.data(), environ);
    posix_spawnattr_destroy(&Attributes);
    posix_spawn_file_actions_destroy(&Actions);
    return Error == 0 ? Child : -1;
}

int StatusOf(int WaitStatus) {
    if (WIFEXITED(WaitStatus)) return WEXITSTATUS(WaitStatus);
    if (WIFSIGNALED(WaitStatus)) return 128 + WTERMSIG(WaitStatus);
    return 255;
}

}  // namespace

TProgramOutcome RunProgram(const TProgramRun& Run) {
    TProgramOutcome Outcome;
    // First, so that it holds none of the descriptors made for the program.
    const TGroupWatcher Watcher;
    TOutputPipe Pipe;
    if (Pipe.Error() != 0) {
        Outcome.StartError = std::strerror(Pipe.Error());
        return Outcome;
    }
    // Noted from before the program starts, so that none is lost in between.
    const TEndSignalsNoted Signals;
    int Error = 0;
    const pid_t Child = Spawn(Run, Pipe, Watcher.Group(), Error);
    if (Child < 0) {
        Outcome.StartError = std::strerror(Error);
        return Outcome;
    }
    Pipe.CloseWriteEnd();
    const Clock::time_point Deadline = Clock::now() + Run.TimeLimit;
    bool OutputOpen = true;
    char Buffer[4096];
    for (;;) {
        // The output may stay open after the program ends (something it started holds it):
        // the program's own end is what counts. It is not reaped yet, so that its process
        // group cannot be another's when what it left running is stopped.
        siginfo_t Ended{};
        if (::waitid(P_PID, Child, &Ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            Ended.si_pid == Child) {
            Outcome.End = peExited;
            break;
        }
        // However much it writes, the limit and the caller are heard at every turn.
        if (Signals.Asked() || (Run.GoOn && !Run.GoOn())) {
            Outcome.End = peStopped;
            break;
        }
        if (Clock::now() >= Deadline) {
            Outcome.End = peTimedOut;
            break;
        }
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
    std::size_t Left = Outcome.End == peExited ? 1 << 20 : 0;
    for (pollfd Poll{Pipe.ReadEnd(), POLLIN, 0};
         OutputOpen && Left > 0 && ::poll(&Poll, 1, 0) > 0;) {
        const ssize_t Count = ::read(Pipe.ReadEnd(), Buffer, sizeof Buffer);
        if (Count <= 0) break;
        if (Run.Output) Run.Output(std::string_view(Buffer, Count));
        Left -= std::min<std::size_t>(Left, Count);
    }
    // Nothing it started outlives it holding the cable.
    ::kill(-(Watcher.Group() != 0 ? Watcher.Group() : Child), SIGKILL);
    int WaitStatus = 0;
    while (::waitpid(Child, &WaitStatus, 0) < 0 && errno == EINTR) {
    }
    Outcome.ExitStatus = StatusOf(WaitStatus);
    return Outcome;
}

std::optional<std::string> FileArgument(const std::string&, const std::string& Name) {
    // Relative to the working folder, and never taken for an option.
    return "./" + Name;
}

std::optional<std::string> WorkingFolderPath(const std::string& Folder) {
    return Folder;
}

}  // namespace marrowgate::platform
