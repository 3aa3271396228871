#include "catalogue/Transfer.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <system_error>

#include "catalogue/Catalogue.h"
#include "catalogue/VariableLists.h"
#include "platform/AsciiText.h"
#include "platform/Errors.h"
#include "support/BrokenFileSystems.h"
#include "support/CalculatorFiles.h"
#include "support/FailingRegistry.h"
#include "support/ForwardingFileSystem.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"

namespace marrowgate {
namespace {

using test::MakeDateTime;
using test::ReadText;
using Strings = std::vector<std::string>;

class TransferTest : public ::testing::Test {
  protected:
    TransferTest() {
        Folder.WriteFile("src/Readme.txt", "");
        Folder.MakeFolder("dst");
    }
    static std::string In(const std::string& Folder, const char* Name) {
        return AddBackslash(Folder) + Name;
    }
    std::string Source() const { return Folder / "src"; }
    std::string Destination() const { return Folder / "dst"; }
    std::string AddFile(const std::string& Package, const std::string& Name,
                        const std::string& Content, int Minute = 0) {
        const std::string Path =
            Folder.WriteFile("src/Additional Packages/" + Package + "/" + Name, Content);
        test::SetModificationTime(Path, MakeDateTime(2024, 1, 1, 12, Minute));
        return Path;
    }
    void Scan() { ScanPackages(Packages, Source(), *Files, Store); }
    TFilePackage& Find(const std::string& Name) {
        for (auto& P : Packages) {
            if (std::string_view(P->Name) == Name) return *P;
        }
        throw std::runtime_error("no package " + Name);
    }
    TTransferReport Transfer(bool Reinstall = false) {
        return TransferFiles(PlanTransfer(Packages, Destination(), Reinstall, *Files), Packages,
                             Source(), Destination(), *Files, Store);
    }
    Strings DestinationFiles() const {
        Strings Names;
        for (const auto& Entry : std::filesystem::directory_iterator(Destination())) {
            Names.push_back(Entry.path().filename().string());
        }
        std::sort(Names.begin(), Names.end());
        return Names;
    }
    std::string Stamp(const std::string& Name) {
        Registry->OpenKeyReadOnly(PackagesKey);
        std::string Value = Registry->ReadString(Name);
        Registry->CloseKey();
        return Value;
    }

    // The order matters: the registry is made from the folder and the store from the registry, and
    // they are destroyed the other way round.
    test::TempFolder Folder;
    std::unique_ptr<platform::TFileSystem> Files = platform::CreateFileSystem();
    std::unique_ptr<platform::TRegistry> Registry = test::MakeTestRegistry(Folder);
    TStore Store{*Registry, '.'};
    TPackages Packages;
};

TEST_F(TransferTest, AFirstInstallCopiesEverythingAndTheNextScanSeesItInstalled) {
    AddFile("Alpha", "a.89p", "alpha");
    AddFile("Group/Beta", "b.89s", "beta", 2);
    Scan();
    const TTransferReport Report = Transfer();

    EXPECT_EQ(Report.CopiedPaths(),
              (Strings{In(Destination(), "a.89p"), In(Destination(), "b.89s")}));
    EXPECT_EQ(ReadText(In(Destination(), "b.89s")), "beta");
    EXPECT_EQ(Store.ReadFolders([](const std::string&) {}), Destination());
    EXPECT_EQ(Stamp("Group\\Beta"), "45292.5013888889");

    Scan();
    for (const auto& P : Packages) {
        EXPECT_TRUE(P->Installed && P->Selected) << P->Name;
        EXPECT_FALSE(NeedsInstall(*P)) << P->Name;
    }
    EXPECT_TRUE(Transfer().Copied.empty());
    EXPECT_EQ(DestinationFiles(), Strings{}) << "unchanged packages leave nothing to send";
}

TEST_F(TransferTest, ReportsProgressForEveryFileItDeletesAndCopies) {
    struct Recorder : TProgress {
        std::vector<std::pair<int, int>> Calls;
        void Advance(int Done, int Total) override { Calls.emplace_back(Done, Total); }
    } Scanning, Copying;
    AddFile("Alpha", "a.89p", "a");
    AddFile("Alpha", "b.89p", "b");
    AddFile("Group/Beta", "c.89p", "c");
    ScanPackages(Packages, Source(), *Files, Store, &Scanning);
    EXPECT_FALSE(Scanning.Calls.empty());
    for (const auto& [Done, Total] : Scanning.Calls)
        EXPECT_EQ(Total, 0) << "a scan cannot know";
    Folder.WriteFile("dst/old.89p", "");
    Folder.WriteFile("dst/older.89p", "");
    TransferFiles(PlanTransfer(Packages, Destination(), false, *Files), Packages, Source(),
                  Destination(), *Files, Store, &Copying);
    EXPECT_EQ(Copying.Calls,
              (std::vector<std::pair<int, int>>{{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
}

// Names that differ in case alone count as one file, even where the file system would keep them
// apart. The old file is cleaned away and each copy replaces the one before it, so the last
// package in the catalogue wins.
TEST_F(TransferTest, OneVariableSpelledInSeveralCasesLeavesOneFileTheLastCopied) {
    AddFile("Alpha", "prog.89p", "alpha");
    AddFile("Beta", "Prog.89P", "beta");
    AddFile("Gamma", "PROG.89p", "gamma");
    Folder.WriteFile("dst/pRoG.89p", "left from before");
    Scan();
    const TTransferReport Report = Transfer();
    EXPECT_TRUE(Report.Failed.empty());
    const Strings Left = DestinationFiles();
    ASSERT_EQ(Left.size(), 1u) << testing::PrintToString(Left);
    // Which spelling survives is left open; the content checked below shows whose file it is.
    EXPECT_EQ(platform::AsciiLower(Left.front()), "prog.89p");
    EXPECT_EQ(ReadText(In(Destination(), Left.front().c_str())), "gamma");
}

// Cleaning leaves a read-only file alone, and that file then blocks the copy although its name has
// another case. With its one file not copied, Alpha gets no stamp.
TEST_F(TransferTest, AReadOnlyFileOfTheSameNameInAnotherCaseStopsTheCopyAsOnWindows) {
    AddFile("Alpha", "prog.89p", "alpha");
    test::MakeReadOnly(Folder.WriteFile("dst/PROG.89P", "locked"));
    Scan();
    const TTransferReport Report = Transfer();
    ASSERT_EQ(Report.Failed.size(), 1u);
    EXPECT_EQ(DestinationFiles(), Strings{"PROG.89P"});
    EXPECT_EQ(Stamp("Alpha"), "") << "offered again next time";
}

// Many file systems allow 255 bytes in a name, so a temporary name made by appending to this one
// would be too long to create.
TEST_F(TransferTest, NamesAsLongAsAFolderHoldsAreStaged) {
    const std::string Longest = std::string(251, 'n') + ".89p";  // 255 bytes
    AddFile("Alpha", Longest, "long");
    Scan();
    const TTransferReport Report = Transfer();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Report.Failed.empty()) << Report.Failed.front().Reason;
    EXPECT_EQ(DestinationFiles(), Strings{Longest}) << "and no temporary file is left";
}

TEST_F(TransferTest, APackageWhoseFolderCannotBeListedKeepsTheStampItHad) {
    AddFile("Alpha", "a.89p", "a");
    AddFile("Beta", "b.89p", "b");
    Registry->OpenKey(PackagesKey);
    Registry->WriteString("Beta", "45000");
    Registry->CloseKey();
    // Every package folder, not the tree that holds them.
    test::UnlistableFolders Locked(std::string("Packages") + platform::PathDelimiter);
    ScanPackages(Packages, Source(), Locked, Store);
    for (const char* Name : {"Alpha", "Beta"})
        EXPECT_TRUE(Find(Name).Unreadable) << Name;
    TransferFiles(PlanTransfer(Packages, Destination(), false, Locked), Packages, Source(),
                  Destination(), Locked, Store);
    EXPECT_EQ(Stamp("Alpha"), "") << "never recorded as declined";
    EXPECT_EQ(Stamp("Beta"), "45000");

    Scan();  // readable again
    EXPECT_TRUE(Find("Alpha").Selected) << "offered as new";
    EXPECT_FALSE(Find("Alpha").Unreadable);
}

TEST_F(TransferTest, ACopyOfAReadOnlyDistributionIsTheUsersOwnAndIsReplacedNextTime) {
    test::MakeReadOnly(AddFile("Alpha", "a.89p", "first"));
    Scan();
    EXPECT_TRUE(Transfer().Failed.empty());
    // The copy is writable: the next clean-up deletes it and the next copy replaces it.
    std::error_code Error;
    const auto Permissions =
        std::filesystem::status(test::FileSystemPath(In(Destination(), "a.89p")), Error)
            .permissions();
    EXPECT_NE(Permissions & std::filesystem::perms::owner_write, std::filesystem::perms::none);

    const std::string Changed = Folder / "src/Additional Packages/Alpha/a.89p";
    std::filesystem::permissions(test::FileSystemPath(Changed), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    Folder.WriteFile("src/Additional Packages/Alpha/a.89p", "second");
    test::SetModificationTime(Changed, MakeDateTime(2025, 6, 1));
    test::MakeReadOnly(Changed);
    Scan();
    const TTransferReport Again = Transfer();
    EXPECT_TRUE(Again.Failed.empty()) << Again.Failed.front().Reason;
    EXPECT_EQ(ReadText(In(Destination(), "a.89p")), "second");
}

/// Copies nothing: every batch of copies fails as when the system refuses what it needs.
class CopiesFail : public test::ForwardingFileSystem {
    std::vector<platform::TCopyOutcome> CopyFiles(
        const std::string&, const std::vector<platform::TCopyRequest>&,
        const std::function<void(std::size_t)>&) override {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
};

TEST_F(TransferTest, AStoppedTransferStillCountsWhatItDeleted) {
    AddFile("Alpha", "a.89p", "a");
    Folder.WriteFile("dst/old.89p", "");
    Folder.WriteFile("dst/older.89p", "");
    Scan();
    CopiesFail Failing;
    try {
        TransferFiles(PlanTransfer(Packages, Destination(), false, Failing), Packages, Source(),
                      Destination(), Failing, Store);
        ADD_FAILURE() << "the transfer went on";
    } catch (const ETransferStopped& Stopped) {
        EXPECT_EQ(Stopped.Report.Deleted,
                  (Strings{In(Destination(), "old.89p"), In(Destination(), "older.89p")}));
        EXPECT_TRUE(Stopped.Report.Copied.empty());
    }
    EXPECT_EQ(Stamp("Alpha"), "") << "nothing recorded";
}

TEST_F(TransferTest, CleaningSparesReadOnlyFilesOtherNamesAndSubfolders) {
    AddFile("Alpha", "a.89p", "new");
    Folder.WriteFile("dst/old.89p", "");
    Folder.WriteFile("dst/notes.txt", "");
    Folder.WriteFile("dst/sub/deep.89p", "");
    test::MakeReadOnly(Folder.WriteFile("dst/locked.89p", ""));
    // Cleaning skips this file as it does "locked.89p", and then it stands in the way of Alpha's
    // copy.
    test::MakeReadOnly(Folder.WriteFile("dst/a.89p", "old"));
    Scan();
    const TTransferReport Report = Transfer();

    EXPECT_EQ(DestinationFiles(), (Strings{"a.89p", "locked.89p", "notes.txt", "sub"}));
    EXPECT_EQ(ReadText(In(Destination(), "a.89p")), "old") << "a copy over a read-only file fails";
    EXPECT_TRUE(Report.Copied.empty());
    EXPECT_TRUE(std::filesystem::exists(In(Destination(), "sub/deep.89p")));
}

TEST_F(TransferTest, EachCalculatorsStagingFolderIsEmptiedOfItsOwnFilesOnly) {
    for (const char* Name : {"a.89p", "a.9xp", "b.v2p"})
        AddFile("Alpha", Name, test::FileBytesFor(Name));
    const struct {
        TModel Model;
        Strings Left;
    } Cases[] = {
        {mdTi89, {"a.89p", "gone.92p", "gone.9xp", "gone.v2p", "half.9xp.part", "notes.txt"}},
        {mdTi92Plus, {"a.9xp", "gone.89p", "gone.92p", "gone.v2p", "half.89p.part", "notes.txt"}},
        {mdVoyage200, {"a.9xp", "b.v2p", "gone.89p", "gone.92p", "half.89p.part", "notes.txt"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(ModelName(Case.Model));
        std::filesystem::remove_all(Destination());
        for (const char* Name : {"gone.89p", "gone.9xp", "gone.v2p", "gone.92p", "notes.txt",
                                 "half.89p.part", "half.9xp.part"})
            Folder.WriteFile(std::string("dst/") + Name, "");
        ScanPackages(Packages, Source(), *Files, Store, nullptr, Case.Model);
        Find("Alpha").Selected = true;
        TransferFiles(PlanTransfer(Packages, Destination(), true, *Files, {}, false, Case.Model),
                      Packages, Source(), Destination(), *Files, Store);
        EXPECT_EQ(DestinationFiles(), Case.Left);
    }
}

// The same names are put in a package and in the destination. What the scan lists must equal what
// the cleaning deletes, whichever of the borderline names the system's search matches.
TEST_F(TransferTest, TheScanAndTheCleaningMatchCalculatorFileNamesAlike) {
    // Names where systems' searches differ: a longer extension (whose short name on Windows ends
    // in ".89Z"), and none after "89" (a final "?" may match nothing on Windows).
    const Strings Names = {"a.89p", "longer.89zip", "short.89", "other.txt"};
    for (const std::string& Name : Names) {
        AddFile("Alpha", Name, "x");
        Folder.WriteFile("dst/" + Name, "x");
    }
    Scan();
    Strings Scanned;
    for (int I = 0; I < Packages.front()->Count(); ++I)
        Scanned.push_back(Packages.front()->Items(I).FileName());
    // Unticked, the package copies nothing back, so a file missing from the destination is one
    // that the cleaning deleted.
    Packages.front()->Selected = false;
    Transfer();

    Strings Cleaned;
    for (const std::string& Name : Names) {
        if (!std::filesystem::exists(In(Destination(), Name.c_str()))) Cleaned.push_back(Name);
    }
    // Cleaned follows the order of Names, where the three ".89" names are already alphabetical.
    std::sort(Scanned.begin(), Scanned.end());
    EXPECT_EQ(Scanned, Cleaned);
    // Without this, two empty lists would pass as agreement.
    EXPECT_NE(std::find(Scanned.begin(), Scanned.end(), "a.89p"), Scanned.end());
}

// Stamp names ignore case, so both packages write to one value. The required one writes its time
// first and the optional one then puts "0" over it, which the next scan reads for both.
TEST_F(TransferTest, NamesEqualApartFromCaseInBothTreesShareOneStampTheOptionalOneDeciding) {
    Folder.WriteFile("src/Required Packages/Pkg/r.89p", "r");
    AddFile("PKG", "o.89p", "o");
    Scan();
    ASSERT_EQ(Packages.size(), 2u);
    Find("PKG").Selected = false;  // the required one stays ticked
    Transfer();
    EXPECT_EQ(Stamp("pkg"), "0") << "written last";

    Scan();
    for (const char* Name : {"Pkg", "PKG"}) {
        EXPECT_FALSE(Find(Name).Installed) << Name << " reads the one value";
        EXPECT_FALSE(Find(Name).Selected) << Name;
    }
}

TEST_F(TransferTest, ReinstallCopiesEveryPackageButRecordsUntickedOnesAsDeclined) {
    AddFile("Ticked", "t.89p", "t");
    AddFile("Unticked", "u.89p", "u");
    Scan();
    Transfer();
    Scan();
    Find("Unticked").Selected = false;

    // Ticked is unchanged and Unticked is declined, so a plain transfer copies nothing.
    // Reinstalling copies both, yet the stamp still follows the tick.
    EXPECT_TRUE(Transfer().Copied.empty());
    EXPECT_EQ(Transfer(true).Copied.size(), 2u);
    EXPECT_EQ(DestinationFiles(), (Strings{"t.89p", "u.89p"}));
    EXPECT_EQ(Stamp("Unticked"), "0");
    EXPECT_EQ(Stamp("Ticked"), "45292.5");
}

TEST_F(TransferTest, APackageWhoseFilesDidNotAllCopyKeepsItsStampAndTheFailureIsReported) {
    const struct {
        const char* Name;
        std::function<void()> Break;
    } Cases[] = {
        {"missing destination", [&] { std::filesystem::remove_all(Destination()); }},
        {"file gone since the scan",
         [&] { std::filesystem::remove(Folder / "src/Additional Packages/Alpha/a2.89p"); }},
        {"read-only file in the way",
         [&] { test::MakeReadOnly(Folder.WriteFile("dst/a2.89p", "locked")); }},
    };
    for (const auto& C : Cases) {
        std::filesystem::remove_all(Folder / "src/Additional Packages");
        std::filesystem::remove_all(Destination());
        Folder.MakeFolder("dst");
        Registry = test::MakeTestRegistry(Folder);
        Registry->OpenKey(PackagesKey);
        Registry->WriteString("Alpha", "45000");
        Registry->CloseKey();
        AddFile("Alpha", "a1.89p", "a");
        AddFile("Alpha", "a2.89p", "a");
        AddFile("Beta", "b.89p", "b");
        TStore Fresh(*Registry, '.');
        ScanPackages(Packages, Source(), *Files, Fresh);
        C.Break();

        const TTransferReport Report =
            TransferFiles(PlanTransfer(Packages, Destination(), false, *Files), Packages, Source(),
                          Destination(), *Files, Fresh);
        auto FailedFor = [&](const char* Name) {
            return std::any_of(Report.Failed.begin(), Report.Failed.end(), [&](const auto& F) {
                return F.To == In(Destination(), Name) && !F.Reason.empty();
            });
        };
        EXPECT_TRUE(FailedFor("a2.89p")) << C.Name;
        EXPECT_EQ(Stamp("Alpha"), "45000") << C.Name << ": offered again next time";
        EXPECT_EQ(Stamp("Beta"), FailedFor("b.89p") ? "" : "45292.5") << C.Name;
        EXPECT_EQ(Fresh.ReadFolders([](const std::string&) {}), Destination()) << C.Name;
    }
}

TEST_F(TransferTest, NothingInsideAPackageFolderIsEverDeletedOrOverwritten) {
    const std::string AlphaFile = AddFile("Alpha", "a.89p", "alpha");
    AddFile("Beta", "a.89p", "beta");  // the same name in a later package
    Scan();
    // Replaced since the scan: a new file where the scanned one was.
    std::filesystem::remove(AlphaFile);
    Folder.WriteFile("src/Additional Packages/Alpha/a.89p", "alpha again");
    const std::string Inside = Folder / "src/Additional Packages/Alpha";
    const TTransferReport Report = TransferFiles(PlanTransfer(Packages, Inside, false, *Files),
                                                 Packages, Source(), Inside, *Files, Store);

    EXPECT_EQ(ReadText(In(Inside, "a.89p")), "alpha again");
    EXPECT_TRUE(Report.Copied.empty());
    EXPECT_EQ(Report.Failed.size(), 2u);
    EXPECT_EQ(Report.Failed.front().Reason, "the destination is a package folder");
}

#ifndef _WIN32
TEST_F(TransferTest, AFileReplacedByALinkSinceTheScanIsNotCopied) {
    test::TempFolder Outside;
    const std::string Secret = Outside.WriteFile("passwd", "not for the calculator");
    const std::string Swapped = AddFile("Alpha", "a.89p", "alpha");
    AddFile("Alpha", "b.89p", "beta");
    Scan();
    std::filesystem::remove(Swapped);
    ASSERT_EQ(::symlink(Secret.c_str(), Swapped.c_str()), 0);

    const TTransferReport Report = Transfer();
    ASSERT_EQ(Report.Failed.size(), 1u);
    EXPECT_EQ(Report.Failed.front().To, In(Destination(), "a.89p"));
    EXPECT_NE(Report.Failed.front().Reason.find("not the file that was found"), std::string::npos)
        << Report.Failed.front().Reason;
    EXPECT_EQ(DestinationFiles(), Strings{"b.89p"});
    EXPECT_EQ(Stamp("Alpha"), "") << "offered again next time";
}

TEST_F(TransferTest, AFolderInPlaceOfTheStoreStopsTheTransferBeforeItChangesAnything) {
    AddFile("Alpha", "a.89p", "a");
    Folder.WriteFile("dst/old.89p", "old");
    Scan();
    std::filesystem::create_directories(test::StoreFilePath(Folder));
    // EXPECT_THROW would check the type alone; catching the error here lets the message be checked
    // too.
    try {
        Transfer();
        ADD_FAILURE() << "the transfer must stop";
    } catch (const platform::ERegistryException& Error) {
        EXPECT_NE(std::string(Error.what()).find("is a folder"), std::string::npos) << Error.what();
    }
    // The old file still being there shows that the store is tried before the cleaning starts, and
    // not first when the stamps are written.
    EXPECT_EQ(DestinationFiles(), Strings{"old.89p"});
}

TEST_F(TransferTest, LinksInTheDestinationAreRemovedAndReplacedNeverFollowed) {
    const std::string AlphaFile = AddFile("Alpha", "a.89p", "alpha");
    const std::string BetaFile = AddFile("Beta", "b.89p", "beta");
    AddFile("Gamma", "a.89p", "gamma");
    Scan();
    // With Alpha unticked, Gamma alone supplies "a.89p". If the symbolic link were followed,
    // "gamma" would end up in Alpha's own file.
    Find("Alpha").Selected = false;
    ::symlink(AlphaFile.c_str(), In(Destination(), "a.89p").c_str());
    ::link(BetaFile.c_str(), In(Destination(), "b.89p").c_str());
    Folder.WriteFile("dst/left.89p.part", "half a copy");

    const TTransferReport Report = Transfer();
    EXPECT_EQ(ReadText(AlphaFile), "alpha") << "copied over the link, not through it";
    // A hard link shares its content with Beta's file, so opening it for writing in place would
    // empty the very file being copied.
    EXPECT_EQ(ReadText(BetaFile), "beta");
    EXPECT_EQ(ReadText(In(Destination(), "a.89p")), "gamma");
    EXPECT_EQ(ReadText(In(Destination(), "b.89p")), "beta");
    EXPECT_EQ(DestinationFiles(), (Strings{"a.89p", "b.89p"})) << "the half copy is gone";
    EXPECT_TRUE(Report.Failed.empty());
}
#endif

TEST_F(TransferTest, EveryNameTheSystemHoldsIsScannedStagedAndRecorded) {
    // Outside any code page, longer than 260 characters, with a trailing dot, and the names of
    // devices, which must be files like any other.
    const std::string Long(110, 'l');
    // The nested name is three folders of 110 characters, 332 with its separators, and counts as
    // one package. The two folders above the last are not packages, as the size check below shows.
    const Strings Names = {"\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3",  // Cyrillic
                           "\xE8\xA8\x88\xE7\xAE\x97",
                           "\xE6\x95\xB0\xE5\xAD\xA6",  // CJK
                           Long + "/" + Long + "/" + Long,     "Dots.", "Devices"};
    std::map<std::string, std::string> Staged;  // file name -> content
    int Number = 0;
    for (const std::string& Package : Names) {
        // All packages copy into one flat folder, so the file names are numbered to keep them
        // apart, and each file holds its package's name to show where it came from.
        const std::string Name = "v" + std::to_string(Number++) + ".89p";
        AddFile(Package, Name, Package);
        Staged[Name] = Package;
    }
    for (const char* Device : {"aux.89p", "com1.89p", "nul.89p"}) {
        AddFile("Devices", Device, Device);
        Staged[Device] = Device;
    }
    Scan();
    ASSERT_EQ(Packages.size(), Names.size());
    for (const auto& P : Packages)
        EXPECT_FALSE(P->Unreadable) << P->Name;

    const TTransferReport Report = Transfer();
    for (const TFailedCopy& Failed : Report.Failed)
        ADD_FAILURE() << Failed.From << ": " << Failed.Reason;
    for (const auto& [Name, Content] : Staged)
        EXPECT_EQ(ReadText(In(Destination(), Name.c_str())), Content) << Name;
    for (std::string Package : Names) {
        // A package is recorded under its path with backslashes, while AddFile was given slashes.
        std::replace(Package.begin(), Package.end(), '/', '\\');
        EXPECT_EQ(Stamp(Package), "45292.5") << Package;
    }
}

TEST_F(TransferTest, AFailedRecordLeavesTheCatalogueAsScanned) {
    AddFile("Alpha", "a.89p", "a");
    AddFile("Beta", "b.89p", "b");
    Scan();
    Find("Beta").Selected = false;
    test::FailingRegistry Failing(*Registry, 4);  // the folders, "Alpha", then "Beta" fails
    TStore FailingStore(Failing, '.');
    try {
        TransferFiles(PlanTransfer(Packages, Destination(), false, *Files), Packages, Source(),
                      Destination(), *Files, FailingStore);
        ADD_FAILURE() << "the failed write must stop the transfer";
    } catch (const ETransferStopped& Stopped) {
        EXPECT_EQ(Stopped.Report.CopiedPaths(), Strings{In(Destination(), "a.89p")})
            << "and say so";
    }
    EXPECT_EQ(DestinationFiles(), Strings{"a.89p"}) << "what was copied stays";

    Find("Beta").Selected = true;  // the user ticks it again and presses Finish once more
    Transfer();
    EXPECT_EQ(Stamp("Beta"), "45292.5") << "a package that was copied is recorded as installed";
}

TEST_F(TransferTest, WhatMustNotBeArchivedIsStagedUnmarkedAndAllElseByteForByte) {
    using test::VariableFileBytes;
    const std::string Group = VariableFileBytes(
        {{"main", "fatlib", "lib", 0x12, 3}, {"main", "fatload", "load", 0x12, 3}});
    const std::string Locked = VariableFileBytes({{"main", "locked", "x", 0x0C, 1}});
    const std::string Other = VariableFileBytes({{"main", "other", "abc", 0x12, 3}});
    AddFile("Games", "dungeon.89g", Group);
    AddFile("Games", "locked.89s", Locked);
    AddFile("Games", "other.89p", Other);
    Folder.WriteFile("src/NoArchive.txt", "Heading\r\n\r\nfatlib\r\nlocked\r\n");
    Scan();
    const TNoArchiveList List = BuildVariableLists(Source(), Packages, *Files).NoArchive;
    ASSERT_EQ(List.Unarchived.size(), 1u);
    TransferFiles(PlanTransfer(Packages, Destination(), false, *Files, List.Unarchived), Packages,
                  Source(), Destination(), *Files, Store);

    std::string Unmarked = Group;
    Unmarked[60 + 16 + 13] = '\0';  // fatlib's entry, after the folder's
    EXPECT_EQ(ReadText(Folder / "dst/dungeon.89g"), Unmarked) << "only fatlib's mark cleared";
    EXPECT_EQ(ReadText(Folder / "dst/locked.89s"), Locked) << "locked is no archive mark";
    EXPECT_EQ(ReadText(Folder / "dst/other.89p"), Other) << "not named: as its author made it";
    EXPECT_EQ(Files->FindEntries(Folder / "dst/dungeon.89g", 0).front().LastWriteTime,
              Files->FindEntries(Folder / "src/Additional Packages/Games/dungeon.89g", 0)
                  .front()
                  .LastWriteTime)
        << "the copy keeps its original's time";
}

/// A bind mount of one folder at another, undone when it goes out of scope; nothing where the
/// system lets no one but an administrator mount (the case that needs it is then skipped).
class TBindMount {
  public:
    TBindMount(const std::string& Folder, const std::string& At) : At_(At) {
#ifndef _WIN32
        std::filesystem::create_directories(At);
        Mounted_ =
            ::geteuid() == 0 &&
            std::system(("mount --bind '" + Folder + "' '" + At + "' 2>/dev/null").c_str()) == 0;
#else
        (void)Folder;
#endif
    }
    ~TBindMount() {
        if (Mounted_) std::system(("umount '" + At_ + "'").c_str());
    }
    TBindMount(const TBindMount&) = delete;
    TBindMount& operator=(const TBindMount&) = delete;
    bool Mounted() const {
        return Mounted_;
    }

  private:
    std::string At_;
    bool Mounted_ = false;
};

TEST_F(TransferTest, APackageTreeReachedByAnotherPathIsStillRefusedAsTheStagingFolder) {
    AddFile("MathLib", "mlcore.89p", "core");
    Folder.WriteFile("src/Required Packages/Core/core.89p", "core");
    Folder.MakeFolder("src/Other");
    Scan();
    TBindMount Trees(Folder / "src/Additional Packages", Folder / "mnt/trees");
    TBindMount Whole(Folder / "src", Folder / "mnt/whole");
#ifndef _WIN32
    ::symlink((Folder / "src/Additional Packages/MathLib").c_str(), (Folder / "link").c_str());
#endif
    const struct {
        std::string Destination;
        bool InTrees, InPackage;
        bool Reachable;
    } Cases[] = {
        {Folder / "src/Additional Packages/MathLib", true, true, true},
        {Folder / "src/Additional Packages/MathLib/../MathLib", true, true, true},
        {Folder / "src/Additional Packages", true, false, true},
        {Folder / "src/Required Packages/Core", true, true, true},
#ifdef _WIN32
        // Another case of the names, where the file system ignores case.
        {Folder / "src/additional packages/MATHLIB", true, true, true},
#else
        {Folder / "link", true, true, true},
#endif
        {Folder / "mnt/trees/MathLib", true, true, Trees.Mounted()},
        {Folder / "mnt/whole/Additional Packages/MathLib", true, true, Whole.Mounted()},
        {Folder / "src", false, false, true},
        {Folder / "src/Other", false, false, true},
        {Folder / "mnt/whole/Other", false, false, Whole.Mounted()},
    };
    for (const auto& C : Cases) {
        if (!C.Reachable) continue;  // no bind mount without an administrator
        EXPECT_EQ(StagingInPackageTrees(*Files, Source(), C.Destination), C.InTrees)
            << C.Destination;
        EXPECT_EQ(PlanTransfer(Packages, C.Destination, false, *Files).IntoPackageFolder,
                  C.InPackage)
            << C.Destination;
    }
    // Through the bind mount the distribution keeps every file.
    if (Trees.Mounted()) {
        TransferFiles(PlanTransfer(Packages, Folder / "mnt/trees/MathLib", false, *Files), Packages,
                      Source(), Folder / "mnt/trees/MathLib", *Files, Store);
        EXPECT_EQ(ReadText(Folder / "src/Additional Packages/MathLib/mlcore.89p"), "core");
        EXPECT_FALSE(std::filesystem::exists(Folder / "src/Additional Packages/MathLib/core.89p"))
            << "no other package's file copied into it";
    }
}

}  // namespace
}  // namespace marrowgate
