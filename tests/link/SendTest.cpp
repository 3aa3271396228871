#include "link/Send.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "platform/Process.h"
#include "support/CalculatorFiles.h"
#include "support/InMemoryPackages.h"
#include "support/LinkPrinters.h"
#include "support/StandInLink.h"
#include "support/TempFolder.h"

namespace marrowgate {
namespace {

using Strings = std::vector<std::string>;
using namespace std::chrono_literals;

/// Sends from a staging folder of the test's own with the stand-in link program.
class SendTest : public ::testing::Test {
  protected:
    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
    test::TempFolder Folder;
    test::TStandInLink StandIn{Folder};
    std::optional<TLinkProgram> Program = TLinkProgram{test::TStandInLink::Path(), std::nullopt};
    const TLinkChoice Choice{"TiEmu", 2, mdTi89Titanium};
    std::string Stage = Folder.MakeFolder("stage");

    void Put(const Strings& Names) {
        for (const std::string& Name : Names)
            Folder.WriteFile("stage/" + Name, test::FileBytesFor(Name));
    }
    TSendReport Send(const Strings& Names, const TSendWatch& Watch = {}) {
        return SendToCalculator(*Files, Program, {Stage, Names, Choice}, Watch);
    }
};

TEST_F(SendTest, VariablesGoInOneRunApplicationsInTheirOwnAndNoOperatingSystemAtAll) {
    const struct {
        const char* Name;
        Strings Files;
        std::vector<Strings> Runs;
        Strings Sent;
        std::vector<TUnsentFile> NotSent;
    } Cases[] = {
        {"variables", {"a.89p", "b.89z"}, {{"a.89p", "b.89z"}}, {"a.89p", "b.89z"}, {}},
        {"an application", {"app.89k"}, {{"app.89k"}}, {"app.89k"}, {}},
        {"variables and an application",
         {"a.89p", "app.89k", "b.89z"},
         {{"a.89p", "b.89z"}, {"app.89k"}},
         {"a.89p", "b.89z", "app.89k"},
         {}},
        {"variables and an operating system",
         {"a.89p", "ams.89u"},
         {{"a.89p"}},
         {"a.89p"},
         {{"ams.89u", nrOperatingSystem}}},
        {"an application and an operating system",
         {"ams.89U", "app.89K"},
         {{"app.89K"}},
         {"app.89K"},
         {{"ams.89U", nrOperatingSystem}}},
    };
    for (const auto& C : Cases) {
        StandIn.Forget();
        Put(C.Files);
        const TSendReport Report = Send(C.Files);
        std::vector<Strings> Expected;
        for (const Strings& Run : C.Runs) {
            Expected.emplace_back();
            for (const std::string& Name : Run)
                Expected.back().push_back(*platform::FileArgument(Stage, Name));
        }
        EXPECT_EQ(StandIn.Runs(), Expected) << C.Name;
        EXPECT_EQ(Report.Sent, C.Sent) << C.Name;
        EXPECT_EQ(Report.NotSent, C.NotSent) << C.Name;
        EXPECT_FALSE(Report.Failure) << C.Name;
        EXPECT_EQ(Report.Succeeded(), C.NotSent.empty()) << C.Name;
    }
}

TEST_F(SendTest, TheLinkProgramRunsInTheStagingFolderAndOpensEveryFileItIsGiven) {
    const Strings Names = {"b.89p", "it's a name.89z", "-dash.89f"};
    Put(Names);
    StandIn.OpenTheFiles();
    EXPECT_TRUE(Send(Names).Succeeded());
    const auto Opened = StandIn.Opened();
    ASSERT_EQ(Opened.size(), Names.size());
    for (std::size_t I = 0; I < Names.size(); ++I) {
        EXPECT_EQ(Opened[I].first, *platform::FileArgument(Stage, Names[I]));
        EXPECT_EQ(Opened[I].second, static_cast<long>(test::FileBytesFor(Names[I]).size()))
            << Names[I];
        EXPECT_NE(Opened[I].first.front(), '-') << "never taken for an option";
    }
    const Strings Said = StandIn.Recorded();
    EXPECT_EQ(Strings(Said.begin(), Said.begin() + 6),
              (Strings{"stdin: end", "--no-gui", "--silent", "--calc=ti89t", "--cable=TiEmu",
                       "--port=2"}));
}

#ifdef _WIN32
TEST_F(SendTest, WindowsNamesReachTheLinkProgramAsNamesItOpens) {
    // A folder ending in a dot, device names and letters outside any code page: staged through
    // long paths, each is handed over by a name that opens that very file.
    const std::string Odd = Folder.MakeFolder("stage dot.");
    const Strings Names = {"aux.89p", "con.89p", "com1.89p", "plain.89p",
                           "\xD0\x9F\xD0\xB0\xD0\xBA\xD0\xB5\xD1\x82.89p"};
    for (const std::string& Name : Names)
        Folder.WriteFile("stage dot./" + Name, test::FileBytesFor(Name));
    StandIn.OpenTheFiles();
    const TSendReport Report = SendToCalculator(*Files, Program, {Odd, Names, Choice}, {});
    EXPECT_TRUE(Report.Succeeded()) << Report.NotSent.size();
    const auto Opened = StandIn.Opened();
    ASSERT_EQ(Opened.size(), Names.size());
    for (std::size_t I = 0; I < Names.size(); ++I)
        EXPECT_EQ(Opened[I].second, static_cast<long>(test::FileBytesFor(Names[I]).size()))
            << Names[I] << " given as " << Opened[I].first;
}
#endif

TEST_F(SendTest, TheExplicitStepSendsWhatTheFolderShowsOfTheCalculatorsFiles) {
    Put({"b.89p", "a.89z", "notes.txt", "c.9xp", "B.V2P", "a.v2z", "d.92p"});
#ifndef _WIN32
    Put({".hidden.89p", ".hidden.9xp"});
#endif
    const struct {
        TModel Calculator;
        Strings Expected;
    } Cases[] = {{mdTi89, {"a.89z", "b.89p"}},
                 {mdTi89Titanium, {"a.89z", "b.89p"}},
                 {mdTi92Plus, {"c.9xp"}},
                 {mdVoyage200, {"a.v2z", "B.V2P", "c.9xp"}}};
    for (const auto& Case : Cases)
        EXPECT_EQ(VisibleCalculatorFiles(*Files, Stage, Case.Calculator), Case.Expected)
            << ModelName(Case.Calculator);
}

TEST_F(SendTest, NothingToSendSucceedsWithoutTheLinkProgram) {
    const TSendReport Report = Send({});
    EXPECT_TRUE(Report.Succeeded());
    EXPECT_TRUE(StandIn.Runs().empty());
}

TEST_F(SendTest, ManyLongNamesTakeSeveralRunsEachFileOnce) {
    Strings Names;
    for (int I = 0; I < 400; ++I)
        Names.push_back(std::string(90, char('a' + I % 26)) + std::to_string(1000 + I) + ".89p");
    Put(Names);
    EXPECT_TRUE(Send(Names).Succeeded());
    const std::vector<Strings> Made = StandIn.Runs();
    EXPECT_GT(Made.size(), 1u);
    Strings All, Expected;
    for (const Strings& Run : Made)
        All.insert(All.end(), Run.begin(), Run.end());
    for (const std::string& Name : Names)
        Expected.push_back(*platform::FileArgument(Stage, Name));
    std::sort(All.begin(), All.end());
    std::sort(Expected.begin(), Expected.end());
    EXPECT_EQ(All, Expected);
}

TEST_F(SendTest, AFailedRunSendsNothingMoreAndSaysWhatTheLinkProgramSaid) {
    Put({"a.89p", "b.89p", "app.89k"});
    StandIn.Answer(255, "tilp-INFO: sending\nMsg: Variable is locked.\n");
    std::string Passed;
    Strings Started;
    const TSendReport Report =
        Send({"a.89p", "b.89p", "app.89k"},
             {[&](const std::string& Program, const Strings& Arguments) {
                  Started.push_back(Program + " " + std::to_string(Arguments.size()));
              },
              [&](std::string_view Piece) { Passed += Piece; }, nullptr});
    EXPECT_EQ(Report.Failure, (TSendFailure{sfExitStatus, 255, {}}));
    EXPECT_TRUE(Report.Sent.empty());
    EXPECT_EQ(Report.NotSent,
              (std::vector<TUnsentFile>{
                  {"a.89p", nrSendFailed}, {"b.89p", nrSendFailed}, {"app.89k", nrSendFailed}}));
    EXPECT_EQ(StandIn.Runs().size(), 1u) << "the application's run never took place";
    EXPECT_EQ(Passed, "tilp-INFO: sending\nMsg: Variable is locked.\n");
    EXPECT_EQ(Report.CauseLines, (Strings{"tilp-INFO: sending", "Msg: Variable is locked."}));
    EXPECT_EQ(Started, (Strings{test::TStandInLink::Path() + " 8"}))
        << "each run told as it starts, with its six options and two files";
}

TEST_F(SendTest, AFileOurReaderFindsUnsoundIsNeverHandedOver) {
    Put({"a.89p", "b.89p", "app.89k"});
    const std::string Whole = test::FileBytesFor("cut.89p");
    const struct {
        const char* Name;
        std::string Bytes;
        const char* Why;  // the start of the reason
    } Damaged[] = {
        {"cut.89p", Whole.substr(0, 40), "it ends inside its header"},
        {"sum.89s", Whole.substr(0, Whole.size() - 1) + "?", "a stored checksum"},
        {"text.89t", "notes, not a calculator file", "it does not begin with the signature"},
        {"flash.89p", test::FileBytesFor("flash.89k"), "named as a variable file"},
        {"var.89k", Whole, "named as a Flash file"},
    };
    Strings Names = {"a.89p", "b.89p", "app.89k"};
    for (const auto& D : Damaged) {
        Folder.WriteFile("stage/" + std::string(D.Name), D.Bytes);
        Names.push_back(D.Name);
    }
    const TSendReport Report = Send(Names);
    EXPECT_EQ(Report.Sent, (Strings{"a.89p", "b.89p", "app.89k"}));
    ASSERT_EQ(Report.NotSent.size(), std::size(Damaged));
    for (std::size_t I = 0; I < std::size(Damaged); ++I) {
        EXPECT_EQ(Report.NotSent[I].Name, Damaged[I].Name);
        EXPECT_EQ(Report.NotSent[I].Reason, nrDamaged) << Damaged[I].Name;
        EXPECT_TRUE(Report.NotSent[I].Detail.starts_with(Damaged[I].Why))
            << Damaged[I].Name << ": " << Report.NotSent[I].Detail;
    }
    for (const Strings& Run : StandIn.Runs()) {
        for (const auto& D : Damaged)
            EXPECT_EQ(std::count(Run.begin(), Run.end(), *platform::FileArgument(Stage, D.Name)), 0)
                << D.Name << " handed over";
    }
    EXPECT_FALSE(Report.Succeeded());
}

TEST_F(SendTest, AnErrorTheLinkProgramReportsFailsTheRunThoughItEndsWithZero) {
    Put({"a.89p"});
    for (const char* Said :
         {"tilp-INFO: msg_box1: [Error] [Msg: The calculator is busy.]\n",
          "(tilp:1): tifiles-CRITICAL **: 04:48:36.567: tifiles_file_read_regular: error reading\n",
          "(tilp:1): ticalcs-ERROR **: lost the link\n"}) {
        StandIn.Answer(0, Said);
        const TSendReport Report = Send({"a.89p"});
        EXPECT_EQ(Report.Failure, (TSendFailure{sfReportedError, 0, {}})) << Said;
        EXPECT_TRUE(Report.Sent.empty()) << Said;
        EXPECT_EQ(Report.NotSent, (std::vector<TUnsentFile>{{"a.89p", nrSendFailed}})) << Said;
    }
    // What it says of a cable it let go of, after every run: no failure.
    StandIn.Answer(0, "(tilp:1): ticables-CRITICAL **: ticables_get_model(NULL)\n");
    EXPECT_TRUE(Send({"a.89p"}).Succeeded());
}

TEST_F(SendTest, WithoutALinkProgramOrOneThatCannotStartNothingIsSent) {
    Put({"a.89p"});
    Program.reset();
    TSendReport Report = Send({"a.89p"});
    EXPECT_EQ(Report.Failure, (TSendFailure{sfNoLinkProgram, 0, {}}));
    EXPECT_EQ(Report.NotSent, (std::vector<TUnsentFile>{{"a.89p", nrSendFailed}}));

    // Found where it was looked for, but no program: it cannot be started.
    Program = TLinkProgram{Folder.WriteFile("tilp-not-a-program", "text"), std::nullopt};
    Report = Send({"a.89p"});
    ASSERT_TRUE(Report.Failure);
    EXPECT_EQ(Report.Failure->Kind, sfNotStarted);
    EXPECT_FALSE(Report.Failure->SystemText.empty());
    EXPECT_EQ(Report.Failure->SystemText.find("%1"), std::string::npos)
        << "the system's words with their place filled: " << Report.Failure->SystemText;
    EXPECT_TRUE(Report.Sent.empty());
}

TEST_F(SendTest, TheUserStopsTheLinkProgramAndTheLimitHoldsHoweverMuchItWrites) {
    Put({"a.89p"});
    StandIn.SleepFor(60);
    int Asked = 0;
    auto Start = std::chrono::steady_clock::now();
    TSendReport Report = Send({"a.89p"}, {nullptr, nullptr, [&] { return ++Asked < 3; }});
    EXPECT_EQ(Report.Failure, (TSendFailure{sfStopped, 0, {}}));
    EXPECT_LT(std::chrono::steady_clock::now() - Start, 10s);

    // A flood of output without a line end: stopped at its limit, holding little of it.
    StandIn.Flood();
    std::size_t Passed = 0;
    Start = std::chrono::steady_clock::now();
    const platform::TProgramOutcome Outcome =
        platform::RunProgram({test::TStandInLink::Path(),
                              {},
                              1s,
                              [&](std::string_view Piece) { Passed += Piece.size(); },
                              nullptr,
                              {}});
    EXPECT_EQ(Outcome.End, platform::peTimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - Start, 10s);
    EXPECT_GT(Passed, 65536u);
}

TEST(SendTimeLimitTest, AMinuteAndASecondAKilobyteForAtMostACalculatorsMemory) {
    EXPECT_EQ(SendTimeLimit(0), 60s);
    EXPECT_EQ(SendTimeLimit(2048), 62048ms);
    EXPECT_EQ(SendTimeLimit(CalculatorMemoryBytes),
              60s + std::chrono::milliseconds(CalculatorMemoryBytes));
    EXPECT_EQ(SendTimeLimit(3ull << 30), SendTimeLimit(CalculatorMemoryBytes)) << "3 GiB";
    EXPECT_EQ(SendTimeLimit(UINT64_MAX), SendTimeLimit(CalculatorMemoryBytes));
}

TEST(StagedNamesTest, WhatAPackageStagedArrivedOrItIsNotDelivered) {
    const auto Files = platform::CreateFileSystem();
    const auto A = test::MakePackage(*Files, "A", false, true);
    const auto B = test::MakePackage(*Files, "B", false, true);
    TTransferReport Staged;
    const std::string Folder = std::string("stage") + platform::PathDelimiter;
    Staged.Copied = {{Folder + "one.89p", A.get()},
                     {Folder + "two.89p", A.get()},
                     {Folder + "ONE.89p", B.get()},
                     {Folder + "three.89k", B.get()}};
    EXPECT_EQ(StagedNames(Staged), (Strings{"ONE.89p", "two.89p", "three.89k"}))
        << "one name once, spelt as the last copy spells it";

    TSendReport Sent;
    Sent.Sent = {"ONE.89p", "two.89p"};
    EXPECT_EQ(PackagesNotDelivered(Staged, Sent),
              (std::unordered_set<const TFilePackage*>{B.get()}));
    Sent.Sent.push_back("three.89k");
    EXPECT_TRUE(PackagesNotDelivered(Staged, Sent).empty());
}

}  // namespace
}  // namespace marrowgate
