#include <gtest/gtest.h>

#include <sys/stat.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/missing.hpp"
#include "support/temp_dir.hpp"
#include "system/os.hpp"
#include "varn/reader.hpp"
#include "varn/varn.hpp"

namespace varn::test {
namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

// Every path beneath `root` (files, folders and links), for checking that
// nothing outside a destination changed.
std::vector<std::string> everything(const fs::path& top) {
    std::vector<std::string> out;
    const fs::path root = long_path(top);
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        out.push_back(relative_name(it->path(), root) + (it->is_symlink()     ? "@"
                                                         : it->is_directory() ? "/"
                                                                              : ""));
    }
    std::sort(out.begin(), out.end());
    return out;
}

class Extract : public ::testing::Test {
protected:
    TempDir tmp;
    fs::path archive() const { return tmp.path() / "in.varn"; }
    fs::path dest() const { return tmp.path() / "dest"; }

    void write_archive(const Records& records, std::int64_t count = -1) {
        write_file(archive(), archive_bytes(records, count));
    }
    void extract(const ProgressCallback& cb = {}) {
        ExtractOptions options;
        options.progress = cb;
        extract_varn(archive().string(), dest().string(), options);
    }
};

TEST_F(Extract, RoundTripKeepsEveryByte) {
    const fs::path src = tmp.path() / "src";
    std::string deep = "d";
    for (int i = 0; i < 40; ++i) deep += "/level" + std::to_string(i);
    std::string big(3 << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31 + i / 7);
    write_file(src / u8("\xe6\x97\xa5\xe6\x9c\xac") / u8("\xc3\xa9t\xc3\xa9.txt"), "unicode");
    write_file(src / "empty.bin", "");
    write_file(src / deep / "leaf.txt", "deep");
    write_file(src / "big.bin", big);
    write_file(src / ".hidden", "h");
    fs::create_directories(src / "no" / "files" / "here");

    create_varn(src.string(), archive().string());
    extract();
    EXPECT_EQ(tree(dest()), tree(src));
    EXPECT_FALSE(fs::exists(dest() / "no"));  // empty folders leave no trace
}

// Names outside the Basic Multilingual Plane (two UTF-16 units each on
// Windows) and names that no ANSI code page holds pack and unpack unchanged.
TEST_F(Extract, NamesBeyondOneCodePageRoundTrip) {
    const std::vector<std::string> names = {
        "\xf0\x9d\x84\x9e.txt",                                                           // U+1D11E
        "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82-\xe6\x97\xa5\xe6\x9c\xac.txt",  // Cyrillic,
                                                                                          // CJK
        "\xf0\x9f\x98\x80/\xce\xb1\xce\xb2\xce\xb3/\xe2\x82\xac.bin",  // U+1F600, Greek, Euro
    };
    const fs::path src = tmp.path() / "src";
    Records expected;
    for (const std::string& n : names) {
        write_file(src / u8(n), n);
        expected.emplace_back(n, n);
    }
    std::sort(expected.begin(), expected.end());
    create_varn(utf8(src), utf8(archive()));
    ArchiveReader reader(utf8(archive()));
    Records stored;
    for (std::uint32_t i = 0; i < reader.count(); ++i) {
        RecordHeader h = reader.next();
        stored.emplace_back(h.name, "");
        reader.skip_data();
    }
    std::sort(stored.begin(), stored.end());
    ASSERT_EQ(stored.size(), names.size());
    for (std::size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(stored[i].first, expected[i].first);
    extract();
    EXPECT_EQ(tree(dest()), expected);
}

// Paths past 260 characters, once the limit of Windows paths, pack and
// unpack.
TEST_F(Extract, PathsLongerThan300CharactersRoundTrip) {
    const fs::path src = tmp.path() / "src";
    const std::string part(100, 'p');
    const std::string name = part + "/" + part + "/" + part + "q/leaf.txt";
    const fs::path file = fs::path(part) / part / (part + "q") / "leaf.txt";
    write_file(long_path(src / file), "long");
    ASSERT_GT(utf8(src / file).size(), 300u);
    create_varn(utf8(src), utf8(archive()));
    extract();
    EXPECT_EQ(read_file(long_path(dest() / file)), "long");
    ArchiveReader reader(utf8(archive()));
    ASSERT_EQ(reader.count(), 1u);
    EXPECT_EQ(reader.next().name, name);
}

TEST_F(Extract, ProgressReportsEachRecordThenComplete) {
    write_archive({{"a", "1"}, {"b/c", "2"}, {"d", ""}});
    std::vector<Report> reports;
    extract([&](std::uint64_t d, std::uint64_t t, const std::string& n) {
        reports.emplace_back(d, t, n);
        if (n != "Complete") {
            // Reported before anything of the record is created.
            EXPECT_FALSE(fs::exists(dest() / n));
        }
    });
    EXPECT_EQ(reports,
              (std::vector<Report>{{0, 3, "a"}, {1, 3, "b/c"}, {2, 3, "d"}, {3, 3, "Complete"}}));
}

TEST_F(Extract, EmptyArchiveReportsOnlyComplete) {
    write_archive({});
    std::vector<Report> reports;
    extract([&](std::uint64_t d, std::uint64_t t, const std::string& n) {
        reports.emplace_back(d, t, n);
    });
    EXPECT_EQ(reports, (std::vector<Report>{{0, 0, "Complete"}}));
    EXPECT_TRUE(fs::is_directory(dest()));
    EXPECT_TRUE(fs::is_empty(dest()));
}

TEST_F(Extract, BadMagicStillCreatesTheDestination) {
    for (const std::string& bytes :
         {std::string("ZIP!\x01\0\0\0", 8), std::string("VA"), std::string()}) {
        SCOPED_TRACE(bytes.size());
        remove_tree(dest());
        write_file(archive(), bytes);
        try {
            extract();
            FAIL() << "no error";
        } catch (const InvalidValueError& e) {
            EXPECT_STREQ(e.what(), "Not a valid VARN file (bad magic bytes).");
        }
        EXPECT_TRUE(fs::is_directory(dest()));
    }
}

TEST_F(Extract, MissingArchiveIsASystemError) {
    EXPECT_THROW(extract(), std::system_error);
    EXPECT_TRUE(fs::is_directory(dest()));
}

// A backslash separates on Windows; elsewhere it is part of the name.
TEST_F(Extract, NamesAreSplitAtTheSystemsSeparators) {
    write_archive({{"./c.txt", "c"}, {"c//d.txt", "d"}, {"a\\b.txt", "b"}, {"x/y/z.txt", "z"}});
    extract();
#ifdef _WIN32
    EXPECT_EQ(tree(dest()),
              (Records{{"a/b.txt", "b"}, {"c.txt", "c"}, {"c/d.txt", "d"}, {"x/y/z.txt", "z"}}));
#else
    EXPECT_EQ(tree(dest()),
              (Records{{"a\\b.txt", "b"}, {"c.txt", "c"}, {"c/d.txt", "d"}, {"x/y/z.txt", "z"}}));
#endif
}

TEST_F(Extract, FolderNameWrittenAsAFileBlocksLaterEntries) {
    write_archive({{"docs/", "file"}, {"docs/x.txt", "x"}});
    try {
        extract();
        FAIL() << "no error";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::not_a_directory);
        EXPECT_NE(std::string(e.what()).find((dest() / "docs").string()), std::string::npos);
    }
    EXPECT_EQ(read_file(dest() / "docs"), "file");
}

// A file that cannot be written is named by its path in the destination,
// small or large, however deep.
TEST_F(Extract, FileThatCannotBeWrittenIsNamedByItsPath) {
    for (const std::string& data : {std::string("small"), std::string(300 << 10, 'x')}) {
        SCOPED_TRACE(data.size());
        fs::remove_all(dest());
        fs::create_directories(dest() / "sub" / "deeper" / "x.txt");
        write_archive({{"sub/a.txt", "a"}, {"sub/deeper/x.txt", data}});
        try {
            extract();
            FAIL() << "no error";
        } catch (const std::system_error& e) {
            EXPECT_EQ(e.code(), std::errc::is_a_directory);
            EXPECT_EQ(
                std::string(e.what()).rfind(
                    "Cannot write " + (dest() / "sub" / "deeper" / "x.txt").string() + ": ", 0),
                0u)
                << e.what();
        }
        EXPECT_EQ(read_file(dest() / "sub" / "a.txt"), "a");
    }
}

TEST_F(Extract, LaterRecordReplacesEarlierOne) {
    write_archive({{"a.txt", "first, longer"}, {"a.txt", "second"}});
    extract();
    EXPECT_EQ(tree(dest()), (Records{{"a.txt", "second"}}));
}

// Files of different folders are written side by side; the order of records
// must still decide, whichever folders the records jump between, and the
// failure thrown is that of the earliest record that fails, whether it
// fails writing a file or making a folder.
TEST_F(Extract, RecordsJumpingBetweenFoldersKeepTheirOrder) {
    Records records;
    for (int round = 0; round < 3; ++round)
        for (int f = 0; f < 40; ++f)
            records.push_back({"f" + std::to_string(f) + "/x", "round " + std::to_string(round)});
    records.push_back({"f3/x", "last"});
    records.push_back({"f5", "a file"});       // fails: f5 is a folder
    records.push_back({"f5/x/y", "blocked"});  // would fail too: f5/x is a file
    write_archive(records);
    try {
        extract();
        FAIL() << "no error";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::is_a_directory) << e.what();
    }
    for (int f = 0; f < 40; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(read_file(dest() / ("f" + std::to_string(f)) / "x"), f == 3 ? "last" : "round 2");
    }
}

// When one file fails, the files before it are all written and the failure
// thrown is the earliest one, whichever folder was written first.
TEST_F(Extract, EarliestFailureWinsAndEarlierFilesAreWritten) {
    Records records;
    for (int i = 0; i < 300; ++i)
        records.push_back({"f" + std::to_string(i % 30) + "/n" + std::to_string(i), "data"});
    fs::create_directories(dest() / "f7" / "n187");  // record 187 meets a folder
    fs::create_directories(dest() / "f8" / "n248");  // and record 248 another
    write_archive(records);
    try {
        extract();
        FAIL() << "no error";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::is_a_directory);
        EXPECT_NE(std::string(e.what()).find("n187"), std::string::npos) << e.what();
    }
    for (int i = 0; i < 187; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read_file(dest() / ("f" + std::to_string(i % 30)) / ("n" + std::to_string(i))),
                  "data");
    }
}

TEST_F(Extract, NameWithNoComponentTargetsTheDestinationItself) {
    for (const char* name : {"", "./.", "/"}) {
        SCOPED_TRACE(name);
        write_archive({{name, "x"}});
        try {
            extract();
            FAIL() << "no error";
        } catch (const std::system_error& e) {
            EXPECT_NE(std::string(e.what()).find(dest().string()), std::string::npos);
        } catch (const InvalidValueError&) {
            EXPECT_STREQ(name, "/");  // an absolute name is refused first
        }
        EXPECT_TRUE(fs::is_empty(dest()));
    }
}

TEST_F(Extract, BytesAfterTheLastRecordAreIgnored) {
    write_file(archive(), archive_bytes({{"a", "1"}}) + "trailing junk");
    extract();
    EXPECT_EQ(tree(dest()), (Records{{"a", "1"}}));
}

TEST_F(Extract, FilesGetOrdinaryPermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows files have no mode bits and no umask";
#else
    write_archive({{"a", "1"}});
    mode_t old = ::umask(027);
    extract();
    ::umask(old);
    EXPECT_EQ(fs::status(dest() / "a").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
#endif
}

// Cutting a three-record archive at any byte gives an error naming what is
// cut short; the records before the cut are unpacked whole and the cut one
// leaves nothing behind.
TEST_F(Extract, TruncatedAtEveryOffset) {
    const Records records{
        {"one.txt", "first"}, {"sub/two.txt", "second!"}, {"three", "third data"}};
    const std::string full = archive_bytes(records);
    std::vector<std::size_t> record_end;  // offset where each record ends
    for (std::size_t i = 1; i <= records.size(); ++i)
        record_end.push_back(archive_bytes(Records(records.begin(), records.begin() + i)).size());
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        SCOPED_TRACE(cut);
        remove_tree(dest());
        write_file(archive(), full.substr(0, cut));
        EXPECT_THROW(extract(), InvalidValueError);
        Records whole;
        for (std::size_t i = 0; i < records.size(); ++i)
            if (record_end[i] <= cut) whole.push_back(records[i]);
        std::sort(whole.begin(), whole.end());
        if (fs::exists(dest())) {
            EXPECT_EQ(tree(dest()), whole);
        }
    }
    write_file(archive(), full);
    remove_tree(dest());
    EXPECT_NO_THROW(extract());
}

// Cut inside a record's data: the message names the record by position and
// name and tells how much of it is there.
TEST_F(Extract, CutDataNamesTheRecord) {
    const std::string full = archive_bytes({{"a.txt", "1"}, {"b/c.bin", "0123456789"}});
    write_file(archive(), full.substr(0, full.size() - 4));
    try {
        extract();
        FAIL() << "no error";
    } catch (const InvalidValueError& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "the data of record 2 of 2 (\"b/c.bin\") is cut short: 6 of 10 bytes"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(tree(dest()), (Records{{"a.txt", "1"}}));
}

TEST_F(Extract, IncompleteFieldsAreNamed) {
    struct Case {
        std::string bytes;
        std::string field;
    };
    const std::string one = archive_bytes({{"a", "1"}});
    const std::vector<Case> cases = {
        {"VARN\x01\x00", "file count"},
        {one.substr(0, 10), "name length"},
        {one.substr(0, 12), "name"},
        {one.substr(0, 15), "data length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        write_file(archive(), c.bytes);
        try {
            extract();
            FAIL() << "no error";
        } catch (const InvalidValueError& e) {
            EXPECT_NE(std::string(e.what()).find("the " + c.field + " "), std::string::npos)
                << e.what();
        }
    }
}

TEST_F(Extract, NameThatIsNotUtf8) {
    write_archive({{"ok", "1"}, {"bad\xc3", "2"}});
    EXPECT_THROW(extract(), EncodingError);
    EXPECT_EQ(tree(dest()), (Records{{"ok", "1"}}));
}

TEST_F(Extract, LyingLengthsCostNoMemory) {
    // Name lengths beyond any path are refused before anything is read.
    for (std::uint32_t len :
         {MAX_NAME_LENGTH + 1, std::uint32_t{50'000'000}, std::uint32_t{0xffffffff}}) {
        std::string lie("VARN\x01\0\0\0", 8);
        for (int i = 0; i < 4; ++i) lie += static_cast<char>(len >> (8 * i));
        write_file(archive(), lie + "abc");
        try {
            extract();
            FAIL() << "no error";
        } catch (const InvalidValueError& e) {
            EXPECT_NE(
                std::string(e.what()).find("is said to be " + std::to_string(len) + " bytes long"),
                std::string::npos)
                << e.what();
        }
    }

    // A data length of 2^63 over a short file: refused once the file ends,
    // leaving nothing.
    std::string data_lie = archive_bytes({{"x", ""}});
    data_lie[data_lie.size() - 1] = '\x80';
    write_file(archive(), data_lie + "only this");
    EXPECT_THROW(extract(), InvalidValueError);
    EXPECT_FALSE(fs::exists(dest() / "x"));
}

TEST_F(Extract, RecordNamingTheArchiveItselfIsRefused) {
    const fs::path inside = dest() / "self.varn";
    write_file(inside, archive_bytes({{"self.varn", "overwritten"}}));
    try {
        extract_varn(inside.string(), dest().string());
        FAIL() << "no error";
    } catch (const InvalidValueError& e) {
        EXPECT_NE(std::string(e.what()).find("self.varn"), std::string::npos);
    }
    EXPECT_EQ(read_file(inside), archive_bytes({{"self.varn", "overwritten"}}));
}

TEST_F(Extract, CallbackThatRaisesStopsBeforeTheRecord) {
    write_archive({{"a", "1"}, {"b", "2"}});
    EXPECT_THROW(extract([](std::uint64_t d, std::uint64_t, const std::string&) {
                     if (d == 1) throw std::runtime_error("stop");
                 }),
                 std::runtime_error);
    EXPECT_EQ(tree(dest()), (Records{{"a", "1"}}));
}

// --- attacks: each is built, run, and then nothing outside dest may differ ---

class Attack : public Extract {
protected:
    void SetUp() override {
        write_file(tmp.path() / "sentinel.txt", "untouched");
        write_file(tmp.path() / "outside" / "target.txt", "target");
        fs::create_directories(dest());
    }
    // Runs the extraction and returns whether it failed; then checks that
    // everything outside dest is as it was.
    bool attack(const Records& records) {
        write_archive(records);
        const auto before = outside();
        bool failed = false;
        try {
            extract();
        } catch (const InvalidValueError&) {
            failed = true;
        } catch (const std::system_error&) {
            failed = true;
        }
        EXPECT_EQ(outside(), before);
        EXPECT_EQ(read_file(tmp.path() / "sentinel.txt"), "untouched");
        EXPECT_EQ(read_file(tmp.path() / "outside" / "target.txt"), "target");
        return failed;
    }
    std::vector<std::string> outside() {
        std::vector<std::string> all;
        for (const std::string& p : everything(tmp.path()))
            if (p.rfind("dest", 0) != 0 && p != "in.varn") all.push_back(p);
        if (fs::exists("/tmp/x")) all.push_back("/tmp/x");
        return all;
    }
};

TEST_F(Attack, HostileNamesAreRefused) {
    std::string climb;
    for (int i = 0; i < 40; ++i) climb += "../";
    const std::vector<std::string> names = {
        "../sentinel.txt",
        "a/../../sentinel.txt",
        "/x.txt",
        "\\x.txt",
        "//server/share/x.txt",
        "C:/x.txt",
        "C:x.txt",
        "1:x.txt",
        "..",
        "a/..",
        "..\\sentinel.txt",
        "a\\..\\..\\sentinel.txt",
        "ok/..\\..\\sentinel.txt",
        "a\\..",
        "C:\\x.txt",
        "\\\\?\\C:\\x",
        climb + "tmp/x",
        "ok/../../../sentinel.txt",
        (tmp.path() / "sentinel.txt").string(),
        std::string("..\0x/sentinel.txt", 17),
        std::string("..\0/escape/x", 12),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        remove_tree(dest());
        try {
            write_archive({{"first.txt", "1"}, {name, "evil"}});
            extract();
            ADD_FAILURE() << "not refused";
        } catch (const InvalidValueError& e) {
            EXPECT_NE(std::string(e.what()).find("Refusing entry"), std::string::npos) << e.what();
        }
        EXPECT_EQ(read_file(tmp.path() / "sentinel.txt"), "untouched");
        EXPECT_EQ(tree(dest()), (Records{{"first.txt", "1"}}));  // earlier records stay
        EXPECT_FALSE(fs::exists("/tmp/x"));
    }
}

TEST_F(Attack, LinkInAFolderPositionIsRefused) {
    if (!can_make_symlinks())
        VARN_SKIP_MISSING() << "this system cannot make symbolic links (wine)";
    fs::create_directory_symlink(tmp.path() / "outside", dest() / "sub");
    EXPECT_TRUE(attack({{"sub/target.txt", "evil"}}));
    EXPECT_TRUE(attack({{"sub/new.txt", "evil"}}));
#ifdef _WIN32
    EXPECT_TRUE(attack({{"sub\\new.txt", "evil"}}));
#else
    // Here the backslash is part of the name: a file beside the link.
    EXPECT_FALSE(attack({{"sub\\new.txt", "evil"}}));
    EXPECT_EQ(read_file(dest() / "sub\\new.txt"), "evil");
#endif
    EXPECT_TRUE(fs::is_symlink(dest() / "sub"));
}

TEST_F(Attack, LinkAtTheFinalNameIsReplacedNotFollowed) {
    if (!can_make_symlinks())
        VARN_SKIP_MISSING() << "this system cannot make symbolic links (wine)";
    fs::create_symlink(tmp.path() / "outside" / "target.txt", dest() / "final.txt");
    fs::create_symlink(tmp.path() / "outside" / "made-by-link.txt", dest() / "dangling.txt");
    EXPECT_FALSE(attack({{"final.txt", "new"}, {"dangling.txt", "new"}}));
    for (const char* n : {"final.txt", "dangling.txt"}) {
        EXPECT_FALSE(fs::is_symlink(dest() / n)) << n;
        EXPECT_EQ(read_file(dest() / n), "new") << n;
    }
}

#ifdef _WIN32
// Links made through the system's own calls, where it can make them: a
// folder that is a junction or a symbolic link is refused by what it is.
TEST_F(Attack, JunctionsAndSymbolicLinksInTheDestinationAreRefused) {
    int made = 0;
    if (make_junction(dest() / "junction", tmp.path() / "outside")) {
        ++made;
        EXPECT_TRUE(attack({{"junction/new.txt", "evil"}}));
    }
    // Wine answers that it made the link but makes none: look.
    ::CreateSymbolicLinkW(long_path(dest() / "symlink").c_str(),
                          long_path(tmp.path() / "outside").c_str(),
                          SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2 /* without privilege */);
    const DWORD a = ::GetFileAttributesW(long_path(dest() / "symlink").c_str());
    if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        ++made;
        EXPECT_TRUE(attack({{"symlink/new.txt", "evil"}}));
    }
    if (made == 0)
        VARN_SKIP_MISSING() << "this system makes neither junctions nor symbolic links (wine); "
                               "tests/windows/links.sh unpacks through links made on the host";
    for (const char* n : {"junction", "symlink"}) {
        SCOPED_TRACE(n);
        try {
            write_archive({{std::string(n) + "/x.txt", "evil"}});
            if (!fs::exists(long_path(dest() / n))) continue;
            extract();
            ADD_FAILURE() << "not refused";
        } catch (const InvalidValueError& e) {
            EXPECT_NE(std::string(e.what()).find("in the destination is a link"), std::string::npos)
                << e.what();
        }
    }
}
#endif

TEST_F(Attack, HardLinkAtTheFinalNameIsReplacedNotWrittenThrough) {
    fs::create_hard_link(tmp.path() / "sentinel.txt", dest() / "hard.txt");
    EXPECT_FALSE(attack({{"hard.txt", "new"}}));
    EXPECT_EQ(read_file(dest() / "hard.txt"), "new");
}

// A folder swapped between two entries that go into it, for a link to a
// folder outside (or, where no links can be made, for another folder): the
// second entry still goes into the folder that was opened, never through
// what now has its name.
TEST_F(Attack, FolderSwappedBetweenEntriesIsNotFollowed) {
    write_archive({{"sub/a.txt", "a"}, {"sub/b.txt", "b"}});
    const bool link = can_make_symlinks();
    // A new folder is made under a hidden name, and the attacker finds it
    // there; the same where folders are made as they are.
    for (bool staged : {true, false}) {
        SCOPED_TRACE(staged ? "staged folders" : "folders made as they are");
        os::set_staged_folders(staged);
        remove_tree(dest());
        const auto before = outside();
        extract([&](std::uint64_t done, std::uint64_t, const std::string&) {
            if (done != 1) return;
            fs::path sub;
            for (auto it = fs::recursive_directory_iterator(tmp.path());
                 it != fs::recursive_directory_iterator(); ++it)
                if (it->is_directory() && it->path().filename() == "sub") sub = it->path();
            ASSERT_FALSE(sub.empty());
            fs::rename(sub, sub.parent_path() / "moved");
            if (link)
                fs::create_directory_symlink(tmp.path() / "outside", sub);
            else
                fs::create_directory(sub);
        });
        os::set_staged_folders(true);
        EXPECT_EQ(outside(), before);
        Records moved = tree(dest() / "moved");
#ifdef _WIN32
        // Wine resolves a folder's handle by the path it had when opened: in
        // the moved folder a file is copied into place by handle, and its
        // hidden temporary, which wine cannot remove there either, stays
        // beside it.
        std::erase_if(moved, [](const auto& r) { return r.first.rfind(".varn-", 0) == 0; });
#endif
        EXPECT_EQ(moved, (Records{{"a.txt", "a"}, {"b.txt", "b"}}));
        EXPECT_FALSE(fs::exists(dest() / "sub" / "b.txt"));
    }
}

TEST_F(Attack, ArchiveThatPlantsALinkCannotUseIt) {
    // The format has no links, but an earlier record's folder must not be
    // swappable for one by a later record: a file stays a file.
    EXPECT_TRUE(attack({{"a/b", "1"}, {"a", "2"}, {"a/../../sentinel.txt", "evil"}}));
}

TEST(Reader, ListsRecordsWithoutReadingTheirData) {
    TempDir tmp;
    const std::string big(5 << 20, 'b');
    write_file(tmp.path() / "a.varn", archive_bytes({{"small", "s"}, {"big", big}, {"last", ""}}));
    ArchiveReader r((tmp.path() / "a.varn").string());
    ASSERT_EQ(r.count(), 3u);
    std::vector<std::pair<std::string, std::uint64_t>> seen;
    for (std::uint32_t i = 0; i < r.count(); ++i) {
        RecordHeader h = r.next();
        seen.emplace_back(h.name, h.size);
        if (i == 0) {
            EXPECT_EQ(r.skip_data(), 1u);  // the others are skipped by next()
        }
    }
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::uint64_t>>{
                        {"small", 1}, {"big", big.size()}, {"last", 0}}));
}

}  // namespace
}  // namespace varn::test
