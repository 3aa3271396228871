#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#ifndef _WIN32
#include <fstream>
#endif

#include "platform/Errors.h"
#include "platform/Process.h"
#include "support/ScopedEnvironment.h"
#include "support/StandInLink.h"
#include "support/TempFolder.h"

namespace marrowgate::platform {
namespace {

using namespace std::chrono_literals;
using test::ScopedEnvironment;
using test::TempFolder;

/// Runs the stand-in link program with `Arguments`, what it writes gathered in `Output`.
TProgramOutcome RunStandIn(const std::vector<std::string>& Arguments, std::string& Output,
                           std::chrono::milliseconds TimeLimit = 20s) {
    // The output callback may be called several times with pieces of any length, so they are
    // appended. It holds a reference to Output, which is valid because RunProgram returns before
    // the caller's string goes away.
    TProgramRun Run{test::StandInLinkPath(),
                    Arguments,
                    TimeLimit,
                    [&](std::string_view Piece) { Output += Piece; },
                    {}};
    return RunProgram(Run);
}

// A final newline adds no extra line, but an empty line in between is kept. The empty argument in
// the test below depends on that.
std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> Result;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);)
        Result.push_back(Line);
    return Result;
}

TEST(ProcessTest, PassesEveryArgumentWholeWithoutAShellAndNoInput) {
    TempFolder Folder;
    const std::string Record = Folder / "record.txt";
    ScopedEnvironment Recording("STAND_IN_RECORD", Record);
    // Each one breaks under a different mistake in quoting. A backslash at the end could escape a
    // closing quote, the empty one could vanish, and a shell would expand or split the last.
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
    EXPECT_TRUE(Outcome.Finished);
    EXPECT_EQ(Outcome.ExitStatus, 0);
    // The record starts with what the program found on its standard input, which must be at its
    // end at once, followed by one line per argument.
    std::vector<std::string> Expected = {"stdin: end"};
    Expected.insert(Expected.end(), Arguments.begin(), Arguments.end());
    EXPECT_EQ(Lines(test::ReadText(Record)), Expected);
}

TEST(ProcessTest, ReportsTheExitStatusAndPassesTheOutputOn) {
    // A status other than 0 is still a normal end, so Finished stays true. 255 is the largest
    // status POSIX passes on.
    for (const char* Status : {"0", "3", "255"}) {
        ScopedEnvironment Exit("STAND_IN_EXIT", std::string(Status));
        ScopedEnvironment Said("STAND_IN_OUTPUT", std::string("Msg: no cable\nCause: none\n"));
        std::string Output;
        const TProgramOutcome Outcome = RunStandIn({}, Output);
        EXPECT_TRUE(Outcome.Finished);
        EXPECT_EQ(Outcome.ExitStatus, std::stoi(Status));
        EXPECT_EQ(Output, "Msg: no cable\nCause: none\n");
    }
}

TEST(ProcessTest, StopsAProgramPastItsTimeLimit) {
    ScopedEnvironment Sleep("STAND_IN_SLEEP", std::string("60"));
    int Waited = 0;
    const auto Start = std::chrono::steady_clock::now();
    const TProgramOutcome Outcome =
        RunProgram({test::StandInLinkPath(), {}, 500ms, {}, [&] { ++Waited; }});
    EXPECT_FALSE(Outcome.Finished);
    // The bound is far above the limit of 500 ms, so a slow machine does not fail the test.
    EXPECT_LT(std::chrono::steady_clock::now() - Start, 30s);
    // The last callback must run at least once while the program is being waited for.
    EXPECT_GT(Waited, 0);
}

TEST(ProcessTest, ProgramThatCannotStartIsAnError) {
    TempFolder Folder;
    // A failed start throws, so it cannot be mistaken for a run that was stopped, which returns
    // with Finished false.
    EXPECT_THROW(RunProgram({Folder / "no-such-program", {}, 5s, {}, {}}), EInOutError);
}

#ifndef _WIN32
TEST(ProcessTest, WhatTheProgramLeftRunningNeitherKeepsUsWaitingNorOutlivesIt) {
    TempFolder Folder;
    const std::string Pid = Folder / "pid";
    const auto Start = std::chrono::steady_clock::now();
    // The shell ends at once, but its background sleep inherits the output pipe and holds it open.
    // Reading until the pipe closes would take 60 seconds, or run into the limit of 30, and both
    // break the 20 second bound.
    const TProgramOutcome Outcome = RunProgram(
        {"/bin/sh", {"-c", "sleep 60 & echo $! > '" + Pid + "'; echo started"}, 30s, {}, {}});
    EXPECT_TRUE(Outcome.Finished);
    EXPECT_LT(std::chrono::steady_clock::now() - Start, 20s);
    // Stopped, it is gone or a zombie nobody reaped yet.
    const std::string Left = test::ReadText(Pid);
    // A signal takes effect with some delay, so the process gets a moment to go.
    std::this_thread::sleep_for(200ms);
    // The file begins with the process number, the name in parentheses and the state letter. If
    // the process is gone the file cannot be opened, the reads fail, and that counts as success.
    std::ifstream Stat("/proc/" + std::to_string(std::stoi(Left)) + "/stat");
    std::string Number, Name, State;
    EXPECT_TRUE(!(Stat >> Number >> Name >> State) || State == "Z")
        << "the program's child still runs";
}
#endif

}  // namespace
}  // namespace marrowgate::platform
