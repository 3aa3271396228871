// The command line against the real link program and a TI-89 on the emulator's virtual cable,
// a fake one or PedroM in the emulator: what the calculator receives is what was staged.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>

#include "catalogue/CalculatorFile.h"
#include "catalogue/CalculatorModel.h"
#include "catalogue/Store.h"
#include "cli/CommandLine.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "support/CalculatorFiles.h"
#include "support/EmulatedTi89.h"
#include "support/FakeTi89.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"

namespace marrowgate::test {

// GoogleTest calls this when a comparison fails, so a mismatch shows a readable folder, name and
// checksum instead of raw bytes.
void PrintTo(const TReceivedVariable& V, std::ostream* Out) {
    *Out << V.Folder << "\\" << V.Name << " type " << V.Type << " size " << V.Size << " checksum "
         << V.Checksum;
}

void PrintTo(const TListedVariable& V, std::ostream* Out) {
    *Out << V.Folder << "\\" << V.Name << " size " << V.Size;
}

namespace {

using Variables = std::vector<TReceivedVariable>;
using Strings = std::vector<std::string>;
using Json = nlohmann::json;

/// What a calculator should receive from the calculator files of `Folder` (of every model: a
/// staging folder holds one model's): each file's variable with the checksum the file ends in.
Variables Staged(platform::TFileSystem& Files, const std::string& Folder) {
    Variables Expected;
    for (const auto& Entry : Files.FindEntries(AddBackslash(Folder) + "*", 0)) {
        if (FileFamilyOf(Entry.Name) == 0) continue;
        const std::string Bytes = Files.ReadFile(AddBackslash(Folder) + Entry.Name);
        for (const TCalculatorVariable& V : ReadCalculatorFile(Bytes).Variables) {
            const auto Sum = static_cast<std::uint16_t>(
                static_cast<unsigned char>(Bytes[Bytes.size() - 2]) |
                (static_cast<unsigned char>(Bytes[Bytes.size() - 1]) << 8));
            Expected.push_back({V.Folder, V.Name, V.Type, V.Size, Sum});
        }
    }
    return Expected;
}

// Works on its own copy, so the caller's list keeps its order. Both sides of a comparison pass
// through here, because files need not arrive in the order the folder lists them.
Variables Sorted(Variables List) {
    std::sort(List.begin(), List.end(), [](const auto& A, const auto& B) {
        return std::tie(A.Folder, A.Name) < std::tie(B.Folder, B.Name);
    });
    return List;
}

struct LinkCase {
    const char* Name;
    TFakeTi89Options Calculator;
    int Status;
    /// The calculator installed for and sent to (none: the default), and the extension of the
    /// staged files.
    const char* Model = nullptr;
    const char* Family = ".89";
};

class LinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkTest, InstallAndSendThroughTheLinkProgram) {
    TempFolder Folder;
    ScopedEnvironment Home("HOME", Folder.MakeFolder("home"));
    const auto Files = platform::CreateFileSystem();
    const auto Registry = MakeTestRegistry(Folder);
    const std::string Stage = Folder.MakeFolder("stage");
    TFakeTi89 Calculator(GetParam().Calculator);

    std::ostringstream Out, Err;
    TCommandLineContext Context{*Files, *Registry, '.', Out, Err, false, std::nullopt};
    const auto Start = std::chrono::steady_clock::now();
    Strings Arguments = {"install",  MARROWGATE_SOURCE_DIR "/demo",
                         Stage,      "--send",
                         "--cable",  "TiEmu",
                         "--port",   "2",
                         "--verbose"};
    if (GetParam().Model) Arguments.insert(Arguments.end(), {"--model", GetParam().Model});
    const int Status = RunCommandLine(Arguments, Context);
    EXPECT_EQ(Status, GetParam().Status) << Err.str();
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::minutes(2));
    EXPECT_NE(Err.str().find("TiLP"), std::string::npos) << "the link program's output passed on";

    EXPECT_EQ(Calculator.Faults(), 0) << "the fake answered every packet whole";
    const Variables Expected = Staged(*Files, Stage);
    ASSERT_EQ(Expected.size(), 13u) << "the copy stands whatever became of sending";
    for (const auto& Entry : Files->FindEntries(AddBackslash(Stage) + "*", 0)) {
        const bool OwnFamily = Entry.Name.find(GetParam().Family) != std::string::npos;
        // The Voyage 200 takes the TI-92 Plus files it has no file of its own for.
        EXPECT_TRUE(OwnFamily || (GetParam().Family == std::string(".v2") &&
                                  Entry.Name.find(".9x") != std::string::npos))
            << Entry.Name;
    }
    if (Status == ExitSuccess) {
        EXPECT_EQ(Sorted(Calculator.Received()), Sorted(Expected)) << Err.str();
        EXPECT_NE(Out.str().find("13 files sent to the calculator"), std::string::npos);
    } else {
        EXPECT_LT(Calculator.Received().size(), Expected.size());
        EXPECT_NE(Err.str().find("could not be sent to the calculator"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FakeTi89, LinkTest,
    ::testing::Values(
        LinkCase{"EverythingArrives", {}, ExitSuccess},
        LinkCase{"ALockedVariableIsRefused", {true, "games\\blocks"}, ExitSendFailed},
        LinkCase{"NobodyAnswers", {false, ""}, ExitSendFailed},
        LinkCase{
            "ATi92PlusTakesItsOwnFiles", {true, "", FakeTi92PlusId}, ExitSuccess, "ti92+", ".9x"},
        LinkCase{"AVoyage200TakesItsOwnAndTheTi92PlusFiles",
                 {true, "", FakeTi92PlusId},
                 ExitSuccess,
                 "v200",
                 ".v2"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

/// What a staging folder holds: variables, a Flash application, an operating system.
struct KindsCase {
    const char* Name;
    bool Variables, Application, System;
};

class SendKindsTest : public ::testing::TestWithParam<KindsCase> {};

TEST_P(SendKindsTest, WhatArrivesIsWhatTheReportCallsSent) {
    const KindsCase& C = GetParam();
    TempFolder Folder;
    ScopedEnvironment Home("HOME", Folder.MakeFolder("home"));
    const auto Files = platform::CreateFileSystem();
    const auto Registry = MakeTestRegistry(Folder);
    const std::string Stage = Folder.MakeFolder("stage");
    Variables Expected;
    Json Sent = Json::array(), NotSent = Json::array();
    if (C.Variables) {
        Folder.WriteFile("stage/one.89p", CalculatorFileBytes("one", "\x01\x02\x03"));
        Folder.WriteFile("stage/two.89s", CalculatorFileBytes("two", "text", 0x2D, "games"));
        Expected = Staged(*Files, Stage);
        Sent.push_back("one.89p");
        Sent.push_back("two.89s");
    }
    if (C.Application) {
        std::string Data = "\x81\x0F";
        for (int I = 0; I < 70000; ++I)
            Data += static_cast<char>(I * 7);
        Folder.WriteFile("stage/myapp.89k", FlashFileBytes("myapp", fkApplication, Data));
        std::uint16_t Sum = 0;
        for (const char Byte : Data)
            Sum += static_cast<unsigned char>(Byte);
        Expected.push_back({"", "myapp", 0x24, static_cast<std::uint32_t>(Data.size()), Sum});
        Sent.push_back("myapp.89k");
    }
    if (C.System) {
        Folder.WriteFile("stage/ams.89u", FlashFileBytes("basecode", fkOperatingSystem,
                                                         "\x80\x0F" + std::string(1000, 'o')));
        NotSent.push_back({{"name", "ams.89u"},
                           {"reason",
                            "an operating system is installed with the link program "
                            "by hand"}});
    }
    TFakeTi89 Calculator;
    std::ostringstream Out, Err;
    TCommandLineContext Context{*Files, *Registry, '.', Out, Err, false, std::nullopt};
    const int Status =
        RunCommandLine({"send", Stage, "--cable", "TiEmu", "--port", "2", "--json"}, Context);
    EXPECT_EQ(Status, C.System ? ExitSendFailed : ExitSuccess) << Err.str();
    EXPECT_EQ(Sorted(Calculator.Received()), Sorted(Expected)) << Out.str();
    EXPECT_EQ(Calculator.Faults(), 0) << "the fake answered every packet whole";
    const Json Report = Json::parse(Out.str());
    EXPECT_EQ(Report["files"], Sent);
    EXPECT_EQ(Report["not_sent"], NotSent);
    EXPECT_FALSE(Report.contains("error")) << "the link program did not fail";
}

INSTANTIATE_TEST_SUITE_P(FakeTi89, SendKindsTest,
                         ::testing::Values(KindsCase{"Variables", true, false, false},
                                           KindsCase{"Application", false, true, false},
                                           KindsCase{"VariablesAndApplication", true, true, false},
                                           KindsCase{"VariablesAndSystem", true, false, true},
                                           KindsCase{"ApplicationAndSystem", false, true, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(FieldFilesLinkTest, AGroupArrivesAsItsVariablesAndWhatMustNotBeArchivedUnarchived) {
    TempFolder Folder;
    ScopedEnvironment Home("HOME", Folder.MakeFolder("home"));
    const auto Files = platform::CreateFileSystem();
    const auto Registry = MakeTestRegistry(Folder);
    const std::vector<TWrittenVariable> Group = {{"main", "fatlib", "lib", 0x12, 3},
                                                 {"main", "fatdtx", "dtx", 0x12, 0},
                                                 {"games", "fatddung", "dung", 0x0C, 0}};
    const TWrittenVariable Archived = {"main", "kept", "arch", 0x12, 3};
    Folder.WriteFile("dist/Readme.txt", "");
    Folder.WriteFile("dist/NoArchive.txt", "Keep out of the archive\r\n\r\nfatlib\r\n");
    Folder.WriteFile("dist/Additional Packages/Dungeon/dungeon.89g", VariableFileBytes(Group));
    Folder.WriteFile("dist/Additional Packages/Dungeon/main.kept.89p",
                     VariableFileBytes({Archived}));
    const std::string Stage = Folder.MakeFolder("stage");
    TFakeTi89 Calculator;
    std::ostringstream Out, Err;
    TCommandLineContext Context{*Files, *Registry, '.', Out, Err, false, std::nullopt};
    ASSERT_EQ(RunCommandLine(
                  {"install", Folder / "dist", Stage, "--send", "--cable", "TiEmu", "--port", "2"},
                  Context),
              ExitSuccess)
        << Err.str();
    const auto Sum = [](const TWrittenVariable& V) {
        std::uint16_t Total = static_cast<std::uint16_t>(V.Payload.size() >> 8) +
                              static_cast<std::uint16_t>(V.Payload.size() & 0xFF);
        for (const char Byte : V.Payload)
            Total = static_cast<std::uint16_t>(Total + static_cast<unsigned char>(Byte));
        return Total;
    };
    // The link program sends an archived variable with the type 0x27; fatlib, which
    // NoArchive.txt names, arrives unarchived, kept (not named) as its file has it.
    Variables Expected;
    for (const TWrittenVariable& V : Group) {
        Expected.push_back(
            {V.Folder, V.Name, V.Type, static_cast<std::uint32_t>(V.Payload.size() + 2), Sum(V)});
    }
    Expected.push_back({"main", "kept", 0x27, 6, Sum(Archived)});
    EXPECT_EQ(Sorted(Calculator.Received()), Sorted(Expected)) << Err.str();
}

TEST(StagedLaterLinkTest, StagedWithoutTheCableThenSentThenNothingLeftToSend) {
    TempFolder Folder;
    ScopedEnvironment Home("HOME", Folder.MakeFolder("home"));
    const auto Files = platform::CreateFileSystem();
    const auto Registry = MakeTestRegistry(Folder);
    const std::string Stage = Folder.MakeFolder("stage");
    std::ostringstream Out, Err;
    TCommandLineContext Context{*Files, *Registry, '.', Out, Err, false, std::nullopt};
    ASSERT_EQ(RunCommandLine({"install", MARROWGATE_SOURCE_DIR "/demo", Stage}, Context),
              ExitSuccess);
    const Strings SendAgain = {
        "install", MARROWGATE_SOURCE_DIR "/demo", Stage, "--send", "--cable", "TiEmu", "--port",
        "2"};
    {
        TFakeTi89 Calculator;
        ASSERT_EQ(RunCommandLine(SendAgain, Context), ExitSuccess) << Err.str();
        EXPECT_EQ(Calculator.Received().size(), 13u) << "installed and unchanged, but not sent";
    }
    Out.str("");
    TFakeTi89 Calculator;
    ASSERT_EQ(RunCommandLine(SendAgain, Context), ExitSuccess) << Err.str();
    EXPECT_TRUE(Calculator.Received().empty());
    EXPECT_NE(Out.str().find("Nothing to send: every ticked package is on the calculator"),
              std::string::npos)
        << Out.str();
}

TEST(FieldFilesLinkTest, ACutFileIsNeverHandedOverAndItsPackageNotRecorded) {
    TempFolder Folder;
    ScopedEnvironment Home("HOME", Folder.MakeFolder("home"));
    const auto Files = platform::CreateFileSystem();
    const auto Registry = MakeTestRegistry(Folder);
    Folder.WriteFile("dist/Readme.txt", "");
    Folder.WriteFile("dist/Additional Packages/Good/one.89p",
                     CalculatorFileBytes("one", "\x01\x02\x03"));
    Folder.WriteFile("dist/Additional Packages/Good/two.89s",
                     CalculatorFileBytes("two", "text", 0x2D));
    Folder.WriteFile("dist/Additional Packages/Cut/fine.89p", CalculatorFileBytes("fine", "\x04"));
    Folder.WriteFile("dist/Additional Packages/Cut/cut.89p",
                     CalculatorFileBytes("cut", std::string(200, 'c')).substr(0, 40));
    const std::string Stage = Folder.MakeFolder("stage");
    TFakeTi89 Calculator;
    std::ostringstream Out, Err;
    TCommandLineContext Context{*Files, *Registry, '.', Out, Err, false, std::nullopt};
    EXPECT_EQ(RunCommandLine({"install", Folder / "dist", Stage, "--send", "--cable", "TiEmu",
                              "--port", "2", "--json"},
                             Context),
              ExitSendFailed)
        << Err.str();
    Variables Arrived = Sorted(Calculator.Received());
    ASSERT_EQ(Arrived.size(), 3u) << "the variables of every sound file";
    EXPECT_EQ(Arrived[0].Name, "fine");
    const Json Report = Json::parse(Out.str());
    ASSERT_EQ(Report["send"]["not_sent"].size(), 1u);
    EXPECT_EQ(Report["send"]["not_sent"][0]["name"], "cut.89p");
    const std::string Why = Report["send"]["not_sent"][0]["reason"];
    EXPECT_NE(Why.find("no sound calculator file"), std::string::npos) << Why;
    Registry->OpenKeyReadOnly(PackagesKey);
    EXPECT_NE(Registry->ReadString("Good"), "") << "its files arrived";
    EXPECT_EQ(Registry->ReadString("Cut"), "") << "not recorded: the next run sends it again";
    Registry->CloseKey();
}

// Where the emulator is installed; MARROWGATE_EMULATOR_TESTS=0 leaves it out.
TEST(EmulatorTest, PedroMListsTheDemoSentToIt) {
    if (!TEmulatedTi89::Installed()) GTEST_SKIP() << "tiemu, Xvfb or xdotool is not installed";
    if (platform::EnvironmentVariable("MARROWGATE_EMULATOR_TESTS") == "0")
        GTEST_SKIP() << "MARROWGATE_EMULATOR_TESTS=0";
    TempFolder Folder;
    ScopedEnvironment Home("HOME", Folder.MakeFolder("home"));
    const auto Files = platform::CreateFileSystem();
    const auto Registry = MakeTestRegistry(Folder);
    const std::string Stage = Folder.MakeFolder("stage");
    std::ostringstream Out, Err;
    // What the link program says is in the log, kept for the failure's message.
    const std::string Log = Folder.Path() + "/Marrowgate.log";
    TCommandLineContext Context{*Files, *Registry, '.', Out, Err, false, Log};
    ASSERT_EQ(RunCommandLine({"install", MARROWGATE_SOURCE_DIR "/demo", Stage}, Context),
              ExitSuccess)
        << Err.str();

    std::vector<TListedVariable> Expected;
    for (const TReceivedVariable& V : Staged(*Files, Stage))
        Expected.push_back({V.Folder, V.Name, V.Size});
    TEmulatedTi89 Calculator(Folder.MakeFolder("tiemu"));
    // Not listed before sending: PedroM may hold the link after a listing until a key is
    // pressed, and the link program would meet that. It makes the demo's folders itself.
    ASSERT_EQ(RunCommandLine({"send", Stage, "--cable", "TiEmu", "--port", "2"}, Context),
              ExitSuccess)
        << Err.str() << "The link program said:\n"
        << ReadText(Log);
    const auto ByPlace = [](const TListedVariable& A, const TListedVariable& B) {
        return std::tie(A.Folder, A.Name) < std::tie(B.Folder, B.Name);
    };
    auto Listed = Calculator.List().Variables;
    std::sort(Listed.begin(), Listed.end(), ByPlace);
    std::sort(Expected.begin(), Expected.end(), ByPlace);
    EXPECT_EQ(Listed, Expected) << Err.str();
}

}  // namespace
}  // namespace marrowgate::test
