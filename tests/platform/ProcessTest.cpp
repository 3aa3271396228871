#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#ifndef _WIN32
#include <fstream>
#endif

#include "platform/Process.h"
#include "support/StandInLink.h"
#include "support/TempFolder.h"

namespace marrowgate::platform {
namespace {

using namespace std::chrono_literals;
using test::TempFolder;

/// Runs the stand-in link program with `Arguments`, what it writes gathered in `Output`.
TProgramOutcome RunStandIn(const std::vector<std::string>& Arguments, std::string& Output,
                           std::chrono::milliseconds TimeLimit = 20s) {
    return RunProgram({test::TStandInLink::Path(),
                       Arguments,
                       TimeLimit,
                       [&](std::string_view Piece) { Output += Piece; },
                       nullptr,
                       {}});
}

TEST(ProcessTest, PassesEveryArgumentWholeWithoutAShellAndNoInput) {
    TempFolder Folder;
    test::TStandInLink StandIn(Folder);
    const std::vector<std::string> Arguments = {"plain",
                                                "with blank",
                                                "quote\"inside",
                                                "ends in a backslash\\",
                                                "C:\\Some Folder\\",
                                                "back\\\\\"slashes",
                                                "",
                                                "\xC3\xBC\x6E\x69 \xE5\x90\x8D\xE5\x89\x8D",
                                                "$HOME %PATH% *.89p; exit 1 | &"};
    std::string Output;
    const TProgramOutcome Outcome = RunStandIn(Arguments, Output);
    EXPECT_EQ(Outcome.End, peExited);
    EXPECT_EQ(Outcome.ExitStatus, 0);
    std::vector<std::string> Expected = {"stdin: end"};
    Expected.insert(Expected.end(), Arguments.begin(), Arguments.end());
    EXPECT_EQ(StandIn.Recorded(), Expected);
}

TEST(ProcessTest, ReportsTheExitStatusAndPassesTheOutputOn) {
    TempFolder Folder;
    test::TStandInLink StandIn(Folder);
    for (const int Status : {0, 3, 255}) {
        StandIn.Answer(Status, "Msg: no cable\nCause: none\n");
        std::string Output;
        const TProgramOutcome Outcome = RunStandIn({}, Output);
        EXPECT_EQ(Outcome.End, peExited);
        EXPECT_EQ(Outcome.ExitStatus, Status);
        EXPECT_EQ(Output, "Msg: no cable\nCause: none\n");
    }
}

TEST(ProcessTest, StopsAProgramPastItsTimeLimitOrWhenTheCallerSaysSo) {
    TempFolder Folder;
    test::TStandInLink StandIn(Folder);
    StandIn.SleepFor(60);
    const struct {
        const char* Name;
        std::chrono::milliseconds Limit;
        int GoOnFor;  // calls, before the caller says stop
        TProgramEnd End;
    } Cases[] = {{"time limit", 500ms, 1000000, peTimedOut}, {"the caller", 30s, 3, peStopped}};
    for (const auto& C : Cases) {
        int Asked = 0;
        const auto Start = std::chrono::steady_clock::now();
        const TProgramOutcome Outcome = RunProgram({test::TStandInLink::Path(),
                                                    {},
                                                    C.Limit,
                                                    {},
                                                    [&] { return ++Asked <= C.GoOnFor; },
                                                    {}});
        EXPECT_EQ(Outcome.End, C.End) << C.Name;
        EXPECT_LT(std::chrono::steady_clock::now() - Start, 20s) << C.Name;
        EXPECT_GT(Asked, 0) << C.Name;
    }
}

TEST(ProcessTest, AProgramThatCannotStartIsAnOutcomeThatSaysWhy) {
    TempFolder Folder;
    const TProgramOutcome Outcome = RunProgram({Folder / "no-such-program", {}, 5s, {}, {}, {}});
    EXPECT_EQ(Outcome.End, peNotStarted);
    EXPECT_FALSE(Outcome.StartError.empty());
}

TEST(ProcessTest, TheProgramRunsInTheWorkingFolderAndOpensItsFilesByTheNamesGiven) {
    TempFolder Folder;
    test::TStandInLink StandIn(Folder);
    StandIn.OpenTheFiles();
    const std::string Work = Folder.MakeFolder("work");
    Folder.WriteFile("work/-dash.89p", "12345");
    const std::optional<std::string> Argument = FileArgument(Work, "-dash.89p");
    ASSERT_TRUE(Argument);
    std::string Output;
    const TProgramOutcome Outcome = RunProgram({test::TStandInLink::Path(),
                                                {*Argument},
                                                20s,
                                                {},
                                                {},
                                                WorkingFolderPath(Work).value_or("")});
    EXPECT_EQ(Outcome.End, peExited);
    EXPECT_EQ(StandIn.Opened(), (std::vector<std::pair<std::string, long>>{{*Argument, 5}}));
}

#ifndef _WIN32
TEST(ProcessTest, WhatTheProgramLeftRunningNeitherKeepsUsWaitingNorOutlivesIt) {
    TempFolder Folder;
    const std::string Pid = Folder / "pid";
    const auto Start = std::chrono::steady_clock::now();
    const TProgramOutcome Outcome = RunProgram(
        {"/bin/sh", {"-c", "sleep 60 & echo $! > '" + Pid + "'; echo started"}, 30s, {}, {}, {}});
    EXPECT_EQ(Outcome.End, peExited);
    EXPECT_LT(std::chrono::steady_clock::now() - Start, 20s);
    // Stopped, it is gone or a zombie nobody reaped yet.
    const std::string Left = test::ReadText(Pid);
    std::this_thread::sleep_for(200ms);
    std::ifstream Stat("/proc/" + std::to_string(std::stoi(Left)) + "/stat");
    std::string Number, Name, State;
    EXPECT_TRUE(!(Stat >> Number >> Name >> State) || State == "Z")
        << "the program's child still runs";
}
#endif

}  // namespace
}  // namespace marrowgate::platform
