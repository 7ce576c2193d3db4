// A folder an extraction makes is filled under a hidden name and renamed in
// once its records have ended: a new folder appears with all its records,
// or, after a failure or a cancel, with exactly the records before it; a
// killed run leaves only the hidden folder, which the next run removes.
#include <gtest/gtest.h>

#include <algorithm>
#include <stop_token>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "system/os.hpp"
#include "varn/varn.hpp"

namespace varn::test {
namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

// Every name beneath `root` that a run hides (its temporaries, hidden
// folders and locks).
std::vector<std::string> hidden_beneath(const fs::path& root) {
    std::vector<std::string> out;
    if (!fs::exists(root)) return out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it)
        if (it->path().filename().string().rfind(".varn-", 0) == 0)
            out.push_back(relative_name(it->path(), root));
    return out;
}

Records sorted(Records r) {
    std::sort(r.begin(), r.end());
    return r;
}

const Records tree_records = {{"a.txt", "a"},          {"new/b.txt", "b"}, {"new/deep/c.txt", "c"},
                              {"new/deep/d.txt", "d"}, {"new/e.txt", "e"}, {"other/f.txt", "f"},
                              {"z.txt", "z"}};

enum class Where { new_destination, empty_destination, folders_there };

const char* where_name(Where w) {
    switch (w) {
        case Where::new_destination:
            return "a new destination";
        case Where::empty_destination:
            return "an empty destination";
        case Where::folders_there:
            return "a destination holding the folders";
    }
    return "";
}

// Makes the destination as `where` says.
void prepare(const fs::path& dest, Where where) {
    if (where == Where::new_destination) return;
    fs::create_directories(dest);
    if (where == Where::folders_there) {
        fs::create_directories(dest / "new" / "deep");
        fs::create_directories(dest / "other");
    }
}

// Whether new folders beneath `dir` are staged: not on Windows, nor on file
// systems not known to rename a folder whole.
bool staged_in(const fs::path& dir) {
    std::error_code ec;
    const os::Handle h = os::open_dir(dir.string(), ec);
    return !ec && os::staged_folders() && os::renames_folders_whole(h);
}

// While the records of a new folder are unpacked, neither it nor any of its
// files is seen under its name; afterwards all of it is there and nothing
// hidden is left.
TEST(Staged, ANewFolderAppearsOnlyWhole) {
    if (!staged_in(TempDir().path()))
        GTEST_SKIP() << "new folders take the per-file way here (Windows)";
    for (Where where : {Where::new_destination, Where::empty_destination}) {
        SCOPED_TRACE(where_name(where));
        TempDir tmp;
        write_file(tmp.path() / "a.varn", archive_bytes(tree_records));
        const fs::path dest = tmp.path() / "out";
        prepare(dest, where);
        std::vector<std::string> seen;
        ExtractOptions options;
        options.progress = [&](std::uint64_t done, std::uint64_t, const std::string& name) {
            // Reported before its folder is made.
            if (name.rfind("new/", 0) != 0 || name == "new/b.txt") return;
            if (fs::exists(dest / "new")) seen.push_back(name);
            EXPECT_FALSE(
                hidden_beneath(where == Where::new_destination ? tmp.path() : dest).empty())
                << done;
        };
        extract_varn((tmp.path() / "a.varn").string(), dest.string(), options);
        EXPECT_TRUE(seen.empty()) << seen.front();
        EXPECT_EQ(tree(dest), sorted(tree_records));
        EXPECT_TRUE(hidden_beneath(tmp.path()).empty());
    }
}

// A cancel, or a record that fails, at each record: the files visible are
// whole and are the records before it, in new folders and in folders that
// were there alike; nothing hidden is left.
TEST(Staged, FailureAndCancelLeaveThePrefix) {
    // The record after "new/deep/d.txt" fails where it runs into the file.
    Records failing = tree_records;
    failing.insert(failing.begin() + 4, {"new/deep/d.txt/x", "x"});
    for (Where where : {Where::new_destination, Where::empty_destination, Where::folders_there}) {
        for (bool staged : {true, false}) {
            os::set_staged_folders(staged);
            for (std::size_t at = 0; at <= tree_records.size(); ++at) {
                SCOPED_TRACE(std::string(where_name(where)) + (staged ? ", staged" : "") +
                             ", cancel at record " + std::to_string(at));
                TempDir tmp;
                write_file(tmp.path() / "a.varn", archive_bytes(tree_records));
                const fs::path dest = tmp.path() / "out";
                prepare(dest, where);
                std::stop_source stop;
                ExtractOptions options;
                options.progress = [&](std::uint64_t done, std::uint64_t, const std::string&) {
                    if (done == at) stop.request_stop();
                };
                options.stop = stop.get_token();
                try {
                    extract_varn((tmp.path() / "a.varn").string(), dest.string(), options);
                    EXPECT_EQ(at, tree_records.size()) << "not cancelled";
                } catch (const CancelledError&) {
                }
                const Records left = tree(dest);
                const Records prefix(
                    tree_records.begin(),
                    tree_records.begin() + static_cast<std::ptrdiff_t>(left.size()));
                EXPECT_EQ(left, sorted(prefix));
                // The record reported when the stop came may be written.
                EXPECT_LE(left.size(), at + 1);
                EXPECT_TRUE(hidden_beneath(tmp.path()).empty());
            }
            SCOPED_TRACE(std::string(where_name(where)) + (staged ? ", staged" : "") +
                         ", a record that fails");
            TempDir tmp;
            write_file(tmp.path() / "a.varn", archive_bytes(failing));
            const fs::path dest = tmp.path() / "out";
            prepare(dest, where);
            EXPECT_THROW(extract_varn((tmp.path() / "a.varn").string(), dest.string()),
                         std::system_error);
            EXPECT_EQ(tree(dest), sorted(Records(failing.begin(), failing.begin() + 4)));
            EXPECT_TRUE(hidden_beneath(tmp.path()).empty());
        }
    }
    os::set_staged_folders(true);
}

// Records of a folder that come back after others (an archive not in
// order) join the folder, renamed in by then.
TEST(Staged, LaterRecordsOfAFolderJoinIt) {
    TempDir tmp;
    const Records records = {
        {"docs/a.txt", "a"}, {"x.txt", "x"}, {"docs/b.txt", "b"}, {"docs/sub/c.txt", "c"}};
    write_file(tmp.path() / "a.varn", archive_bytes(records));
    fs::create_directories(tmp.path() / "out");
    extract_varn((tmp.path() / "a.varn").string(), (tmp.path() / "out").string());
    EXPECT_EQ(tree(tmp.path() / "out"), sorted(records));
    EXPECT_TRUE(hidden_beneath(tmp.path()).empty());
}

// Another program makes a folder of the same name meanwhile: the run fails
// saying so, and its records are beside it under a numbered name.
TEST(Staged, ANameTakenMeanwhileLosesNothing) {
    TempDir tmp;
    if (!staged_in(tmp.path())) GTEST_SKIP() << "new folders take the per-file way here (Windows)";
    write_file(tmp.path() / "a.varn", archive_bytes(tree_records));
    const fs::path dest = tmp.path() / "out";
    fs::create_directories(dest);
    ExtractOptions options;
    options.progress = [&](std::uint64_t, std::uint64_t, const std::string& name) {
        if (name == "new/e.txt") write_file(dest / "new" / "theirs.txt", "t");
    };
    try {
        extract_varn((tmp.path() / "a.varn").string(), dest.string(), options);
        ADD_FAILURE() << "no error";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find("new (2)"), std::string::npos) << e.what();
    }
    EXPECT_EQ(tree(dest / "new (2)"),
              (Records{{"b.txt", "b"}, {"deep/c.txt", "c"}, {"deep/d.txt", "d"}, {"e.txt", "e"}}));
    EXPECT_EQ(tree(dest / "new"), (Records{{"theirs.txt", "t"}}));
    EXPECT_EQ(hidden_beneath(tmp.path()), std::vector<std::string>{});
}

// What a killed run left: its hidden folder, with files and folders in it,
// and the lock file it held. The next run into that folder removes them, and
// leaves a live run's hidden folder.
TEST(Staged, TheNextRunRemovesAKilledRunsFolder) {
    TempDir tmp;
    write_file(tmp.path() / "a.varn", archive_bytes(tree_records));
    const fs::path dest = tmp.path() / "out";
    const fs::path dead = dest / ".varn-4000000000-deaddeadde-aaaaaaaaaa.tmp";
    write_file(dead / "b.txt", "half");
    write_file(dead / "deep" / "deeper" / "c.txt", "c");
    write_file(dest / ".varn-4000000000-deaddeadde.lock", "");
    const fs::path live = dest / ".varn-4000000000-heldheldhe-aaaaaaaaaa.tmp";
    write_file(live / "b.txt", "theirs");
    write_file(dest / ".varn-4000000000-heldheldhe.lock", "");
    std::error_code ec;
    const os::Handle d = os::open_dir(dest.string(), ec);
    const os::Handle held = os::open_read_at(d, ".varn-4000000000-heldheldhe.lock", ec);
    ASSERT_TRUE(os::try_lock(held, ec));

    extract_varn((tmp.path() / "a.varn").string(), dest.string());
    std::vector<std::string> hidden = hidden_beneath(dest);
    std::sort(hidden.begin(), hidden.end());
    EXPECT_EQ(hidden, (std::vector<std::string>{".varn-4000000000-heldheldhe-aaaaaaaaaa.tmp",
                                                ".varn-4000000000-heldheldhe.lock"}));
    EXPECT_EQ(read_file(live / "b.txt"), "theirs");
    EXPECT_EQ(tree(dest / "new"),
              (Records{{"b.txt", "b"}, {"deep/c.txt", "c"}, {"deep/d.txt", "d"}, {"e.txt", "e"}}));
}

}  // namespace
}  // namespace varn::test
