// Several sources in one archive, names left out by pattern, and what packing
// passes over told through its report.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "format/name_pattern.hpp"
#include "support/missing.hpp"
#include "support/temp_dir.hpp"
#include "varn/compare.hpp"
#include "varn/varn.hpp"

namespace varn::test {
namespace {

class Sources : public ::testing::Test {
protected:
    TempDir tmp;
    // The archive goes to a folder of its own, so no source packed by these tests contains it.
    fs::path out() const { return tmp.path() / "out" / "a.varn"; }
    std::string at(const std::string& rel) const { return utf8(tmp.path() / u8(rel)); }
};

TEST_F(Sources, EachIsNamedBeneathItsOwnNameInOneOrder) {
    write_file(tmp.path() / "home" / "a.txt", "a");
    write_file(tmp.path() / "home" / "photos" / "x.jpg", "x");
    write_file(tmp.path() / "home" / "photos" / "sub" / "y.jpg", "y");
    write_file(tmp.path() / "elsewhere" / "photos.txt", "p");
    write_file(tmp.path() / "elsewhere" / "b" / "c.txt", "c");
    write_file(tmp.path() / "home" / "unpicked.txt", "never");
    // Given in no order, from two folders; the archive is sorted as one tree.
    create_varn(std::vector<std::string>{at("home/photos"), at("elsewhere/photos.txt"),
                                         at("home/a.txt"), at("elsewhere/b/")},
                out().string());
    // The order goes by path component, not by bytes: the folder "photos" comes before
    // "photos.txt", though "." is a lower byte than "/". "elsewhere/b/" is named "b" in spite of
    // its trailing slash.
    EXPECT_EQ(read_file(out()), archive_bytes({{"a.txt", "a"},
                                               {"b/c.txt", "c"},
                                               {"photos/sub/y.jpg", "y"},
                                               {"photos/x.jpg", "x"},
                                               {"photos.txt", "p"}}));
    // One source packs as it always did: beneath the folder, no name of it.
    create_varn(std::vector<std::string>{at("home/photos")}, out().string());
    EXPECT_EQ(read_file(out()), archive_bytes({{"sub/y.jpg", "y"}, {"x.jpg", "x"}}));
}

TEST_F(Sources, TwoThatGiveOneNameAreRefusedBeforeAnythingIsWritten) {
    write_file(tmp.path() / "one" / "docs" / "a.txt", "1");
    write_file(tmp.path() / "two" / "docs" / "b.txt", "2");
    write_file(tmp.path() / "three" / "docs", "a file of the same name");
    // An older archive at the destination shows whether a refusal touches it: it must keep its
    // bytes and have no temporary beside it.
    write_file(out(), "old");
    // The two folders hold different files, "docs/a.txt" and "docs/b.txt", which would not
    // collide; the name the sources share is refused all the same. The second time round, a file
    // stands against a folder.
    for (const auto& second : {at("two/docs"), at("three/docs")}) {
        try {
            create_varn(std::vector<std::string>{at("one/docs"), second}, out().string());
            FAIL() << "two sources named docs were packed";
        } catch (const InvalidValueError& e) {
            const std::string message = e.what();
            // The message has to carry both paths as the caller wrote them, as the shared name
            // alone would not tell which two clash.
            EXPECT_NE(message.find(at("one/docs")), std::string::npos) << message;
            EXPECT_NE(message.find(second), std::string::npos) << message;
        }
        EXPECT_EQ(read_file(out()), "old");
        EXPECT_EQ(names_in(out().parent_path()), std::vector<std::string>{"a.varn"});
    }
    // A source that is missing is named, as with one source.
    EXPECT_THROW(create_varn(std::vector<std::string>{at("one/docs"), at("nope")}, out().string()),
                 NotFoundError);
}

struct PatternCase {
    const char* pattern;
    const char* name;
    bool folder;
    bool excluded;
};

TEST(NamePatternsTest, MatchAsTheCallerGivesThem) {
    const PatternCase cases[] = {
        // `*` stays within a component; `**` crosses "/".
        {"*.o", "a.o", false, true},
        {"*.o", "src/deep/a.o", false, true},  // no "/": the last component, at any depth
        {"*.o", "a.obj", false, false},
        {"src/*.o", "src/a.o", false, true},
        {"src/*.o", "src/deep/a.o", false, false},
        {"src/**.o", "src/deep/a.o", false, true},
        {"src/**/a.o", "src/a.o", false, true},  // `**/` matches no folder too
        {"**/cache", "x/y/cache", true, true},
        {"**/cache", "cache", true, true},
        {"src/*", "src", true, false},
        // A trailing "/" matches folders alone.
        {"build/", "build", true, true},
        {"build/", "build", false, false},
        {"build/", "x/build", true, true},
        {"build", "build", false, true},
        // A leading "/" anchors a name without other "/".
        {"/top.txt", "top.txt", false, true},
        {"/top.txt", "sub/top.txt", false, false},
        // One character, sets, escapes; characters are code points.
        {"?.txt", "a.txt", false, true},
        {"?.txt", "ab.txt", false, false},
        {"?.txt", "\xc3\xa9.txt", false, true},
        {"a?b", "a/b", false, false},
        {"[abc].txt", "b.txt", false, true},
        {"[!abc].txt", "b.txt", false, false},
        {"[a-c].txt", "d.txt", false, false},
        {"\\*.txt", "*.txt", false, true},
        {"\\*.txt", "a.txt", false, false},
        {"[.txt", "[.txt", false, true},
        {"*", ".hidden", false, true},
    };
    for (const PatternCase& c : cases) {
        const NamePatterns patterns(std::vector<std::string>{c.pattern});
        EXPECT_EQ(patterns.excludes(c.name, c.folder), c.excluded)
            << c.pattern << " on " << c.name << (c.folder ? " (folder)" : "");
    }
    EXPECT_FALSE(NamePatterns().excludes("a", false));
}

TEST_F(Sources, ExclusionsLeaveOutNamesAndFoldersWithAllBeneath) {
    write_file(tmp.path() / "src" / "keep.c", "k");
    write_file(tmp.path() / "src" / "keep.o", "o");
    // No pattern matches "keep.c" itself, so this file is left out only because "build/" takes out
    // a folder above it.
    write_file(tmp.path() / "src" / "build" / "deep" / "keep.c", "b");
    write_file(tmp.path() / "src" / "lib" / "build", "a file called build");
    write_file(tmp.path() / "src" / "lib" / "x.tmp", "t");
    write_file(tmp.path() / "other.o", "o");
    CreateOptions options;
    options.exclude = {"*.o", "build/", "lib/*.tmp"};
    create_varn(std::vector<std::string>{at("src")}, out().string(), options);
    EXPECT_EQ(read_file(out()),
              archive_bytes({{"keep.c", "k"}, {"lib/build", "a file called build"}}));
    // With several sources names carry their source's name; a source itself
    // may be left out.
    options.exclude = {"src/lib/*.tmp", "*.o", "build/"};
    // "other.o" is matched by "*.o" although the caller named it as a source, so only files of
    // "src" are left.
    create_varn(std::vector<std::string>{at("src"), at("other.o")}, out().string(), options);
    EXPECT_EQ(read_file(out()),
              archive_bytes({{"src/keep.c", "k"}, {"src/lib/build", "a file called build"}}));
}

using Told = std::vector<std::pair<LeftOutKind, std::string>>;

TEST_F(Sources, WhatIsPassedOverIsToldAndTheArchiveIsAsBefore) {
#ifdef _WIN32
    VARN_SKIP_MISSING() << "Windows folders hold no pipes or sockets";
#else
    if (!can_make_symlinks()) VARN_SKIP_MISSING() << "this system makes no symbolic links";
    const fs::path src = tmp.path() / "src";
    write_file(src / "a.txt", "a");
    write_file(src / "grows.txt", "12345");
    write_file(tmp.path() / "outside" / "o.txt", "o");
    fs::create_directories(src / "empty");
    // Only the innermost folder is told: "holds" and "holds/only" each contain something, so they
    // do not count as empty.
    fs::create_directories(src / "holds" / "only" / "empty");
    // The link leads to a folder with a file in it, so following it would put "o.txt" in the
    // archive.
    fs::create_directory_symlink(tmp.path() / "outside", src / "dirlink");
    fs::create_symlink(tmp.path() / "missing", src / "broken");
    // Opening a pipe for reading normally waits for a writer, and none comes here, so packing has
    // to pass it over by its kind.
    ASSERT_EQ(::mkfifo((src / "pipe").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string sock_path = (src / "sock").string();
    // The path must leave room for the zero byte that ends it; the copy below does not write one
    // but relies on `address` having been zeroed.
    ASSERT_LT(sock_path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, sock_path.c_str(), sock_path.size());
    // Binding is what makes the socket's name in the folder, and the name stays there after the
    // close.
    ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(sock);

    Told told;
    CreateOptions options;
    options.left_out = [&](const LeftOut& l) { told.emplace_back(l.kind, l.name); };
    // A file that grows once the walk has found it is packed as it is read,
    // and told.
    const auto grow = [&](std::uint64_t, std::uint64_t, const std::string& name) {
        // Progress names a file before it is read, so the rewrite from 5 to 10 bytes falls between
        // the walk and the reading. The archive must hold all 10.
        if (name == "grows.txt") write_file(src / "grows.txt", "1234567890");
    };
    options.progress = grow;
    create_varn(std::vector<std::string>{utf8(src)}, out().string(), options);
    EXPECT_EQ(read_file(out()), archive_bytes({{"a.txt", "a"}, {"grows.txt", "1234567890"}}));
    // What the walk finds comes first, in the order of the names; the changed file comes last
    // although "grows.txt" sorts before "holds", as only reading it shows the change.
    EXPECT_EQ(told, (Told{{LeftOutKind::broken_link, "broken"},
                          {LeftOutKind::folder_link, "dirlink"},
                          {LeftOutKind::empty_folder, "empty"},
                          {LeftOutKind::empty_folder, "holds/only/empty"},
                          {LeftOutKind::fifo, "pipe"},
                          {LeftOutKind::socket, "sock"},
                          {LeftOutKind::changed_while_read, "grows.txt"}}));

    // Compare tells the same of the folder.
    Told folder_side;
    CompareOptions compare;
    compare.left_out = [&](const LeftOut& l) { folder_side.emplace_back(l.kind, l.name); };
    compare_varn(out().string(), utf8(src), compare);
    // This takes out the right entry only because the changed file was told last.
    told.pop_back();  // the file that changed while read is no more than a file now
    EXPECT_EQ(folder_side, told);

    // Left out by the caller: not told. With several sources, names carry
    // the source's name, an empty source folder too.
    fs::create_directories(tmp.path() / "bare");
    told.clear();
    // "pipe" has no slash and so still matches "src/pipe" by its last component. "dirlink/"
    // matches the link, as one that leads to a folder counts as a folder here.
    options.exclude = {"pipe", "dirlink/"};
    create_varn(std::vector<std::string>{utf8(src), utf8(tmp.path() / "bare")}, out().string(),
                options);
    EXPECT_EQ(told, (Told{{LeftOutKind::empty_folder, "bare"},
                          {LeftOutKind::broken_link, "src/broken"},
                          {LeftOutKind::empty_folder, "src/empty"},
                          {LeftOutKind::empty_folder, "src/holds/only/empty"},
                          {LeftOutKind::socket, "src/sock"}}));
#endif
}

}  // namespace
}  // namespace varn::test
