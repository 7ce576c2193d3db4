// What a failed extraction leaves behind: the records before the failure and
// nothing of those after it, exactly as when the records are written one at
// a time (serial mode), however the lanes raced ahead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pipeline/pipeline.hpp"
#include "support/missing.hpp"
#include "support/temp_dir.hpp"
#include "varn/varn.hpp"

namespace varn::test {
namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

// Every entry beneath `root`: files with their bytes, folders as "<folder>".
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> out;
    if (!fs::exists(root)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string name = relative_name(e.path(), root);
        out[name] = e.is_directory() ? std::string("<folder>") : read_file(e.path());
    }
    return out;
}

// The outcome of one extraction: the error it threw ("" for none) and what
// it left in the destination.
struct Outcome {
    std::string error;
    std::map<std::string, std::string> left;
};

struct SerialMode {
    explicit SerialMode(bool on) { pipeline::set_serial(on); }
    ~SerialMode() { pipeline::set_serial(false); }
    SerialMode(const SerialMode&) = delete;
    SerialMode& operator=(const SerialMode&) = delete;
};

// A case: the archive's records, what the destination holds beforehand,
// and whether it needs a small full file system.
struct OrderCase {
    const char* name;
    Records records;
    std::function<void(const fs::path& dest)> prepare;
    bool small_disk;
};

std::string bytes_of(std::size_t n, char c) {
    std::string s(n, c);
    for (std::size_t i = 0; i < n; i += 997) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

std::vector<OrderCase> order_cases() {
    std::vector<OrderCase> cases;
    {
        // 200 records of 50,000 bytes over 40 folders onto 2 MiB: the lanes
        // race far ahead of the record that first finds the disk full.
        Records r;
        for (int i = 0; i < 200; ++i)
            r.emplace_back("d" + std::to_string(i % 40) + "/f" + std::to_string(i),
                           bytes_of(50000, static_cast<char>('A' + i % 26)));
        cases.push_back({"full disk, small records", r, {}, true});
    }
    {
        // Large records (streamed in blocks) over 6 folders.
        Records r;
        for (int i = 0; i < 12; ++i)
            r.emplace_back("big" + std::to_string(i % 6) + "/g" + std::to_string(i),
                           bytes_of(300000, static_cast<char>('a' + i)));
        cases.push_back({"full disk, large records", r, {}, true});
    }
    {
        // Existing files replaced on a full disk: replacements need room
        // beside the files they replace.
        Records r;
        for (int i = 0; i < 120; ++i)
            r.emplace_back("e" + std::to_string(i % 12) + "/x" + std::to_string(i),
                           bytes_of(30000, static_cast<char>('k' + i % 8)));
        auto prepare = [](const fs::path& dest) {
            for (int i = 0; i < 120; i += 3)
                write_file(dest / ("e" + std::to_string(i % 12)) / ("x" + std::to_string(i)),
                           "old " + std::to_string(i));
        };
        cases.push_back({"full disk, replacing files", r, prepare, true});
    }
    {
        // A folder stands where the record A/first would go; 240 existing
        // files after it, in several folders, must stay as they are.
        Records r{{"before/one", "1"}, {"A/zero", "0"}, {"A/first", "first"}};
        for (int i = 0; i < 240; ++i)
            r.emplace_back("k" + std::to_string(i % 8) + "/f" + std::to_string(i),
                           "new " + std::to_string(i));
        auto prepare = [](const fs::path& dest) {
            fs::create_directories(dest / "A" / "first" / "inside");
            for (int i = 0; i < 240; ++i)
                write_file(dest / ("k" + std::to_string(i % 8)) / ("f" + std::to_string(i)),
                           "old " + std::to_string(i));
        };
        cases.push_back({"folder in the way", r, prepare, false});
    }
    return cases;
}

#ifdef __linux__
// A 2 MiB tmpfs mounted over `dir`, when this system lets the test mount.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& dir) : dir_(dir) {
        fs::create_directories(dir_);
        const std::string cmd =
            "mount -t tmpfs -o size=2m varn-test '" + dir_.string() + "' 2>/dev/null";
        mounted_ = std::system(cmd.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) std::system(("umount '" + dir_.string() + "'").c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    [[nodiscard]] bool mounted() const { return mounted_; }

private:
    fs::path dir_;
    bool mounted_ = false;
};
#endif

Outcome extract_once(const OrderCase& c, const fs::path& archive, const fs::path& where,
                     bool serial) {
#ifdef __linux__
    std::unique_ptr<SmallDisk> disk;
    if (c.small_disk) disk = std::make_unique<SmallDisk>(where);
#endif
    const fs::path dest = where / "dest";
    fs::create_directories(dest);
    if (c.prepare) c.prepare(dest);
    Outcome o;
    {
        SerialMode mode(serial);
        try {
            extract_varn(archive.string(), dest.string());
        } catch (const std::exception& e) {
            o.error = e.what();
        }
    }
    o.left = snapshot(dest);
    fs::remove_all(dest);
    return o;
}

TEST(Order, FailureLeavesWhatOneRecordAtATimeLeaves) {
    for (const OrderCase& c : order_cases()) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const fs::path archive = tmp.path() / "in.varn";
        write_file(archive, archive_bytes(c.records));
        if (c.small_disk) {
#ifdef __linux__
            SmallDisk probe(tmp.path() / "probe");
            if (!probe.mounted()) {
                missing_case(c.name, "a tmpfs this process may mount (root)");
                continue;
            }
#else
            continue;
#endif
        }
        const Outcome serial = extract_once(c, archive, tmp.path() / "run", true);
        ASSERT_FALSE(serial.error.empty()) << "the case must fail";
        // The lanes race differently each time: a few runs.
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            const Outcome side_by_side = extract_once(c, archive, tmp.path() / "run", false);
            EXPECT_EQ(side_by_side.error, serial.error);
            EXPECT_EQ(side_by_side.left, serial.left);
        }
        if (std::string(c.name) == "folder in the way") {
            // What the serial run leaves: the records before, the old files.
            EXPECT_EQ(serial.left.at("before/one"), "1");
            EXPECT_EQ(serial.left.at("A/zero"), "0");
            EXPECT_EQ(serial.left.at("A/first/inside"), "<folder>");
            for (int i = 0; i < 240; ++i)
                EXPECT_EQ(serial.left.at("k" + std::to_string(i % 8) + "/f" + std::to_string(i)),
                          "old " + std::to_string(i));
        }
    }
}

}  // namespace
}  // namespace varn::test
