#include "support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
    const int Mode = O_WRONLY | O_CREAT | (Output.Append ? O_APPEND : O_TRUNC);
    if (Output.Output) {
        posix_spawn_file_actions_addopen(&Actions, 1, Output.Output->c_str(), Mode, 0644);
    } else {
        posix_spawn_file_actions_addclose(&Actions, 1);
    }
    if (Output.Errors) {
        posix_spawn_file_actions_addopen(&Actions, 2, Output.Errors->c_str(), Mode, 0644);
    } else if (Output.Output) {
        posix_spawn_file_actions_adddup2(&Actions, 1, 2);
    }
    const auto Arguments = Pointers(Command);
    const auto Variables = Pointers(Environment);
    const int Error = ::posix_spawnp(&Pid_, Command[0].c_str(), &Actions, nullptr, Arguments.data(),
                                     Variables.data());
    posix_spawn_file_actions_destroy(&Actions);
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

}  // namespace marrowgate::test
