// Other programs a test starts and waits for, which end with the test however it ends.
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace marrowgate::test {

namespace {

std::vector<char*> Pointers(const std::vector<std::string>& Strings) {
    std::vector<char*> List;
    for (const std::string& S : Strings)
        List.push_back(const_cast<char*>(S.c_str()));
    List.push_back(nullptr);
    return List;
}

}  // namespace

TChildProcess::TChildProcess(const std::vector<std::string>& Command,
                             const std::vector<std::string>& Environment,
                             const TChildOutput& Output) {
    // Everything the child needs is made before it is: after fork, a copy of a program with
    // threads may only make async-signal-safe calls.
    const auto Arguments = Pointers(Command);
    const auto Variables = Pointers(Environment);
    const int Mode = O_WRONLY | O_CREAT | O_CLOEXEC | (Output.Append ? O_APPEND : O_TRUNC);
    const pid_t Parent = ::getpid();
    int Report[2];
    if (::pipe2(Report, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    Pid_ = ::fork();
    if (Pid_ == 0) {
        // It ends with the test however the test ends: killed by its time limit, say.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != Parent) ::_exit(127);
        ::close(Report[0]);
        const int Null = ::open("/dev/null", O_RDONLY);
        ::dup2(Null, 0);
        if (Output.Output) {
            ::dup2(::open(Output.Output->c_str(), Mode, 0644), 1);
        } else {
            ::close(1);
        }
        if (Output.Errors) {
            ::dup2(::open(Output.Errors->c_str(), Mode, 0644), 2);
        } else if (Output.Output) {
            ::dup2(1, 2);
        }
        ::execvpe(Arguments[0], Arguments.data(), Variables.data());
        const int Error = errno;
        ::write(Report[1], &Error, sizeof Error);
        ::_exit(127);
    }
    ::close(Report[1]);
    int Error = Pid_ < 0 ? errno : 0;
    if (Pid_ > 0 && ::read(Report[0], &Error, sizeof Error) == sizeof Error) {
        ::waitpid(Pid_, nullptr, 0);
        Ended_ = true;
    }
    ::close(Report[0]);
    if (Error != 0)
        throw std::runtime_error("cannot start " + Command[0] + ": " + std::strerror(Error));
}

TChildProcess::~TChildProcess() {
    if (Ended_) return;
    ::kill(Pid_, SIGTERM);  // an X server, say, cleans up after itself
    ::waitpid(Pid_, nullptr, 0);
}

int TChildProcess::Wait(std::chrono::milliseconds Limit) {
    const auto Deadline = std::chrono::steady_clock::now() + Limit;
    int Status = 0;
    while (::waitpid(Pid_, &Status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > Deadline) {
            ::kill(Pid_, SIGKILL);
            ::waitpid(Pid_, nullptr, 0);
            Ended_ = true;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Ended_ = true;
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

void TChildProcess::Signal(int Signal) {
    ::kill(Pid_, Signal);
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& Changes) {
    std::vector<std::string> Result;
    for (char** Entry = environ; *Entry; ++Entry) {
        const std::string Variable = *Entry;
        const std::string Name = Variable.substr(0, Variable.find('=') + 1);
        bool Replaced = false;
        for (const std::string& Change : Changes)
            Replaced = Replaced || Change.compare(0, Name.size(), Name) == 0;
        if (!Replaced) Result.push_back(Variable);
    }
    Result.insert(Result.end(), Changes.begin(), Changes.end());
    return Result;
}

bool ProcessRuns(pid_t Pid) {
    std::ifstream Stat("/proc/" + std::to_string(Pid) + "/stat");
    std::string Number, Name, State;
    return static_cast<bool>(Stat >> Number >> Name >> State) && State != "Z";
}

std::string AsNobody(const std::function<std::string()>& Work) {
    constexpr uid_t Nobody = 65534;
    int Pipe[2];
    if (::pipe(Pipe) != 0) throw std::runtime_error("no pipe for the child");
    const pid_t Child = ::fork();
    if (Child < 0) throw std::runtime_error("no child process");
    if (Child == 0) {
        ::close(Pipe[0]);
        if (::geteuid() == 0 && (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) ::_exit(2);
        const std::string Result = Work();
        ::_exit(::write(Pipe[1], Result.data(), Result.size()) == ssize_t(Result.size()) ? 0 : 1);
    }
    ::close(Pipe[1]);
    std::string Result;
    char Buffer[4096];
    for (ssize_t Got; (Got = ::read(Pipe[0], Buffer, sizeof Buffer)) > 0;)
        Result.append(Buffer, static_cast<std::size_t>(Got));
    ::close(Pipe[0]);
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        throw std::runtime_error("the child running as nobody failed");
    return Result;
}

}  // namespace marrowgate::test
