#include "wizard/Wizard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

#include "catalogue/ZipArchive.h"
#include "platform/Errors.h"
#include "platform/Process.h"
#include "platform/ProgramPlaces.h"
#include "support/CalculatorFiles.h"
#include "support/FailingRegistry.h"
#include "support/RawZip.h"
#include "support/RecordingView.h"
#include "support/ScopedEnvironment.h"
#include "support/StandInLink.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "support/WizardFolders.h"
#include "support/WizardPrinters.h"
#include "wizard/MessageBoxStyle.h"

namespace marrowgate {
namespace {

using Strings = std::vector<std::string>;

using test::RecordingView;

class WizardTest : public test::WizardFolders {
  protected:
    // Leaves the registry as an earlier run would, so it has to come before Start. An empty string
    // stands for a folder that was never stored.
    void StoreFolders(const std::string& Source, const std::string& Destination) {
        StoreValue(MainKey, SourceFolderValue, Source);
        StoreValue(MainKey, DestinationFolderValue, Destination);
    }

    /// Creates the wizard as the window does, which restores the last run.
    TWizard& Start(platform::TRegistry* UseRegistry = nullptr) {
        Wizard = std::make_unique<TWizard>(
            View, *Files, UseRegistry ? *UseRegistry : *Registry, '.',
            TMachine{LinkProgram, Folder / "Marrowgate.log", Temporaries, ReadUsb, CommandLine,
                     Folder / "cache/Marrowgate", OpenedFile});
        View.Wizard = Wizard.get();
        Wizard->FormCreate();
        return *Wizard;
    }

    // Gives the position in the wizard's own package order, which the list box methods expect. An
    // unknown name throws, so a typing error fails the test instead of acting on the wrong
    // package.
    int IndexOf(const std::string& Name) const {
        const TPackages& Packages = Wizard->Packages();
        for (std::size_t I = 0; I < Packages.size(); ++I) {
            if (std::string_view(Packages[I]->Name) == Name) return static_cast<int>(I);
        }
        throw std::runtime_error("no package " + Name);
    }

    RecordingView View;
    std::unique_ptr<TWizard> Wizard;
    std::optional<TLinkProgram> LinkProgram;
    /// What the system says of its USB devices: nothing detected, unless a test says so.
    TUsbReader ReadUsb;
    /// The system's temporary folders: none, as on Linux, unless a test says so.
    std::vector<std::string> Temporaries;
    /// How the user starts the command-line program.
    std::string CommandLine = "marrowgate";
    /// What the program is started to open: nothing, unless a test says so.
    std::optional<std::string> OpenedFile;
};

/// A system listing one device of Texas Instruments, `Openable` or not, and the link library's
/// rules.
TUsbReader Plugged(std::uint16_t Product, bool Openable = true,
                   std::optional<std::string> Record = std::nullopt) {
    return [=] {
        return std::optional<platform::TUsbFacts>(platform::TUsbFacts{
            {{TexasInstrumentsVendor, Product, "/dev/bus/usb/001/005", Openable, false, Record}},
            {{"/lib/udev/rules.d/69-libticables2-8.rules",
              "SUBSYSTEM==\"usb\", ATTR{idVendor}==\"0451\", ATTR{idProduct}==\"e001\", "
              "ENV{ID_PDA}=\"1\"\n"}},
            true});
    };
}

TEST_F(WizardTest, AFirstRunOpensOnTheSourcePageWithNextEnabledInADistributionOnly) {
    const struct {
        const char* StartIn;
        bool NextEnabled;
    } Cases[] = {{"dist", true}, {"elsewhere", false}};
    for (const auto& C : Cases) {
        std::filesystem::current_path(Folder / C.StartIn);
        // A fresh view drops what the previous case recorded, including the enabled state of Next.
        View = RecordingView();
        TWizard& W = Start();
        EXPECT_FALSE(View.Page.has_value()) << C.StartIn << ": the design caption stays";
        EXPECT_EQ(W.PageIndex(), SourcePage);
        EXPECT_EQ(View.NextEnabled, C.NextEnabled) << C.StartIn;
        EXPECT_EQ(W.Folder(TFolderSide::Source).Directory(), Folder / C.StartIn);
        EXPECT_EQ(W.NextCaption(), "&Next  >>");
    }
}

TEST_F(WizardTest, StartedInsideACompressedFolderItSaysToExtractFirst) {
    const std::string Temporary = Folder.MakeFolder("tmp");
    Folder.MakeFolder("tmp/Temp1_kit.zip/kit");
    Folder.WriteFile("tmp/extracted/Readme.txt", "");
    std::vector<std::string> Temporaries = {Temporary};
#ifdef _WIN32
    // The system's own, in every form it names it: the test's folder lies inside it.
    const std::vector<std::string> System = platform::TemporaryFolders();
    ASSERT_FALSE(System.empty());
    Temporaries.insert(Temporaries.end(), System.begin(), System.end());
#endif
    const struct {
        std::string Start;
        std::vector<std::string> Temporaries;
        bool Inside;
    } Cases[] = {
        {Temporary, {Temporary}, true},
        {Folder / "tmp/Temp1_kit.zip/kit", {Temporary}, true},
        {Folder / "tmp/extracted", {Temporary}, false},  // a distribution: nothing to say
        {Folder / "elsewhere", {Temporary}, false},
        {Folder / "elsewhere", {}, false},
#ifdef _WIN32
        {Folder / "elsewhere", platform::TemporaryFolders(), true},
#endif
    };
    for (const auto& C : Cases)
        EXPECT_EQ(StartedInsideCompressedFolder(*Files, C.Start, C.Temporaries), C.Inside)
            << C.Start;

    std::filesystem::current_path(Folder / "tmp/Temp1_kit.zip/kit");
    Wizard = std::make_unique<TWizard>(View, *Files, *Registry, '.',
                                       TMachine{std::nullopt, std::nullopt, {Temporary}});
    View.Wizard = Wizard.get();
    Wizard->FormCreate();
    EXPECT_EQ(View.Messages, Strings{std::string("Setup: ") + CompressedFolderText + " (kind 3)"});
    EXPECT_FALSE(View.Page.has_value()) << "then the first page, as on any first run";

    // The zip it came from, where the browser saved it: offered, and opened on Yes.
    TZipWriter Writer;
    Writer.AddFile("kit/Readme.txt", "", platform::FileTimeFromUnix(1700000000));
    const std::string Zip = Folder.WriteFile("Downloads/KIT.zip", Writer.Finish());
    for (const int Answer : {IdNo, IdYes}) {
        View = RecordingView();
        View.Answer = Answer;
        Wizard = std::make_unique<TWizard>(
            View, *Files, *Registry, '.',
            TMachine{std::nullopt,
                     std::nullopt,
                     {Temporary},
                     {},
                     "marrowgate",
                     Folder / "cache/Marrowgate",
                     std::nullopt,
                     {Folder / "Desktop", Folder.MakeFolder("Downloads")}});
        View.Wizard = Wizard.get();
        Wizard->FormCreate();
        EXPECT_EQ(View.Messages, Strings{"Setup: " + OpenStartedZipText(Zip) + " (kind 2)"});
        EXPECT_EQ(
            Wizard->Folder(TFolderSide::Source).Directory(),
            Answer == IdYes ? Folder / "cache/Marrowgate/kit" : Folder / "tmp/Temp1_kit.zip/kit");
    }
}

TEST_F(WizardTest, InATemporaryFolderItSaysSoAndStagesNothingThere) {
    // An archiver extracted the whole zip into the temporary folder and started Setup there.
    Temporaries = {Folder.MakeFolder("tmp")};
    for (const char* File : {"Readme.txt", "Required Packages/Zeta/zeta.89p"})
        Folder.WriteFile(std::string("tmp/Rar$EXa1.2/dist/") + File,
                         test::FileBytesFor("zeta.89p"));
    const std::string Extracted = Folder / "tmp/Rar$EXa1.2/dist";
    std::filesystem::current_path(Extracted);
    TWizard& W = Start();
    ASSERT_EQ(View.Messages.size(), 1u);
    EXPECT_EQ(View.Messages[0], "Setup: " + TemporaryStartFolderText(Extracted) + " (kind 3)");
    EXPECT_TRUE(View.NextEnabled) << "the user may still go on";

    // Its own folder, the default staging folder, is refused; one of the user's own is taken.
    W.ButtonNextClick();
    View.Messages.clear();
    W.ButtonNextClick();
    EXPECT_EQ(W.PageIndex(), DestinationPage);
    EXPECT_EQ(View.Messages,
              Strings{"Staging Folder: " + TemporaryStagingFolderText(Extracted) + " (kind 4)"});
    W.OpenFolder(TFolderSide::Destination, Dst());
    W.ButtonNextClick();
    EXPECT_EQ(W.PageIndex(), PackagePage);

    // Outside the temporary folders nothing is said.
    std::filesystem::current_path(Dist());
    View = RecordingView();
    Start();
    EXPECT_TRUE(View.Messages.empty()) << View.Messages.front();
}

TEST_F(WizardTest, PackagesWhoseStagedFilesVanishedUnsentAreOfferedAgain) {
    std::filesystem::current_path(Folder / "elsewhere");
    StoreFolders(Dist(), Dst());
    TWizard& First = Start();
    First.ButtonNextClick();
    First.ButtonNextClick();  // Finish: all three staged and recorded
    ASSERT_EQ(View.Closed, true);
    // As though staged into an archiver's temporary folder, which it then deleted.
    const std::string Gone = Folder / "tmp/Temp1/dist";
    StoreValue(MainKey, DestinationFolderValue, Gone);
    // Zeta reached the calculator from there before: it is on the calculator, not lost.
    StoreValue(SentKey, "Zeta", StoredValue(PackagesKey, "Zeta"));

    View = RecordingView();
    TWizard& Again = Start();  // on the first page, as where any staging folder is gone
    Again.ButtonNextClick();
    Again.OpenFolder(TFolderSide::Destination, Dst());
    Again.ButtonNextClick();
    ASSERT_EQ(Again.PageIndex(), PackagePage);
    ASSERT_EQ(Again.Packages().size(), 3u);
    for (const auto& P : Again.Packages())
        EXPECT_EQ(P->Installed, std::string_view(P->Name) == "Zeta") << P->Name;
    EXPECT_EQ(View.Additional, "500 Bytes Additional Space Needed") << "Alpha and Beta again";

    // While the folder is there, what was staged in it stays installed.
    Folder.MakeFolder("tmp/Temp1/dist");
    View = RecordingView();
    TWizard& Restored = Start();
    ASSERT_EQ(Restored.Packages().size(), 3u);
    for (const auto& P : Restored.Packages())
        EXPECT_TRUE(P->Installed) << P->Name;
}

TEST_F(WizardTest, AZipOpensAsTheDistributionItHoldsAndAHostileOneIsRefused) {
    TZipWriter Writer;
    Writer.AddFile("Kit/Readme.txt", "", platform::FileTimeFromUnix(1700000000));
    Writer.AddFile("Kit/Required Packages/Lib/lib.89p", test::FileBytesFor("lib.89p"),
                   platform::FileTimeFromUnix(1700000000));
    const std::string Zip = Folder.WriteFile("Kit-1.0.zip", Writer.Finish());
    const std::string Extracted = Folder / "cache/Marrowgate/Kit";

    // Started on the zip, as the desktop starts the program to open one.
    std::filesystem::current_path(Folder / "elsewhere");
    OpenedFile = Zip;
    TWizard& W = Start();
    EXPECT_EQ(W.Folder(TFolderSide::Source).Directory(), Extracted);
    EXPECT_TRUE(View.NextEnabled);
    EXPECT_TRUE(View.Messages.empty()) << View.Messages.front();
    W.ButtonNextClick();
    W.OpenFolder(TFolderSide::Destination, Extracted);
    W.ButtonNextClick();  // replaced at the next extraction: refused
    EXPECT_EQ(W.PageIndex(), DestinationPage);
    EXPECT_EQ(View.Messages,
              Strings{"Staging Folder: " + CacheStagingFolderText(Extracted) + " (kind 4)"});
    W.OpenFolder(TFolderSide::Destination, Dst());
    W.ButtonNextClick();
    ASSERT_EQ(W.Packages().size(), 1u);
    EXPECT_EQ(std::string(W.Packages()[0]->Name), "Lib");

    // Open Zip on the source page; a zip that is refused says why and changes nothing.
    OpenedFile.reset();
    View = RecordingView();
    TWizard& Again = Start();
    const std::string Hostile =
        Folder.WriteFile("evil.zip", test::RawZip({{"evil/Readme.txt", ""}, {"../x.89p", "x"}}));
    View.ZipFile = Hostile;
    Again.OpenFolder(TFolderSide::Source, Folder / "elsewhere");
    Again.ButtonOpenZipClick();
    ASSERT_EQ(View.Messages.size(), 1u);
    EXPECT_NE(View.Messages[0].find("Setup cannot open " + Hostile), std::string::npos)
        << View.Messages[0];
    EXPECT_EQ(Again.Folder(TFolderSide::Source).Directory(), Folder / "elsewhere");
    EXPECT_FALSE(std::filesystem::exists(Folder / "x.89p"));
    View.ZipFile = Zip;
    Again.ButtonOpenZipClick();
    EXPECT_EQ(Again.Folder(TFolderSide::Source).Directory(), Extracted);
    EXPECT_TRUE(View.NextEnabled);
}

TEST_F(WizardTest, OpeningADistributionEnablesNext) {
    std::filesystem::current_path(Folder / "elsewhere");
    TWizard& W = Start();
    // ".." leads from "elsewhere" to the temporary folder itself, which is no distribution, so
    // Next stays disabled although the change succeeds.
    W.OpenFolder(TFolderSide::Source, "..");
    EXPECT_FALSE(View.NextEnabled);
    W.OpenFolder(TFolderSide::Source, Dist());
    EXPECT_TRUE(View.NextEnabled);
    EXPECT_EQ(View.FoldersShown,
              (std::vector<TFolderSide>{TFolderSide::Source, TFolderSide::Source}));
    W.OpenFolder(TFolderSide::Destination, Folder.Path());
    EXPECT_TRUE(View.NextEnabled) << "only the source folder decides";
}

TEST_F(WizardTest, ASecondRunOpensOnThePackagePage) {
    std::filesystem::current_path(Folder / "elsewhere");
    StoreFolders(Dist(), Dst());
    TWizard& W = Start();
    EXPECT_EQ(View.Page, PackagePage);
    EXPECT_EQ(View.Look.Caption, "Select Packages");
    EXPECT_TRUE(View.Look.BackEnabled);
    EXPECT_EQ(W.Folder(TFolderSide::Destination).Directory(), Dst());
    ASSERT_EQ(View.Rows.size(), 3u);
    for (const auto& P : W.Packages())
        EXPECT_TRUE(P->Selected) << P->Name << ": the list's fill events are not check marks";
    EXPECT_EQ(View.Total, "600 Bytes Selected");
    EXPECT_EQ(View.Additional, "600 Bytes Additional Space Needed");
}

TEST_F(WizardTest, StartedInAnotherDistributionItOpensThereOnTheFirstPage) {
    StoreFolders(Dist(), Dst());
    Folder.WriteFile("second/Readme.txt", "");
    Folder.WriteFile("second/Additional Packages/Other/other.89p", "o");
    // The current directory is a distribution other than the stored one, and it wins over the
    // stored source. The stored destination is still used.
    std::filesystem::current_path(Folder / "second");
    TWizard& W = Start();
    EXPECT_FALSE(View.Page.has_value()) << "the first page, as on a first run";
    EXPECT_EQ(W.Folder(TFolderSide::Source).Directory(), Folder / "second");
    EXPECT_EQ(W.Folder(TFolderSide::Destination).Directory(), Dst()) << "still proposed";
    EXPECT_TRUE(View.NextEnabled);
    EXPECT_TRUE(W.Packages().empty()) << "the first distribution is not scanned";

    std::filesystem::current_path(Dist());  // in the stored distribution itself: restored
    View = RecordingView();
    Start();
    EXPECT_EQ(View.Page, PackagePage);
}

TEST_F(WizardTest, AFirstRunInTheDistributionStagesIntoItsOwnFolder) {
    TWizard& W = Start();  // a first run in the distribution: both lists show it
    for (int Click = 0; Click < 4; ++Click)
        W.ButtonNextClick();
    EXPECT_TRUE(View.Messages.empty()) << View.Messages.front();
    EXPECT_EQ(View.Closed, true);
    for (const char* Name : {"zeta.89p", "alpha.89p", "beta.89p"})
        EXPECT_TRUE(std::filesystem::exists(Folder / ("dist/" + std::string(Name)))) << Name;
    EXPECT_EQ(StoredValue(MainKey, DestinationFolderValue), Dist());
}

TEST_F(WizardTest, OnlyThePackageTreesAreRefusedAsAStagingFolder) {
    Folder.MakeFolder("dist/inner");
    Folder.MakeFolder("dist/Additional Packages/Group/Beta/below");
    TWizard& W = Start();
    W.ButtonNextClick();
    for (const std::string& Refused :
         {Folder / "dist/Required Packages", Folder / "dist/Additional Packages/Group",
          Folder / "dist/Additional Packages/Group/Beta/below"}) {
        W.OpenFolder(TFolderSide::Destination, Refused);
        View.Messages.clear();
        W.ButtonNextClick();
        EXPECT_EQ(W.PageIndex(), DestinationPage) << Refused;
        ASSERT_EQ(View.Messages.size(), 1u) << Refused;
        EXPECT_TRUE(View.Messages.front().starts_with("Staging Folder: ")) << Refused;
        EXPECT_NE(View.Messages.front().find(Dist() + ", or one outside"), std::string::npos)
            << "where to go instead: " << View.Messages.front();
        EXPECT_TRUE(View.Messages.front().ends_with("(kind 4)"));
    }
    W.OpenFolder(TFolderSide::Destination, Folder / "dist/inner");
    View.Messages.clear();
    W.ButtonNextClick();
    EXPECT_EQ(W.PageIndex(), PackagePage);
    EXPECT_TRUE(View.Messages.empty());

    // One restored from the store is refused at Finish, before anything changes.
    StoreFolders(Dist(), Folder / "dist/Required Packages");
    View = RecordingView();
    TWizard& Restored = Start();
    Restored.ButtonNextClick();
    Restored.ButtonNextClick();
    EXPECT_FALSE(View.Closed.has_value());
    EXPECT_TRUE(std::filesystem::exists(Folder / "dist/Required Packages/Zeta/zeta.89p"));
    EXPECT_EQ(View.Messages.size(), 1u);
}

TEST_F(WizardTest, FinishAsksAboutEveryCalculatorFileThatIsNotTheDistributions) {
    const struct {
        const char* Name;
        bool Stored;  // the staging folder is the stored one
        int Files;    // calculator files in it that are not the distribution's
        int Answer;
        bool Asked, Closed;
    } Cases[] = {
        {"someone's files, kept", false, 2, IdNo, true, false},
        {"someone's files, deleted", false, 2, IdYes, true, true},
        {"many files", false, 12, IdYes, true, true},
        {"only the distribution's own", false, 0, IdNo, false, true},
        {"a backup in the folder it staged into", true, 2, IdNo, true, false},
    };
    for (const auto& C : Cases) {
        // Out of the staging folder first: the folder lists make the folder they show current,
        // and Windows removes no process's current folder.
        std::filesystem::current_path(Dist());
        std::filesystem::remove_all(Dst());
        for (int I = 0; I < C.Files; ++I)
            Folder.WriteFile("dst/mine" + std::to_string(I) + ".89p", "mine");
        Folder.WriteFile("dst/ZETA.89p",
                         "an older copy of the distribution's own: never asked about");
        Folder.WriteFile("dst/notes.txt", "not a calculator file: never asked about");
        Registry = test::MakeTestRegistry(Folder);
        StoreValue(MainKey, SourceFolderValue, Dist());
        if (C.Stored) StoreValue(MainKey, DestinationFolderValue, Dst());
        std::filesystem::current_path(Dist());
        View = RecordingView();
        View.Answer = C.Answer;
        TWizard& W = Start();
        if (!C.Stored) {
            W.ButtonNextClick();
            W.OpenFolder(TFolderSide::Destination, Dst());
            W.ButtonNextClick();
        }
        W.ButtonNextClick();
        W.ButtonNextClick();

        EXPECT_EQ(View.Messages.size(), C.Asked ? 1u : 0u) << C.Name;
        if (C.Asked) {
            const std::string& Question = View.Messages.front();
            EXPECT_TRUE(Question.starts_with("Delete Files?: ")) << C.Name;
            EXPECT_NE(Question.find("\nmine0.89p\n"), std::string::npos) << Question;
            EXPECT_EQ(Question.find("mine9.89p"), std::string::npos) << "ten at most";
            EXPECT_EQ(Question.find("notes.txt"), std::string::npos) << C.Name;
            EXPECT_EQ(Question.find("ZETA"), std::string::npos) << C.Name;
            EXPECT_EQ(Question.find("... and 2 more") != std::string::npos, C.Files > 10) << C.Name;
        }
        EXPECT_EQ(View.Closed.has_value(), C.Closed) << C.Name;
        EXPECT_EQ(std::filesystem::exists(Folder / "dst/mine0.89p"), C.Files > 0 && !C.Closed)
            << C.Name;
        EXPECT_EQ(StoredValue(MainKey, DestinationFolderValue), C.Stored || C.Closed ? Dst() : "")
            << C.Name << ": answering no changes nothing";
    }
}

TEST_F(WizardTest, FinishDeletesOnlyWhatTheUserWasAskedAbout) {
    StoreFolders(Dist(), Dst());
    Folder.WriteFile("dst/backup.89p", "the user's");
    TWizard& W = Start();
    W.ButtonNextClick();
    // While the question is open, the user saves another backup there.
    View.Answer = IdYes;
    View.OnMessage = [&] { Folder.WriteFile("dst/later.89p", "saved meanwhile"); };
    W.ButtonNextClick();
    EXPECT_EQ(View.Closed, true);
    EXPECT_FALSE(std::filesystem::exists(Folder / "dst/backup.89p")) << "asked about: deleted";
    EXPECT_TRUE(std::filesystem::exists(Folder / "dst/later.89p")) << "never asked about: kept";
}

TEST_F(WizardTest, TheTransferPageSaysWhenNothingNeedsCopying) {
    StoreFolders(Dist(), Dst());
    TWizard& W = Start();
    W.ButtonNextClick();
    EXPECT_EQ(View.TransferText, PageDesign::Label8Caption) << "everything is new";
    W.ButtonNextClick();  // Finish: everything installed

    View = RecordingView();
    TWizard& Again = Start();
    Again.ButtonNextClick();
    EXPECT_EQ(View.TransferText, NothingToCopyText);
    // "Complete Reinstallation" copies them all: the sentence follows the box.
    View.Reinstall = true;
    Again.ReinstallBoxClick();
    EXPECT_EQ(View.TransferText, PageDesign::Label8Caption);
    View.Reinstall = false;
    Again.ReinstallBoxClick();
    EXPECT_EQ(View.TransferText, NothingToCopyText);
    Again.ButtonBackClick();
    for (const auto& P : Again.Packages())
        Again.PackageListBoxChange(IndexOf(std::string(P->Name)), false);
    Again.ButtonNextClick();
    EXPECT_EQ(View.TransferText, PageDesign::Label8Caption) << "nothing ticked: nothing to say";
}

TEST_F(WizardTest, AnIncompleteRestoreStartsOnTheSourcePage) {
    // A usable source is kept when the destination is missing, but a missing source also discards
    // a destination that exists. In every row the destination list stays in the starting
    // directory.
    const struct {
        const char* Name;
        std::string Source, Destination;
        std::string ShownSource;
        bool NextEnabled;
    } Cases[] = {
        {"no destination", Dist(), "", Dist(), true},
        {"source elsewhere, no destination", Folder / "elsewhere", "", Folder / "elsewhere", false},
        {"source gone", Folder / "gone", Dst(), Folder / "elsewhere", false},
        {"destination gone", Dist(), Folder / "gone", Dist(), true},
    };
    for (const auto& C : Cases) {
        std::filesystem::current_path(Folder / "elsewhere");
        Registry = test::MakeTestRegistry(Folder);
        StoreFolders(C.Source, C.Destination);
        View = RecordingView();
        TWizard& W = Start();
        EXPECT_FALSE(View.Page.has_value()) << C.Name;
        EXPECT_EQ(W.Folder(TFolderSide::Source).Directory(), C.ShownSource) << C.Name;
        EXPECT_EQ(W.Folder(TFolderSide::Destination).Directory(), Folder / "elsewhere") << C.Name;
        EXPECT_EQ(View.NextEnabled, C.NextEnabled) << C.Name;
    }
}

TEST_F(WizardTest, ARestoredSourceWithoutReadmeStillOpensOnThePackagePage) {
    Folder.MakeFolder("old");
    std::filesystem::current_path(Folder / "elsewhere");
    StoreFolders(Folder / "old", Dst());
    Start();
    // The stored folders decide the page, while the state of Next depends on what the source
    // folder holds, so the two can differ.
    EXPECT_EQ(View.Page, PackagePage);
    EXPECT_FALSE(View.NextEnabled);
}

TEST_F(WizardTest, EachPageHasItsLook) {
    const struct {
        int Page;
        TPlace Bounds;
        const char* Caption;
        bool Back;
        const char* Next;
    } Cases[] = {
        {SourcePage, {208, 8, 201, 225}, "Select Source Folder", false, "&Next  >>"},
        {DestinationPage, {208, 8, 201, 225}, "Select Destination Folder", true, "&Next  >>"},
        {PackagePage, {8, 8, 409, 225}, "Select Packages", true, "&Next  >>"},
        {TransferPage, {208, 8, 201, 225}, "Transfer Files", true, "&Finish"},
    };
    for (const auto& C : Cases) {
        // The second argument is the ordinary caption of Next; every page but the last shows it
        // unchanged, and the transfer page puts &Finish in its place.
        const TPageLook Look = PageLook(C.Page, "&Next  >>");
        const TPlace& At = Look.PageController;
        EXPECT_EQ((std::vector<int>{At.Left, At.Top, At.Width, At.Height}),
                  (std::vector<int>{C.Bounds.Left, C.Bounds.Top, C.Bounds.Width, C.Bounds.Height}))
            << C.Page;
        EXPECT_EQ(Look.Caption, C.Caption);
        EXPECT_EQ(Look.BackEnabled, C.Back) << C.Page;
        EXPECT_EQ(Look.NextCaption, C.Next) << C.Page;
    }
}

TEST_F(WizardTest, NextAndBackWalkThePages) {
    TWizard& W = Start();
    W.ButtonBackClick();
    EXPECT_FALSE(View.Page.has_value()) << "there is no page before the first";
    for (int Page = DestinationPage; Page <= TransferPage; ++Page) {
        W.ButtonNextClick();
        EXPECT_EQ(View.Page, Page);
        // On a first run in the distribution the destination list shows the distribution too,
        // which Next refuses. Without this move the loop would never leave the destination page.
        if (Page == DestinationPage) W.OpenFolder(TFolderSide::Destination, Dst());
    }
    EXPECT_EQ(View.Look.NextCaption, "&Finish");
    W.ButtonBackClick();
    EXPECT_EQ(View.Page, PackagePage);
    EXPECT_EQ(View.Look.NextCaption, "&Next  >>");
}

TEST_F(WizardTest, RowsShowEachPackageAndTicksUpdateBothTotals) {
    StoreFolders(Dist(), Dst());
    TWizard& W = Start();
    ASSERT_EQ(View.Rows.size(), 3u);
    EXPECT_EQ(View.Rows[0].Caption, "Zeta (Required)") << "catalogue order: the list sorts";
    EXPECT_EQ(View.Rows[0].SizeText, "100 Bytes");
    EXPECT_EQ(View.Rows[1].Caption, "Alpha");
    EXPECT_EQ(View.Rows[2].Caption, "Group\\Beta");
    EXPECT_TRUE(View.Rows[2].Checked);
    EXPECT_EQ(View.Rows[2].Package, 2);

    W.PackageListBoxChange(IndexOf("Zeta"), false);
    EXPECT_FALSE(W.Packages()[0]->Selected) << "a required package can be unticked";
    EXPECT_EQ(View.Total, "500 Bytes Selected");
    EXPECT_EQ(View.Additional, "500 Bytes Additional Space Needed");
    W.PackageListBoxChange(IndexOf("Alpha"), false);
    W.PackageListBoxChange(IndexOf("Group\\Beta"), false);
    EXPECT_EQ(View.Total, "0 Bytes Selected");
    EXPECT_EQ(View.Additional, "");
}

TEST_F(WizardTest, TheAdditionalSpaceLabelIsEmptyWhenNothingMoreIsNeeded) {
    StoreFolders(Dist(), Dst());
    StoreValue(PackagesKey, "Alpha", "45000");
    TWizard& W = Start();
    W.PackageListBoxChange(IndexOf("Zeta"), false);
    W.PackageListBoxChange(IndexOf("Group\\Beta"), false);
    EXPECT_EQ(View.Total, "200 Bytes Selected");
    EXPECT_EQ(View.Additional, "") << "0 bytes";
    W.PackageListBoxChange(IndexOf("Alpha"), false);
    EXPECT_EQ(View.Additional, "") << "-20 bytes";
}

TEST_F(WizardTest, ViewInfoOpensTheIndexOrSaysThereIsNone) {
    StoreFolders(Dist(), Dst());
    TWizard& W = Start();
    W.PackageListBoxSelectItem(IndexOf("Alpha"));
    EXPECT_TRUE(View.IndexEnabled);
    W.ButtonIndexClick(IndexOf("Alpha"));
    EXPECT_EQ(View.Opened, Strings{IndexFilePath(*W.Packages()[IndexOf("Alpha")])});
    EXPECT_EQ(View.Opened.front(), Folder / "dist/Additional Packages/Alpha/Index.txt");
    EXPECT_TRUE(View.Messages.empty());

    const std::string NotFound =
        "File Not Found: The information is not available. There is no index file for this "
        "package. (kind 4)";
    W.PackageListBoxSelectItem(IndexOf("Group\\Beta"));
    EXPECT_FALSE(View.IndexEnabled) << "no Index.txt: nothing to view";
    W.ButtonIndexClick(IndexOf("Group\\Beta"));
    EXPECT_EQ(View.Messages, Strings{NotFound});
    EXPECT_EQ(View.Opened.size(), 1u) << "nothing to open";

    View.OpenSucceeds = false;
    W.ButtonIndexClick(IndexOf("Alpha"));
    EXPECT_EQ(View.Messages, (Strings{NotFound, NotFound})) << "a viewer that fails says the same";

    W.ButtonIndexClick(std::nullopt);
    W.PackageListBoxSelectItem(std::nullopt);
    EXPECT_FALSE(View.IndexEnabled);
    EXPECT_EQ(View.Messages.size(), 2u);
}

TEST_F(WizardTest, ADriveThatCannotBeOpenedLeavesTheBoxOnTheListsDrive) {
    TWizard& W = Start();
    EXPECT_THROW(W.DriveBoxChange(TFolderSide::Destination, Folder / "no such drive"),
                 platform::EInOutError);
    EXPECT_EQ(View.DrivesShown, std::vector<TFolderSide>{TFolderSide::Destination});
    EXPECT_EQ(W.Folder(TFolderSide::Destination).Directory(), Dist());

    W.DriveBoxChange(TFolderSide::Destination, Folder.Path());
    EXPECT_EQ(W.Folder(TFolderSide::Destination).Directory(), Folder.Path());
    EXPECT_EQ(View.FoldersShown, std::vector<TFolderSide>{TFolderSide::Destination});
}

TEST_F(WizardTest, NewFolderCreatesTheFolderAndOpensIt) {
    TWizard& W = Start();
    // NewFolderName is still empty, which is how the view reports a cancelled question.
    W.ButtonNewFolderClick();  // cancelled
    EXPECT_TRUE(View.FoldersShown.empty());

    View.NewFolderName = "staging";
    W.ButtonNewFolderClick();
    EXPECT_TRUE(std::filesystem::is_directory(Folder / "dist/staging"));
    // The folder is made inside the one that the destination list shows, here the distribution,
    // and the list then moves into it.
    EXPECT_EQ(W.Folder(TFolderSide::Destination).Directory(), Folder / "dist/staging");
    EXPECT_EQ(View.FoldersShown, std::vector<TFolderSide>{TFolderSide::Destination});

    // Back to the parent first, or the same name would create a folder inside "staging" instead of
    // colliding with it.
    W.OpenFolder(TFolderSide::Destination, Dist());
    EXPECT_THROW(W.ButtonNewFolderClick(), platform::EInOutError) << "it exists already";
    EXPECT_EQ(W.Folder(TFolderSide::Destination).Directory(), Dist());
}

TEST_F(WizardTest, NewFolderRefusesNamesTheSystemsToolsCannotUse) {
    TWizard& W = Start();
    const Strings Refused = {"a/b",    "..",
#ifdef _WIN32
                             "con",    "aux.txt", "com1", "LPT9.log", "trailing.",
                             "blank ", "a\\b",    "what?"
#endif
    };
    for (const std::string& Name : Refused) {
        View.Messages.clear();
        View.NewFolderName = Name;
        W.ButtonNewFolderClick();
        ASSERT_EQ(View.Messages.size(), 1u) << Name;
        EXPECT_TRUE(View.Messages.front().starts_with("New Folder: A folder cannot be named"))
            << View.Messages.front();
        EXPECT_TRUE(View.Messages.front().ends_with("(kind 4)"));
        EXPECT_EQ(W.Folder(TFolderSide::Destination).Directory(), Dist()) << Name;
    }
    EXPECT_FALSE(std::filesystem::exists(Folder / "dist/a")) << "no folder made on the way";
}

TEST_F(WizardTest, LeavingThePackagePageBuildsBothLists) {
    StoreFolders(Dist(), Dst());
    // The delete list takes only packages that are installed and now unticked, so Beta needs a
    // stamp before it is unticked.
    StoreValue(PackagesKey, "Group\\Beta", "45000");
    TWizard& W = Start();
    W.PackageListBoxChange(IndexOf("Group\\Beta"), false);
    W.ButtonNextClick();
    EXPECT_EQ(View.Page, TransferPage);
    EXPECT_EQ(View.DeleteList, Strings{"beta"});
    EXPECT_EQ(View.NoArchiveList, Strings{"zeta"});
}

TEST_F(WizardTest, FinishTransfersAndCloses) {
    StoreFolders(Dist(), Dst());
    TWizard& W = Start();
    W.PackageListBoxChange(IndexOf("Alpha"), false);
    W.ButtonNextClick();
    // Set after the transfer page is shown and before Finish, when the wizard asks the view for
    // it.
    View.Reinstall = true;
    W.ButtonNextClick();

    EXPECT_EQ(View.Closed, true);
    // Alpha is unticked, yet with complete reinstallation its file is expected in the staging
    // folder as well. Its stamp is still written as "0", so staged files and stamps do not follow
    // the same rule.
    for (const char* Name : {"zeta.89p", "alpha.89p", "beta.89p"})
        EXPECT_TRUE(std::filesystem::exists(Folder / ("dst/" + std::string(Name)))) << Name;
    Registry->OpenKeyReadOnly(PackagesKey);
    EXPECT_EQ(Registry->ReadString("Alpha"), "0");
    Registry->CloseKey();
}

TEST_F(WizardTest, FinishStagesWhatTheNoArchiveListNamesUnarchived) {
    // Zeta's file marks its variable archived; "NoArchive.txt" names it.
    const std::string Archived = test::VariableFileBytes({{"main", "zeta", "z", 0x12, 3}});
    Folder.WriteFile("dist/Required Packages/Zeta/zeta.89p", Archived);
    StoreFolders(Dist(), Dst());
    TWizard& W = Start();
    W.ButtonNextClick();
    EXPECT_EQ(View.NoArchiveList, (Strings{"beta.89p", "zeta"}));
    W.ButtonNextClick();
    EXPECT_EQ(View.Closed, true);
    std::string Unarchived = Archived;
    Unarchived[test::SingleAttributeAt] = '\0';
    EXPECT_EQ(test::ReadText(Folder / "dst/zeta.89p"), Unarchived);
}

TEST_F(WizardTest, FilesThatCouldNotBeCopiedAreShownInOneWarningBeforeClosing) {
    StoreFolders(Dist(), Dst());
    // A read-only file of the same name is already in the staging folder, so this one copy fails
    // while the others go on.
    test::MakeReadOnly(Folder.WriteFile("dst/zeta.89p", "locked"));
    TWizard& W = Start();
    W.ButtonNextClick();
    W.ButtonNextClick();
    ASSERT_EQ(View.Messages.size(), 1u);
    const std::string& Shown = View.Messages.front();
    EXPECT_EQ(Shown.rfind("Files Not Copied: These files could not be copied", 0), 0u) << Shown;
    EXPECT_NE(Shown.find(Folder / "dst/zeta.89p" + ": "), std::string::npos) << Shown;
    EXPECT_NE(Shown.find("(kind 3)"), std::string::npos) << "a warning";
    // Failed copies give a warning but do not keep the wizard open, unlike the failed transfer in
    // the next test.
    EXPECT_EQ(View.Closed, true);

    const std::string Long = FailedCopiesText(std::vector<TFailedCopy>(12, {"f", "t", "r"}));
    EXPECT_EQ(std::count(Long.begin(), Long.end(), '\n'), 12) << "ten files, then how many more";
    EXPECT_NE(Long.find("... and 2 more"), std::string::npos);
}

TEST_F(WizardTest, AFailedTransferStaysOnTheLastPage) {
    StoreFolders(Dist(), Dst());
    test::FailingRegistry Failing(*Registry, 1);
    TWizard& W = Start(&Failing);
    W.ButtonNextClick();
    W.ButtonNextClick();
    EXPECT_FALSE(View.Closed.has_value());
    EXPECT_EQ(W.PageIndex(), TransferPage);
    EXPECT_TRUE(std::filesystem::exists(Folder / "dst/zeta.89p")) << "what was copied stays";
    EXPECT_EQ(View.Messages,
              Strings{"Setup: injected failure" + LogText(Folder / "Marrowgate.log") + " (kind 4)"})
        << "and says why, and where the record is";
}

#ifndef _WIN32
TEST_F(WizardTest, AStoreThatCouldNotBeReadIsSaidWhenItIsReplaced) {
    Folder.WriteFile("config/Brindlewick/Marrowgate.reg", "not a registry file\n");
    TWizard& W = Start();
    W.ButtonNextClick();
    W.OpenFolder(TFolderSide::Destination, Dst());
    W.ButtonNextClick();
    W.ButtonNextClick();
    W.ButtonNextClick();
    EXPECT_EQ(View.Closed, true);
    ASSERT_EQ(View.Messages.size(), 1u);
    EXPECT_NE(View.Messages.front().find("kept as"), std::string::npos) << View.Messages.front();
}
#endif

TEST_F(WizardTest, CancelWritesNothing) {
    TWizard& W = Start();
    W.ButtonNextClick();
    W.OpenFolder(TFolderSide::Destination, Dst());
    W.ButtonNextClick();
    W.ButtonNextClick();
    W.ButtonCancelClick();
    EXPECT_EQ(View.Closed, false);
    TStore Store(*Registry, '.');
    // ReadFolders aborts when no folders are stored, which shows that even the staging folder
    // picked on the way was not written.
    EXPECT_THROW(Store.ReadFolders([](const std::string&) {}), platform::EAbort);
}

TEST_F(WizardTest, TheCalculatorBoxShowsOnlyWhereTheDistributionServesSeveralModels) {
    StoreFolders(Dist(), Dst());
    Start();
    EXPECT_FALSE(View.Model.Shown) << "a TI-89 distribution: the page as designed";

    AddOtherModels();
    View = RecordingView();
    Start();
    EXPECT_EQ(View.Model, (TModelChoiceLook{true, {mdTi89, mdTi92Plus, mdVoyage200}, mdTi89}))
        << "a TI-89 until the user chooses";
    EXPECT_EQ(View.Rows[1].SizeText, "200 Bytes");
}

TEST_F(WizardTest, ChoosingACalculatorRereadsSizesAndTotalsAndKeepsTheTicks) {
    AddOtherModels();
    StoreFolders(Dist(), Dst());
    TWizard& W = Start();
    W.PackageListBoxChange(IndexOf("Group\\Beta"), false);
    const struct {
        TModel Model;
        Strings Sizes;  // Zeta, Alpha, Group\Beta
        const char* Total;
        std::vector<TModel> Calculators;
    } Cases[] = {
        {mdTi92Plus, {"120 Bytes", "220 Bytes", "0 Bytes"}, "340 Bytes Selected", {mdTi92Plus}},
        {mdVoyage200, {"120 Bytes", "240 Bytes", "0 Bytes"}, "360 Bytes Selected", {mdVoyage200}},
        {mdTi89,
         {"100 Bytes", "200 Bytes", "300 Bytes"},
         "300 Bytes Selected",
         {mdTi89, mdTi89Titanium}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(ModelName(Case.Model));
        W.ModelBoxChange(Case.Model);
        EXPECT_EQ(View.Model.Chosen, Case.Model);
        Strings Sizes;
        for (const TPackageRow& Row : View.Rows)
            Sizes.push_back(Row.SizeText);
        EXPECT_EQ(Sizes, Case.Sizes);
        EXPECT_FALSE(View.Rows[2].Checked) << "the user's tick stays off";
        EXPECT_EQ(View.Total, Case.Total);
        EXPECT_EQ(W.SendChoiceLook().Calculators, Case.Calculators);
    }
}

TEST_F(WizardTest, FinishStagesTheChosenCalculatorsFilesAndTheNextRunStartsWithIt) {
    AddOtherModels();
    StoreFolders(Dist(), Dst());
    Folder.WriteFile("dst/old.9xp", "someone's TI-92 Plus file");
    Folder.WriteFile("dst/keep.89p", "a TI-89 file: not the TI-92 Plus's to delete");
    View.Answer = IdYes;
    TWizard& W = Start();
    W.ModelBoxChange(mdTi92Plus);
    W.ButtonNextClick();
    W.ButtonNextClick();

    EXPECT_EQ(View.Closed, true);
    ASSERT_EQ(View.Messages.size(), 1u);
    EXPECT_NE(View.Messages[0].find("holds TI-92 Plus files that Setup did not put there"),
              std::string::npos)
        << View.Messages[0];
    Strings Staged;
    for (const auto& Entry : std::filesystem::directory_iterator(Dst()))
        Staged.push_back(Entry.path().filename().string());
    std::sort(Staged.begin(), Staged.end());
    EXPECT_EQ(Staged, (Strings{"alpha.9xp", "keep.89p", "zeta.9xp"}));
    EXPECT_EQ(StoredValue(MainKey, CalculatorValue), "ti92+");

    View = RecordingView();
    Start();
    EXPECT_EQ(View.Model.Chosen, mdTi92Plus);
    EXPECT_EQ(View.Rows[0].SizeText, "120 Bytes");
}

TEST(AccessibleText, SaysCaptionsAndRowsWithoutTheirDecorations) {
    const struct {
        const char* Caption;
        const char* Said;
    } Captions[] = {
        {"<<  &Back", "Back"},          {"&Next  >>", "Next"},
        {"&Finish", "Finish"},          {"&New Folder...", "New Folder"},
        {"View &Info...", "View Info"}, {"&Complete Reinstallation", "Complete Reinstallation"},
        {"C&able:", "Cable"},           {"Ca&lculator:", "Calculator"}};
    for (const auto& C : Captions)
        EXPECT_EQ(AccessibleCaption(C.Caption), C.Said) << C.Caption;
    const TPackageRow Row{"Alpha (Required)", "200 Bytes", "", true, 0};
    EXPECT_EQ(PackageRowAccessibleText(Row, true), "Alpha (Required), ticked, 200 Bytes");
    EXPECT_EQ(PackageRowAccessibleText(Row, false), "Alpha (Required), not ticked, 200 Bytes");
}

}  // namespace
}  // namespace marrowgate

namespace marrowgate {
namespace {

/// The wizard where the stand-in link program was found, recording how it was run.
class SendWizardTest : public WizardTest {
  protected:
    SendWizardTest() {
        LinkProgram =
            TLinkProgram{test::TStandInLink::Path(), TLinkChoice{"DirectLink", 1, mdTi89}};
    }
    test::TStandInLink StandIn{Folder};

    /// Ticks the send box with `Choice` and presses Finish.
    void FinishSending(TWizard& W, const TLinkChoice& Choice) {
        W.ButtonNextClick();
        W.SendBoxClick(true);
        W.LinkChoiceChange(Choice);
        W.ButtonNextClick();
    }
    void ExpectInstalled(bool Installed) {
        View = RecordingView();
        TWizard& Again = Start();
        for (const auto& P : Again.Packages())
            EXPECT_EQ(P->Installed, Installed) << P->Name;
    }
};

TEST_F(WizardTest, WithoutALinkProgramThePageIsAsDesignedAndNothingIsSent) {
    StoreFolders(Dist(), Dst());
    TWizard& W = Start();
    EXPECT_FALSE(View.Send.Shown);
    W.ButtonNextClick();
    EXPECT_FALSE(View.Send.Shown) << "not even on the transfer page";
    W.SendBoxClick(true);  // not shown: the user cannot
    W.ButtonNextClick();
    EXPECT_EQ(View.Closed, true);
    EXPECT_TRUE(View.Messages.empty());
    EXPECT_EQ(StoredValue(MainKey, SendFilesValue), "") << "nothing of sending stored";
}

TEST_F(SendWizardTest, TheSendBoxShowsOnTheLastPageOffUntilTickedThenRemembered) {
    StoreFolders(Dist(), Dst());
    TWizard& W = Start();
    const TLinkChoice Theirs{"DirectLink", 1, mdTi89};
    EXPECT_EQ(View.Send, (TSendChoiceLook{false, false, false, Theirs}))
        << "the link program's own";
    W.ButtonNextClick();
    EXPECT_EQ(View.Send, (TSendChoiceLook{true, false, false, Theirs}));
    W.SendBoxClick(true);
    EXPECT_EQ(View.Send, (TSendChoiceLook{true, true, true, Theirs}));
    W.ButtonBackClick();
    EXPECT_FALSE(View.Send.Shown);
    W.ButtonNextClick();

    const TLinkChoice Mine{"TiEmu", 2, mdTi89Titanium};
    W.LinkChoiceChange(Mine);
    W.ButtonNextClick();
    EXPECT_EQ(View.Closed, true);
    ASSERT_EQ(View.Messages.size(), 1u);
    EXPECT_EQ(View.Messages[0],
              "Send to Calculator: 3 variables were sent to the calculator:\nmain\\zeta\n"
              "main\\alpha\nmain\\beta" +
                  LogText(Folder / "Marrowgate.log") + " (kind 1)")
        << "what arrived, by the variables' names";
    EXPECT_EQ(StandIn.LinkOptions(), (Strings{"--calc=ti89t", "--cable=TiEmu", "--port=2"}));
    ASSERT_EQ(StandIn.Runs().size(), 1u);
    EXPECT_EQ(StandIn.Runs()[0].size(), 3u);

    View = RecordingView();
    Start().ButtonNextClick();
    EXPECT_EQ(View.Send, (TSendChoiceLook{true, true, true, Mine}));
}

TEST_F(SendWizardTest, TheSendFollowsTheCalculatorChosenForThePackages) {
    AddOtherModels();
    StoreFolders(Dist(), Dst());
    StoreValue(MainKey, CalculatorValue, "ti89t");
    TWizard& W = Start();
    EXPECT_EQ(View.Model.Chosen, mdTi89) << "a Titanium takes the TI-89's files";
    EXPECT_EQ(W.SendChoiceLook().Choice.Calculator, mdTi89Titanium);
    W.ModelBoxChange(mdVoyage200);
    FinishSending(W, W.SendChoiceLook().Choice);
    EXPECT_EQ(StandIn.LinkOptions(), (Strings{"--calc=v200", "--cable=DirectLink", "--port=1"}));
    ASSERT_EQ(StandIn.Runs().size(), 1u);
    EXPECT_EQ(StandIn.Runs()[0].size(), 2u) << "zeta.9xp and alpha.v2p";
    EXPECT_EQ(StoredValue(MainKey, CalculatorValue), "v200");
}

TEST_F(SendWizardTest, ATitaniumPluggedInIsChosenAndSentTo) {
    StoreFolders(Dist(), Dst());
    ReadUsb = Plugged(0xE004);
    TWizard& W = Start();
    W.ButtonNextClick();
    EXPECT_EQ(View.Send.Choice, (TLinkChoice{"DirectLink", 1, mdTi89Titanium}));
    EXPECT_EQ(View.Send.Found, "TI-89 Titanium found");
    W.SendBoxClick(true);
    W.ButtonNextClick();
    EXPECT_EQ(View.Closed, true);
    EXPECT_EQ(StandIn.LinkOptions(), (Strings{"--calc=ti89t", "--cable=DirectLink", "--port=1"}));
}

TEST_F(SendWizardTest, ACableTheUserMayNotOpenIsNamedWithItsFixAndNothingIsDone) {
    StoreFolders(Dist(), Dst());
    ReadUsb = Plugged(0xE001, false, "E:ID_VENDOR_ID=0451\n");
    TWizard& W = Start();
    W.ButtonNextClick();
    EXPECT_EQ(View.Send.Found, "SilverLink found, but you may not use it");
    W.SendBoxClick(true);
    W.ButtonNextClick();
    ASSERT_EQ(View.Messages.size(), 1u);
    EXPECT_NE(View.Messages[0].find("came after the SilverLink was plugged in: unplug it and "
                                    "plug it in again"),
              std::string::npos)
        << View.Messages[0];
    EXPECT_FALSE(View.Closed.has_value()) << "still on the last page";
    EXPECT_TRUE(StandIn.Runs().empty()) << "no link program started";
    EXPECT_TRUE(std::filesystem::is_empty(Dst())) << "nothing staged";
    EXPECT_EQ(StoredValue(PackagesKey, "Alpha"), "");

    // Plugged in again, the same Finish works; a choice by hand stays whatever is found.
    ReadUsb = Plugged(0xE001);
    View = RecordingView();
    TWizard& Again = Start();
    Again.ButtonNextClick();
    Again.LinkChoiceChange({"TiEmu", 2, mdTi89});
    Again.ButtonBackClick();
    Again.ButtonNextClick();
    EXPECT_EQ(View.Send.Choice.Cable, "TiEmu");
    EXPECT_EQ(View.Send.Found, "") << "the virtual cable is not found by USB";
}

TEST_F(SendWizardTest, OnlyWhatThisRunStagedIsSent) {
    StoreFolders(Dist(), Dst());
    // Installed long ago, unchanged since, and on the calculator since: not copied, not sent.
    StoreValue(PackagesKey, "Alpha", "45000");
    StoreValue(SentKey, "Alpha", "45000");
    test::SetModificationTime(Folder / "dist/Additional Packages/Alpha/alpha.89p", 45000);
    Folder.WriteFile("dst/old.89p", "a stale file the clean-up would have deleted");
    test::MakeReadOnly(Folder / "dst/old.89p");
    TWizard& W = Start();
    FinishSending(W, {"SilverLink", 1, mdTi89});
    ASSERT_EQ(StandIn.Runs().size(), 1u);
    Strings Sent = StandIn.Runs()[0];
    std::sort(Sent.begin(), Sent.end());
    EXPECT_EQ(Sent, (Strings{*platform::FileArgument(Dst(), "beta.89p"),
                             *platform::FileArgument(Dst(), "zeta.89p")}))
        << "what was staged before stays unsent";
}

TEST_F(SendWizardTest, AFailedSendSaysWhyAndRecordsNothingItStagedAsInstalled) {
    StoreFolders(Dist(), Dst());
    StandIn.Answer(255, "Msg: timeout occurred.\n");
    CommandLine = "\"C:\\Downloads\\kit\\marrowgate.exe\"";  // beside Setup.exe on Windows
    TWizard& W = Start();
    FinishSending(W, {"SilverLink", 1, mdTi89});
    EXPECT_EQ(View.Closed, true);
    ASSERT_EQ(View.Messages.size(), 1u);
    const std::string& Shown = View.Messages[0];
    EXPECT_EQ(Shown.rfind("Send to Calculator: The calculator did not answer.", 0), 0u) << Shown;
    EXPECT_EQ(Shown.find("Msg:"), std::string::npos) << "never the link program's own lines";
    for (const std::string& Said :
         {std::string("SilverLink on Port 1"), std::string("not recorded as installed"),
          CommandLine + " send \"" + Dst() + "\"", Folder / "Marrowgate.log",
          std::string("(kind 3)")})
        EXPECT_NE(Shown.find(Said), std::string::npos) << Said << " in " << Shown;
    for (const char* Name : {"zeta.89p", "alpha.89p", "beta.89p"})
        EXPECT_TRUE(std::filesystem::exists(Folder / ("dst/" + std::string(Name)))) << Name;
    ExpectInstalled(false);

    // The next Finish stages and sends them again, and then they are installed.
    StandIn.Answer(0);
    StandIn.Forget();
    View = RecordingView();
    TWizard& Again = Start();
    FinishSending(Again, {"SilverLink", 1, mdTi89});
    ASSERT_EQ(StandIn.Runs().size(), 1u);
    EXPECT_EQ(StandIn.Runs()[0].size(), 3u);
    ExpectInstalled(true);
}

TEST_F(SendWizardTest, TheAdviceAfterAFailureIsTheSystemsOwn) {
    StoreFolders(Dist(), Dst());
    const struct {
        const char* Said;
        int Status;
        const char* Advice;  // a sentence that follows, where the system has what it names
        const char* Never;
    } Cases[] = {
        {"Operation not permitted\n", 1,
         platform::HasDeviceRules() ? "device rules" : "You may not use the cable's device",
         platform::HasDeviceRules() ? "(none)" : "device rules"},
        {"Msg: timeout occurred.\n", 255, "at its home screen", "device rules"},
    };
    for (const auto& C : Cases) {
        StandIn.Answer(C.Status, C.Said);
        View = RecordingView();
        FinishSending(Start(), {"SilverLink", 1, mdTi89});
        ASSERT_EQ(View.Messages.size(), 1u) << C.Said;
        EXPECT_NE(View.Messages[0].find(C.Advice), std::string::npos) << View.Messages[0];
        EXPECT_EQ(View.Messages[0].find(C.Never), std::string::npos) << View.Messages[0];
    }
}

TEST_F(SendWizardTest, StagedOneDaySentTheNextAndThenNothingIsLeftToSend) {
    StoreFolders(Dist(), Dst());
    // Staged without the cable: installed, but not on the calculator.
    TWizard& First = Start();
    First.ButtonNextClick();
    First.ButtonNextClick();
    ASSERT_EQ(View.Closed, true);
    EXPECT_TRUE(StandIn.Runs().empty());

    // The next day: every package is installed and unchanged, yet Finish with the box ticked
    // stages and sends them all, and says so before.
    View = RecordingView();
    TWizard& Second = Start();
    Second.ButtonNextClick();
    EXPECT_EQ(View.TransferText, NothingToCopyText) << "without sending, nothing to copy";
    Second.SendBoxClick(true);
    EXPECT_NE(View.TransferText.find("the files of 3 packages"), std::string::npos)
        << View.TransferText;
    Second.ButtonNextClick();
    ASSERT_EQ(StandIn.Runs().size(), 1u);
    EXPECT_EQ(StandIn.Runs()[0].size(), 3u);
    EXPECT_EQ(StoredValue(SentKey, "Zeta"), StoredValue(PackagesKey, "Zeta")) << "recorded as sent";

    // Then nothing is left to send, and the window says so plainly.
    StandIn.Forget();
    View = RecordingView();
    TWizard& Third = Start();
    Third.ButtonNextClick();
    Third.SendBoxClick(true);
    EXPECT_EQ(View.TransferText.rfind("Every ticked package is installed and on the calculator", 0),
              0u)
        << View.TransferText;
    Third.ButtonNextClick();
    EXPECT_TRUE(StandIn.Runs().empty());
    EXPECT_EQ(View.Closed, true);
    ASSERT_EQ(View.Messages.size(), 1u);
    EXPECT_EQ(View.Messages[0].find("Every ticked package is on the calculator already"),
              std::string("Send to Calculator: ").size())
        << View.Messages[0];
}

TEST_F(SendWizardTest, AfterASendTheVariablesLeftToDeleteAreRecalled) {
    StoreFolders(Dist(), Dst());
    StoreValue(PackagesKey, "Alpha", "45000");
    TWizard& W = Start();
    W.PackageListBoxChange(IndexOf("Alpha"), false);
    FinishSending(W, {"SilverLink", 1, mdTi89});
    ASSERT_EQ(View.Messages.size(), 1u);
    EXPECT_NE(View.Messages[0].find("Now delete these variables on the calculator, as the last "
                                    "page listed them:\nalpha"),
              std::string::npos)
        << View.Messages[0];
}

TEST_F(SendWizardTest, CancelStopsTheLinkProgramAndNothingIsRecordedAsInstalled) {
    StoreFolders(Dist(), Dst());
    StandIn.SleepFor(60);
    View.CancelAfter = 3;
    TWizard& W = Start();
    const auto Started = std::chrono::steady_clock::now();
    FinishSending(W, {"SilverLink", 1, mdTi89});
    EXPECT_LT(std::chrono::steady_clock::now() - Started, std::chrono::seconds(10));
    ASSERT_EQ(View.Messages.size(), 1u);
    EXPECT_NE(View.Messages[0].find("You stopped sending."), std::string::npos) << View.Messages[0];
    ExpectInstalled(false);
}

TEST_F(SendWizardTest, FilesThatCouldNotBeCopiedAreNotSent) {
    StoreFolders(Dist(), Dst());
    test::MakeReadOnly(Folder.WriteFile("dst/zeta.89p", "locked"));
    TWizard& W = Start();
    FinishSending(W, {"SilverLink", 1, mdTi89});
    EXPECT_TRUE(StandIn.Runs().empty());
    ASSERT_EQ(View.Messages.size(), 1u);
    EXPECT_NE(View.Messages[0].find("Nothing was sent"), std::string::npos) << View.Messages[0];
    ExpectInstalled(false);
}

}  // namespace
}  // namespace marrowgate
