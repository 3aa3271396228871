/*
 * Checks the POSIX side of TFileSystem against a real disk. A test lays out files in its own
 * temporary folder, partly with raw calls such as chmod, symlink and mkfifo, then asks the object
 * from CreateFileSystem to list, read, copy, delete or resolve them. Several expectations hold the
 * POSIX code to Windows rules, which the kernel alone would not enforce, such as refusing to
 * replace or delete a read-only file. Listing and copying report trouble through their results,
 * while reading and creating folders throw EInOutError.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "support/TempFolder.h"

namespace marrowgate::platform {
namespace {

using test::ReadText;
using test::TempFolder;

// GoogleTest builds a new fixture for each test, so no test sees the files of another.
class FileSystemPosixTest : public ::testing::Test {
  protected:
    std::unique_ptr<TFileSystem> Files = CreateFileSystem();
    TempFolder Folder;
};

TEST_F(FileSystemPosixTest, ReportsAttributesAsWineMapsThem) {
    Folder.WriteFile("plain.89z", "12345");
    ::chmod(Folder.WriteFile("locked.89z", "").c_str(), 0444);
    Folder.WriteFile(".hidden.89z", "");
    Folder.MakeFolder("sub");

    const auto Entries = Files->FindEntries(Folder / "*", faDirectory | faHidden | faSysFile);
    // Looking up a name that was not listed yields 0, which matches none of the attributes
    // expected below, so a missing entry fails the test too.
    std::map<std::string, std::uint32_t> Attr;
    for (const auto& Entry : Entries)
        Attr[Entry.Name] = Entry.Attr;
    EXPECT_EQ(Attr["plain.89z"], unsigned(faArchive));
    EXPECT_EQ(Attr["locked.89z"], unsigned(faArchive | faReadOnly));
    // The leading dot alone makes a file hidden here; no mode bit is involved.
    EXPECT_EQ(Attr[".hidden.89z"], unsigned(faArchive | faHidden));
    EXPECT_EQ(Attr["sub"], unsigned(faDirectory));

    for (const auto& Entry : Entries) {
        if (Entry.Name == "plain.89z") {
            EXPECT_EQ(Entry.Size, 5);
        }
    }
}

// An entry is judged by what its link leads to, while IsLink still tells that it was reached
// through one. So link.89z counts as a file and linked as a folder, but zero.89z, which leads to a
// device, is left out like the pipe itself.
TEST_F(FileSystemPosixTest, ListsOnlyFilesAndFoldersAndTellsLinks) {
    Folder.WriteFile("plain.89z", "");
    Folder.MakeFolder("sub");
    ::mkfifo((Folder / "pipe.89z").c_str(), 0666);
    ::symlink("/dev/zero", (Folder / "zero.89z").c_str());
    ::symlink("nowhere", (Folder / "dangling.89z").c_str());
    ::symlink("plain.89z", (Folder / "link.89z").c_str());
    ::symlink("sub", (Folder / "linked").c_str());

    std::map<std::string, bool> IsLink;
    for (const auto& Entry : Files->FindEntries(Folder / "*", faDirectory)) {
        if (Entry.Name[0] != '.') IsLink[Entry.Name] = Entry.IsLink;
    }
    EXPECT_EQ(IsLink,
              (std::map<std::string, bool>{
                  {"link.89z", true}, {"linked", true}, {"plain.89z", false}, {"sub", false}}))
        << "no pipe, device or dangling link";
    // A name that is present on disk but is neither a regular file nor a link to one counts as not
    // existing.
    EXPECT_FALSE(Files->FileExists(Folder / "pipe.89z"));
    EXPECT_FALSE(Files->FileExists(Folder / "zero.89z"));
    // Neither waits on the pipe nor reads the device for ever.
    EXPECT_THROW(Files->ReadFile(Folder / "pipe.89z"), platform::EInOutError);
    EXPECT_THROW(Files->ReadFile(Folder / "zero.89z"), platform::EInOutError);
    // CopyFile answers with a false outcome where ReadFile throws, and it must turn the source
    // down before it leaves anything under the target name.
    EXPECT_FALSE(Files->CopyFile(Folder / "pipe.89z", Folder / "copy.89z"));
    EXPECT_FALSE(Files->CopyFile(Folder / "zero.89z", Folder / "copy.89z"));
    EXPECT_FALSE(Files->FileExists(Folder / "copy.89z"));
}

TEST_F(FileSystemPosixTest, PassesOverHiddenAndFoldersUnlessAskedFor) {
    Folder.WriteFile("a.89z", "");
    Folder.WriteFile(".b.89z", "");
    Folder.MakeFolder("c");
    // Keeps the order in which FindEntries returns the entries, so the comparisons below check
    // that order as well.
    auto Names = [&](std::uint32_t Attr) {
        std::vector<std::string> Found;
        for (const auto& Entry : Files->FindEntries(Folder / "*", Attr))
            Found.push_back(Entry.Name);
        return Found;
    };
    // The mask adds kinds to the plain files and does not filter them: a.89z comes back for each
    // of the three masks.
    EXPECT_EQ(Names(0), (std::vector<std::string>{"a.89z"}));
    // The exact list also shows that the entries for the folder itself and its parent are not
    // returned.
    EXPECT_EQ(Names(faDirectory), (std::vector<std::string>{"a.89z", "c"}));
    // The dot sorts before the letter a, hence .b.89z comes first. The folder c is missing because
    // faDirectory was not asked for.
    EXPECT_EQ(Names(faHidden), (std::vector<std::string>{".b.89z", "a.89z"}));
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(Files->FindEntries(Folder / "missing/*", faDirectory).empty());
}

// Expansion works on the text alone, so the folders named here need not exist. A trailing slash
// survives, wildcards pass unchanged, and going up from the root stays at the root. A relative
// path is put behind the current directory, and an empty one gives that directory with a slash.
TEST_F(FileSystemPosixTest, ExpandsPathsLexically) {
    ASSERT_TRUE(Files->SetCurrentDirectory(Folder.Path()));
    // Asked back from the system instead of taken from Folder.Path(), because the two spellings
    // can differ when the temporary folder is reached through a link.
    const std::string Here = Files->CurrentDirectory();
    static const struct {
        const char* Path;
        std::string Expected;
    } Cases[] = {
        {"/a/b/../c", "/a/c"}, {"/a/./b//c", "/a/b/c"},    {"/a/b/", "/a/b/"},
        {"/..", "/"},          {"x/*.*", Here + "/x/*.*"}, {"", Here + "/"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Files->ExpandFileName(Case.Path), Case.Expected) << Case.Path;
}

TEST_F(FileSystemPosixTest, CopyReplacesAndKeepsTheModificationTime) {
    const std::string From = Folder.WriteFile("from.89z", "new content");
    // The old text has 26 characters and the new one 11, so a copy that overwrote without
    // truncating would leave a tail behind.
    const std::string To = Folder.WriteFile("to.89z", "old content that is longer");
    // The first element is the access time and the second the modification time. Both lie far in
    // the past, so a target stamped with the time of copying could not pass.
    struct timespec Times[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, From.c_str(), Times, 0);

    ASSERT_TRUE(Files->CopyFile(From, To));
    EXPECT_EQ(ReadText(To), "new content");
    struct stat Info;
    ::stat(To.c_str(), &Info);
    EXPECT_EQ(Info.st_mtim.tv_sec, 1000000000);
}

TEST_F(FileSystemPosixTest, CopyFailsWhereWindowsWould) {
    const std::string From = Folder.WriteFile("from.89z", "new");
    const std::string Locked = Folder.WriteFile("locked.89z", "old");
    ::chmod(Locked.c_str(), 0444);
    ::symlink(From.c_str(), (Folder / "alias.89z").c_str());

    // Renaming a new file over the old one needs write permission on the folder only, so the mode
    // of the target has to be checked explicitly for this to fail.
    EXPECT_FALSE(Files->CopyFile(From, Locked));
    EXPECT_EQ(ReadText(Locked), "old");
    EXPECT_FALSE(Files->CopyFile(From, From));
    ::link(From.c_str(), (Folder / "hard.89z").c_str());
    // Two hard links have different paths but share one inode, so comparing path names would not
    // notice that source and target are the same.
    EXPECT_FALSE(Files->CopyFile(From, Folder / "hard.89z")) << "the same file by another name";
    EXPECT_EQ(ReadText(From), "new");
    const TCopyOutcome Missing = Files->CopyFile(Folder / "missing.89z", Folder / "x.89z");
    EXPECT_FALSE(Missing);
    // This is the system's own message for ENOENT, passed on in Reason.
    EXPECT_EQ(Missing.Reason, "No such file or directory");
    EXPECT_FALSE(Files->CopyFile(From, Folder / "missing/x.89z"));
}

TEST_F(FileSystemPosixTest, ABatchKeepsItsOrderWhereNamesRepeatWhateverThreadsCopyIt) {
    constexpr int Files150 = 150, Names = 50;
    std::vector<TCopyRequest> Requests;
    for (int I = 0; I < Files150; ++I) {
        const std::string From =
            Folder.WriteFile("from/s" + std::to_string(I) + ".89p", std::to_string(I));
        // Each name three times over; the last copy of a name must win.
        Requests.push_back({From, nullptr, "t" + std::to_string(I % Names) + ".89p", true});
    }
    Folder.MakeFolder("to");
    // Filled without a lock, so the test relies on the progress callback not running on two
    // threads at once.
    std::vector<std::size_t> Told;
    const std::vector<TCopyOutcome> Outcomes =
        Files->CopyFiles(Folder / "to", Requests, [&](std::size_t Done) { Told.push_back(Done); });
    ASSERT_EQ(Outcomes.size(), Requests.size());
    for (const TCopyOutcome& Outcome : Outcomes)
        EXPECT_TRUE(Outcome) << Outcome.Reason;
    for (int Name = 0; Name < Names; ++Name) {
        EXPECT_EQ(ReadText(Folder / ("to/t" + std::to_string(Name) + ".89p")),
                  std::to_string(2 * Names + Name));
    }
    ASSERT_FALSE(Told.empty());
    // Together with the next check this demands strictly rising counts. Steps may be skipped, but
    // the last count must be all 150.
    EXPECT_TRUE(std::is_sorted(Told.begin(), Told.end()));
    EXPECT_EQ(std::adjacent_find(Told.begin(), Told.end()), Told.end()) << "each count once";
    EXPECT_EQ(Told.back(), Requests.size());
    // Counts the entries in the target folder: 150 copies onto 50 names must leave exactly 50.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder / "to"), {}), Names)
        << "no temporary file is left";
}

// Both requests pass true as their last field although both names are already taken, one by a file
// and one by a link.
TEST_F(FileSystemPosixTest, ANameBelievedFreeThatIsTakenIsStillReplaced) {
    const std::string From = Folder.WriteFile("from.89z", "new");
    const std::string Kept = Folder.WriteFile("elsewhere/kept.89z", "precious");
    Folder.WriteFile("to/plain.89z", "old");
    ::symlink(Kept.c_str(), (Folder / "to/link.89z").c_str());
    const auto Outcomes = Files->CopyFiles(
        Folder / "to", {{From, nullptr, "plain.89z", true}, {From, nullptr, "link.89z", true}});
    for (const TCopyOutcome& Outcome : Outcomes)
        EXPECT_TRUE(Outcome) << Outcome.Reason;
    EXPECT_EQ(ReadText(Folder / "to/plain.89z"), "new");
    EXPECT_EQ(ReadText(Folder / "to/link.89z"), "new");
    // Reading link.89z would give the new text even if the copy had followed the link, so only the
    // untouched file behind it proves that the link itself was replaced.
    EXPECT_EQ(ReadText(Kept), "precious");
}

TEST_F(FileSystemPosixTest, CopyReplacesALinkInsteadOfWritingThroughIt) {
    const std::string From = Folder.WriteFile("from.89z", "new");
    const std::string Kept = Folder.WriteFile("elsewhere/kept.89z", "precious");
    ::symlink(Kept.c_str(), (Folder / "to.89z").c_str());
    ASSERT_TRUE(Files->CopyFile(From, Folder / "to.89z"));
    EXPECT_EQ(ReadText(Kept), "precious");
    struct stat Info;
    // lstat looks at the name itself. With stat a surviving link would pass as a regular file,
    // because its target is one.
    ASSERT_EQ(::lstat((Folder / "to.89z").c_str(), &Info), 0);
    EXPECT_TRUE(S_ISREG(Info.st_mode));
    EXPECT_EQ(ReadText(Folder / "to.89z"), "new");
    EXPECT_FALSE(std::filesystem::exists(Folder / "to.89z.part")) << "renamed into place";
}

TEST_F(FileSystemPosixTest, DeleteRefusesReadOnlyFilesAndFolders) {
    const std::string Plain = Folder.WriteFile("plain.89z", "");
    const std::string Locked = Folder.WriteFile("locked.89z", "");
    ::chmod(Locked.c_str(), 0444);
    EXPECT_TRUE(Files->DeleteFile(Plain));
    EXPECT_FALSE(Files->FileExists(Plain));
    // unlink asks for write permission on the folder, not on the file, so the refusal has to come
    // from DeleteFile itself.
    EXPECT_FALSE(Files->DeleteFile(Locked));
    EXPECT_TRUE(Files->FileExists(Locked));
    EXPECT_FALSE(Files->DeleteFile(Folder.MakeFolder("dir")));
}

TEST_F(FileSystemPosixTest, FolderIdentitySeesThroughLinks) {
    const std::string Real = Folder.MakeFolder("real");
    ::symlink(Real.c_str(), (Folder / "link").c_str());
    EXPECT_EQ(Files->FolderIdentity(Folder / "link"), Files->FolderIdentity(Real));
    // Guards the comparison above: if each lookup gave the same or an empty identity, that one
    // would pass and this one fail.
    EXPECT_NE(Files->FolderIdentity(Folder.Path()), Files->FolderIdentity(Real));
    EXPECT_FALSE(Files->FolderIdentity(Folder / "missing"));
    EXPECT_FALSE(Files->CanonicalPath(Folder / "missing"));
    EXPECT_EQ(Files->CanonicalPath(Folder / "link"), Files->CanonicalPath(Real));
}

TEST_F(FileSystemPosixTest, CreatingAndReadingReportFailures) {
    Files->CreateDirectory(Folder / "new");
    EXPECT_TRUE(Files->DirectoryExists(Folder / "new"));
    EXPECT_THROW(Files->CreateDirectory(Folder / "new"), platform::EInOutError);
    // Missing parents are not created along the way.
    EXPECT_THROW(Files->CreateDirectory(Folder / "no/parent"), platform::EInOutError);
    // The length is passed because a string built from the bare literal would end at the zero
    // byte. ReadFile must return all three bytes.
    EXPECT_EQ(Files->ReadFile(Folder.WriteFile("t.txt", std::string("a\0b", 3))),
              std::string("a\0b", 3));
    EXPECT_THROW(Files->ReadFile(Folder / "missing.txt"), platform::EInOutError);
}

}  // namespace
}  // namespace marrowgate::platform
