// A run's temporaries are told from a dead run's by the lock the run holds
// beside them, never by the process number in their names: that number may
// be another machine's or another container's, or reused since.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "system/os.hpp"
#include "varn/varn.hpp"

namespace varn::test {
namespace {

// A number no process has here: as another PID namespace's or machine's is.
const std::string foreign = "4000000000";
const std::string self = std::to_string(os::process_id());

// Holds the lock file `name` in `dir` locked, as a live run would.
struct HeldLock {
    HeldLock(const fs::path& dir, const std::string& name) {
        write_file(dir / name, "");
        std::error_code ec;
        const os::Handle d = os::open_dir(dir.string(), ec);
        file = os::open_read_at(d, name, ec);
        EXPECT_FALSE(ec);
        EXPECT_TRUE(os::try_lock(file, ec));
        EXPECT_FALSE(ec);
    }
    os::Handle file;
};

TEST(RunLock, CleanUpRemovesWhatNoLiveRunHoldsWhateverItsNumber) {
    TempDir tmp;
    write_file(tmp.path() / "src" / "a.txt", "a");
    const fs::path src = tmp.path() / "src";
    const fs::path out = tmp.path() / "out";
    fs::create_directories(out);
    create_varn(src.string(), (tmp.path() / "a.varn").string());

    // A live run whose process this one cannot see, a dead run whose
    // number is now this process's, and a dead run whose lock is gone.
    const HeldLock live(out, ".varn-" + foreign + "-heldheldhe.lock");
    write_file(out / (".varn-" + self + "-deaddeadde.lock"), "");
    struct Case {
        std::string name;
        bool kept;
    };
    const std::vector<Case> cases = {
        {".varn-" + foreign + "-heldheldhe-aaaaaaaaaa.tmp", true},
        {".a.varn." + foreign + "-heldheldhe-aaaaaaaaaa.tmp", true},
        {".varn-" + foreign + "-heldheldhe.lock", true},
        {".varn-" + self + "-deaddeadde-aaaaaaaaaa.tmp", false},
        {".a.varn." + self + "-deaddeadde-bbbbbbbbbb.tmp", false},
        {".varn-" + self + "-deaddeadde.lock", false},
        {".varn-" + foreign + "-gonegonego-aaaaaaaaaa.tmp", false},
        // Left by runs before locks: known by their process alone.
        {".varn-" + foreign + "-abcdefghij.tmp", false},
        {".varn-" + self + "-abcdefghij.tmp", true},
        // Not a temporary's name, nor another archive's.
        {".varn-" + foreign + "-gonegonego-aaaaaaaaa.tmp", true},
        {".b.varn." + foreign + "-gonegonego-aaaaaaaaaa.tmp", true},
        {"notes.txt", true},
    };
    for (const Case& c : cases)
        if (!fs::exists(out / c.name)) write_file(out / c.name, "left");

    // Extraction clears the folders it writes in; packing, its archive's.
    extract_varn((tmp.path() / "a.varn").string(), out.string());
    create_varn(src.string(), (out / "a.varn").string());

    const std::vector<std::string> left = names_in(out);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::count(left.begin(), left.end(), c.name), c.kept ? 1 : 0);
    }
    std::vector<std::string> want = {"a.txt", "a.varn"};
    for (const Case& c : cases)
        if (c.kept) want.push_back(c.name);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(left, want);
}

// A second run into the folder while the first has temporaries there (no
// unnamed files, so every file waits under a hidden name) leaves them: the
// first ends whole, and neither leaves a temporary or a lock behind.
TEST(RunLock, ARunsTemporariesOutliveAnotherRunsCleanUp) {
    os::set_unnamed_files(false);
    TempDir tmp;
    std::vector<std::pair<std::string, std::string>> records;
    for (int i = 0; i < 40; ++i)
        records.emplace_back("f" + std::to_string(100 + i) + ".txt",
                             std::string(5000, static_cast<char>('a' + i % 26)));
    write_file(tmp.path() / "a.varn", archive_bytes(records));
    write_file(tmp.path() / "b.varn", archive_bytes({{"other.txt", "other"}}));
    // A folder that exists: a new one would be made whole under a hidden
    // name, without temporaries in it.
    const fs::path out = tmp.path() / "out";
    fs::create_directories(out);
    int seconds = 0;
    ExtractOptions options;
    options.progress = [&](std::uint64_t done, std::uint64_t, const std::string&) {
        if (done == 30 && seconds++ == 0)
            extract_varn((tmp.path() / "b.varn").string(), out.string());
    };
    extract_varn((tmp.path() / "a.varn").string(), out.string(), options);
    os::set_unnamed_files(true);
    records.emplace_back("other.txt", "other");
    std::sort(records.begin(), records.end());
    EXPECT_EQ(tree(out), records);
    EXPECT_EQ(names_in(out).size(), records.size());
}

}  // namespace
}  // namespace varn::test
