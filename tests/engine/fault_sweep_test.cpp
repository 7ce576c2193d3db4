// Makes each system call of a small create and a small extract fail in turn,
// with each kind of fault, and checks what every run leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "pipeline/pipeline.hpp"
#include "support/temp_dir.hpp"
#include "system/os.hpp"
#include "varn/varn.hpp"

namespace varn::test {
namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

struct FaultKind {
    const char* name;
    int error;           // errno to fail with, or 0 for a short transfer
    bool transfer_only;  // applies to read and write only
};

const std::vector<FaultKind> fault_kinds = {
    {"ENOSPC", ENOSPC, false}, {"EIO", EIO, false}, {"EACCES", EACCES, false},
    {"EINTR", EINTR, false},   {"short", 0, true},
};

bool is_transfer(os::Call c) {
    return c == os::Call::read || c == os::Call::write;
}

// Counts the calls the injector sees and answers the `at`-th with `kind`.
class Injector {
public:
    Injector(std::size_t at, const FaultKind& kind) : at_(at), kind_(kind) {
        os::set_fault_injector([this](os::Call c) { return answer(c); });
    }
    ~Injector() { os::set_fault_injector({}); }
    Injector(const Injector&) = delete;
    Injector& operator=(const Injector&) = delete;

    [[nodiscard]] std::size_t calls() const { return calls_; }
    [[nodiscard]] bool fired() const { return fired_; }

private:
    os::Fault answer(os::Call c) {
        if (calls_++ != at_) return {};
        if (kind_.transfer_only && !is_transfer(c)) return {};
        fired_ = true;
        if (kind_.error == 0) return {0, 1};  // move one byte only
        return {kind_.error};
    }
    std::size_t at_;
    FaultKind kind_;
    std::size_t calls_ = 0;
    bool fired_ = false;
};

// An error names a path and the system's reason, or is one of the engine's.
void expect_sound_error(const std::exception& e) {
    const std::string what = e.what();
    if (dynamic_cast<const std::system_error*>(&e) != nullptr) {
#ifdef _WIN32
        EXPECT_NE(what.find('\\'), std::string::npos) << what;  // names the path
#else
        EXPECT_NE(what.find('/'), std::string::npos) << what;  // names the path
#endif
        EXPECT_NE(what.find(": "), std::string::npos) << what;
    } else {
        EXPECT_TRUE(dynamic_cast<const InvalidValueError*>(&e) != nullptr ||
                    dynamic_cast<const NotFoundError*>(&e) != nullptr)
            << what;
    }
}

// The engine on the caller's thread alone, so that every run makes the same
// calls in the same order and the sweep fails the same call each time.
struct Serial {
    Serial() { pipeline::set_serial(true); }
    ~Serial() { pipeline::set_serial(false); }
    Serial(const Serial&) = delete;
    Serial& operator=(const Serial&) = delete;
};

// Runs `attempt` once for each fault kind at each of the `total` call
// positions (a failure must be a sound error), then `check(failed)` on what
// the run left behind. Returns how many runs the fault actually fired in.
template <class Attempt, class Check>
std::size_t sweep(std::size_t total, Attempt attempt, Check check) {
    std::size_t runs = 0;
    for (const FaultKind& kind : fault_kinds) {
        for (std::size_t at = 0; at < total; ++at) {
            SCOPED_TRACE(std::string(kind.name) + " at call " + std::to_string(at));
            bool failed = false;
            {
                Injector inject(at, kind);
                try {
                    attempt();
                } catch (const std::exception& e) {
                    failed = true;
                    expect_sound_error(e);
                }
                if (!inject.fired()) continue;
            }
            ++runs;
            if (kind.error == EINTR || kind.error == 0) {
                // Interruptions and short transfers are retried, never failures.
                EXPECT_FALSE(failed);
            }
            check(failed);
        }
    }
    return runs;
}

TEST(FaultSweep, Create) {
    Serial serial;
    TempDir tmp;
    const fs::path src = tmp.path() / "src";
    std::string big(1536 << 10, 'b');  // beyond the write buffer: streamed in chunks
    for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>(i / 4096);
    const Records files{
        {"a.txt", "alpha"}, {"big.bin", big}, {"sub/c.txt", ""}, {"sub/d.txt", "delta"}};
    for (const auto& [name, data] : files) write_file(src / name, data);
    const fs::path dest = tmp.path() / "out" / "a.varn";
    const std::string reference = archive_bytes(files);

    // A clean run gives the number of calls to sweep, the same each time.
    std::vector<std::size_t> totals;
    for (int run = 0; run < 2; ++run) {
        write_file(dest, "old archive");
        Injector count(static_cast<std::size_t>(-1), fault_kinds[0]);
        create_varn(src.string(), dest.string());
        totals.push_back(count.calls());
        ASSERT_EQ(read_file(dest), reference);
    }
    ASSERT_EQ(totals[0], totals[1]);
    const std::size_t total = totals[0];
    ASSERT_GT(total, 10u);

    const std::size_t runs = sweep(
        total,
        [&] {
            write_file(dest, "old archive");
            create_varn(src.string(), dest.string());
        },
        [&](bool failed) {
            // A fault either fails the creation, leaving the old archive,
            // or is overcome: nothing may be left out silently (a folder
            // that cannot be listed is a failure, not a smaller archive).
            EXPECT_EQ(read_file(dest), failed ? std::string("old archive") : reference);
            EXPECT_EQ(names_in(dest.parent_path()), std::vector<std::string>{"a.varn"});
        });
    std::printf("create: %zu calls, %zu faulty runs\n", total, runs);
}

TEST(FaultSweep, Extract) {
    Serial serial;
    TempDir tmp;
    std::string big(2600 << 10, 'x');  // beyond the read buffer: streamed in chunks
    for (std::size_t i = 0; i < big.size(); i += 1000) big[i] = static_cast<char>(i / 1000);
    const Records records{
        {"a.txt", "alpha"}, {"deep/er/b.bin", big}, {"deep/c.txt", "gamma"}, {"d.txt", ""}};
    const fs::path archive = tmp.path() / "in.varn";
    write_file(archive, archive_bytes(records));
    write_file(tmp.path() / "sentinel.txt", "untouched");
    const fs::path dest = tmp.path() / "dest";
    std::map<std::string, std::string> expected;
    for (const auto& [name, data] : records) expected[name] = data;

    std::vector<std::size_t> totals;
    for (int run = 0; run < 2; ++run) {
        fs::remove_all(dest);
        Injector count(static_cast<std::size_t>(-1), fault_kinds[0]);
        extract_varn(archive.string(), dest.string());
        totals.push_back(count.calls());
    }
    ASSERT_EQ(totals[0], totals[1]);
    const std::size_t total = totals[0];
    ASSERT_GT(total, 10u);

    const std::size_t runs = sweep(
        total,
        [&] {
            remove_tree(dest);
            extract_varn(archive.string(), dest.string());
        },
        [&](bool failed) {
            // Nothing outside dest; inside, the records before the failure,
            // complete, in archive order, and nothing of the others.
            EXPECT_EQ(read_file(tmp.path() / "sentinel.txt"), "untouched");
            if (!fs::exists(dest)) {  // creating the destination itself failed
                EXPECT_TRUE(failed);
                EXPECT_EQ(names_in(tmp.path()),
                          (std::vector<std::string>{"in.varn", "sentinel.txt"}));
                return;
            }
            EXPECT_EQ(names_in(tmp.path()),
                      (std::vector<std::string>{"dest", "in.varn", "sentinel.txt"}));
            const auto left = tree(dest);
            std::size_t n = 0;
            while (n < records.size() && expected.count(records[n].first) != 0 &&
                   std::find(left.begin(), left.end(), records[n]) != left.end())
                ++n;
            EXPECT_EQ(left.size(), n) << "not a prefix of the records";
            if (!failed) {
                EXPECT_EQ(n, records.size());
            }
        });
    std::printf("extract: %zu calls, %zu faulty runs\n", total, runs);
}

}  // namespace
}  // namespace varn::test
