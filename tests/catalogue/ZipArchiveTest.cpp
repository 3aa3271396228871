#include "catalogue/ZipArchive.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/RawZip.h"

namespace marrowgate {
namespace {

using test::RawZip;
using test::TRawZipEntry;

constexpr auto At = [](std::int64_t Second) { return platform::FileTimeFromUnix(Second); };

std::string Packed() {
    TZipWriter Writer;
    Writer.AddFolder("demo", At(1700000000));
    Writer.AddFile("demo/Readme.txt", "Read me first.\r\n", At(1700000001));
    Writer.AddFile("demo/Required Packages/Caf\xC3\xA9/prog.89p", std::string(3000, 'x'),
                   At(1600000003));
    Writer.AddFile("demo/empty.89t", "", At(1500000000));
    return Writer.Finish();
}

TEST(ZipArchiveTest, WhatIsWrittenReadsBackWithEachFilesOwnTimeAndName) {
    const TZipReader Reader(Packed());
    const auto& Entries = Reader.Entries();
    ASSERT_EQ(Entries.size(), 4u);
    EXPECT_EQ(Entries[0].Path, "demo");
    EXPECT_TRUE(Entries[0].Folder);
    EXPECT_EQ(Entries[2].Path, "demo/Required Packages/Caf\xC3\xA9/prog.89p") << "UTF-8 flagged";
    EXPECT_EQ(Entries[2].Method, 8) << "deflated";
    EXPECT_LT(Entries[2].PackedSize, 100u);
    EXPECT_EQ(Reader.Contents(Entries[2]), std::string(3000, 'x'));
    EXPECT_EQ(Reader.Contents(Entries[1]), "Read me first.\r\n");
    EXPECT_EQ(Reader.Contents(Entries[3]), "");
    // To the second, as the UTC field holds it (the DOS time only to two seconds).
    EXPECT_EQ(Entries[1].Modified, At(1700000001));
    EXPECT_EQ(Entries[2].Modified, At(1600000003));
}

TEST(ZipArchiveTest, TheSameFilesMakeTheSameBytes) {
    EXPECT_EQ(Packed(), Packed());
}

TEST(ZipArchiveTest, NamesWithoutTheUtf8FlagAreCp437) {
    const TZipReader Reader(RawZip({{"Caf\x82 \x94\x9b.txt", "x"}}));
    EXPECT_EQ(Reader.Entries()[0].Path, "Caf\xC3\xA9 \xC3\xB6\xC2\xA2.txt");
    EXPECT_EQ(Reader.Entries()[0].Modified, At(1748736000)) << "the DOS time 2025-06-01 00:00";
}

TEST(ZipArchiveTest, WhatZipReadFromAPipeIsAFile) {
    // As `echo x | zip out.zip -` marks it: a Unix pipe's mode; unzip and zipfile make a file.
    const TZipReader Reader(RawZip({{"dist/x.89p", "bytes", 0, 0, {}, {}, {}, 3, 0010600u << 16}}));
    EXPECT_FALSE(Reader.Entries()[0].Folder);
    EXPECT_EQ(Reader.Contents(Reader.Entries()[0]), "bytes");
}

TEST(ZipArchiveTest, NamesThatOnlyBeginWithDotsStayInTheirFolder) {
    const TZipReader Reader(RawZip({{"..txt", "x"}, {"dist/...hidden.89p", "y"}}));
    EXPECT_EQ(Reader.Entries()[0].Path, "..txt");
    EXPECT_EQ(Reader.Entries()[1].Path, "dist/...hidden.89p");
}

/// Zips that outside input may be: each refused when it is read or when its entry is unpacked.
/// Beside each, what others do with it: Info-ZIP unzip 6.0 (Debian) and Python 3.11's zipfile.
TEST(ZipArchiveTest, HostileArchivesAreRefusedAndSayWhy) {
    const std::string Bomb = test::Deflated(std::string(10u << 20, '\0'));
    const std::string Text = "calculator file";
    const struct {
        const char* Case;
        std::function<std::string()> Zip;
        const char* Said;
        const char* Elsewhere;
    } Cases[] = {
        {"absolute",
         [] {
             return RawZip({{"/etc/passwd", "x"}});
         },
         "absolute path", "unzip strips the /; zipfile strips it"},
        {"drive",
         [] {
             return RawZip({{"C:/Windows/x.txt", "x"}});
         },
         "drive", "unzip keeps C: as a name; zipfile drops the drive"},
        {"climbs",
         [] {
             return RawZip({{"dist/../../x", "x"}});
         },
         "leaves its folder", "unzip skips it with a warning; zipfile drops the .."},
        {"climbs with backslashes",
         [] {
             return RawZip({{"dist\\..\\..\\x", "x"}});
         },
         "leaves its folder", "unzip warns and makes \\ a /; zipfile keeps it as a name on Linux"},
        {"device",
         [] {
             return RawZip({{"dist/NUL.txt", "x"}});
         },
         "names a device", "both write a file NUL.txt on Linux"},
        {"link",
         [] {
             return RawZip({{"dist/link", "/etc/passwd", 0, 0, {}, {}, {}, 3, 0120777u << 16}});
         },
         "is a link", "unzip makes the link; zipfile writes a file holding /etc/passwd"},
        {"encrypted",
         [] {
             return RawZip({{"dist/x.89p", "x", 0, 1}});
         },
         "encrypted", "unzip asks for a password; zipfile raises RuntimeError"},
        {"twice in another case",
         [] {
             return RawZip({{"dist/Prog.89p", "a"}, {"dist/prog.89P", "b"}});
         },
         "twice", "unzip asks whether to replace; zipfile overwrites the first"},
        {"a file where a folder must be",
         [] {
             return RawZip({{"dist/a", "a"}, {"dist/a/b.89p", "b"}});
         },
         "is a file", "unzip fails on the second; zipfile fails on the second"},
        {"stored sizes differ",
         [] {
             return RawZip({{"dist/x", "abc", 0, 0, 5}});
         },
         "sizes do not agree", "unzip reports a bad CRC; zipfile reads three bytes"},
        {"a bomb",
         [&] {
             return RawZip({{"dist/zero", Bomb, 8, 0, 10u << 20, {}, test::Crc32("")}});
         },
         "far more than", "unzip unpacks it; zipfile unpacks it"},
        {"overlapping entries",
         [] {
             return RawZip({{"dist/a", "abc"}, {"dist/b", "abc", 0, 0, {}, {}, {}, 20, 0, 0}});
         },
         "overlap", "unzip refuses (possible zip bomb); zipfile unpacks both"},
        {"more entries than said",
         [] {
             return RawZip({{"a", "a"}, {"b", "b"}}, 5);
         },
         "damaged", "unzip warns; zipfile reads what is there"},
        {"data past the directory",
         [] {
             return RawZip({{"dist/x", "abc", 0, 0, 99, 99}});
         },
         "runs into the directory", "unzip reports a short read; zipfile raises BadZipFile"},
        {"not a zip", [] { return std::string("PK\x03\x04 and then nothing"); }, "not a zip",
         "both: not a zip file"},
    };
    for (const auto& C : Cases) {
        try {
            const TZipReader Reader(C.Zip());
            ADD_FAILURE() << C.Case << ": taken (elsewhere: " << C.Elsewhere << ")";
        } catch (const EZipError& Error) {
            EXPECT_NE(std::string(Error.what()).find(C.Said), std::string::npos)
                << C.Case << ": " << Error.what();
        }
    }

    // Lies found only when the entry is unpacked: a CRC that differs, more data than said.
    const struct {
        const char* Case;
        TRawZipEntry Entry;
        const char* Said;
    } Unpacked[] = {
        {"checksum", {"dist/x", Text, 0, 0, {}, {}, 12345}, "checksum"},
        {"longer than said",
         {"dist/x", test::Deflated(Text), 8, 0, 4, {}, test::Crc32(Text.substr(0, 4))},
         "larger than it says"},
        {"not deflate data", {"dist/x", "not deflated", 8, 0, 40, {}, 0}, "damaged"},
    };
    for (const auto& C : Unpacked) {
        const TZipReader Reader(RawZip({C.Entry}));
        try {
            Reader.Contents(Reader.Entries()[0]);
            ADD_FAILURE() << C.Case << ": unpacked";
        } catch (const EZipError& Error) {
            EXPECT_NE(std::string(Error.what()).find(C.Said), std::string::npos)
                << C.Case << ": " << Error.what();
        }
    }
}

TEST(ZipArchiveTest, TheLimitsBoundCountAndSize) {
    TZipLimits Small;
    Small.MaxEntries = 1;
    EXPECT_THROW(TZipReader(RawZip({{"a", "a"}, {"b", "b"}}), Small), EZipError);
    Small = {};
    Small.MaxTotalSize = 5;
    EXPECT_THROW(TZipReader(RawZip({{"a", "abc"}, {"b", "abc"}}), Small), EZipError);
    EXPECT_NO_THROW(TZipReader(RawZip({{"a", "abc"}}), Small));
}

}  // namespace
}  // namespace marrowgate
