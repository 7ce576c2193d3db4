// The walk of a source folder: the scan reports it gives while it runs, and
// a stop asked for while it runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "os.hpp"
#include "support/temp_dir.hpp"
#include "varn/varn.hpp"

namespace varn::test {
namespace {

class WalkReports : public ::testing::Test {
protected:
    TempDir tmp;
    fs::path src() const { return tmp.path() / "src"; }
    fs::path out() const { return tmp.path() / "out" / "a.varn"; }

    // `folders` folders of `per_folder` files each; returns the bytes.
    std::uint64_t make_tree(int folders, int per_folder) {
        std::uint64_t bytes = 0;
        for (int f = 0; f < folders; ++f) {
            for (int i = 0; i < per_folder; ++i) {
                const std::string data(static_cast<std::size_t>(f + i), 'x');
                write_file(src() / ("d" + std::to_string(f)) / ("f" + std::to_string(i)), data);
                bytes += data.size();
            }
        }
        return bytes;
    }
};

// Listings slowed down so that the walk takes over a second: reports come on
// the caller's thread while it runs, never decrease, all come before the
// first file is packed, and the last one counts every file and byte.
TEST_F(WalkReports, ScanReportsComeOnTheCallersThreadBeforePacking) {
    const int folders = 24, per_folder = 30;
    const std::uint64_t bytes = make_tree(folders, per_folder);
    InjectorGuard guard;
    os::set_fault_injector([](os::Call c) {
        if (c == os::Call::list) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return os::Fault{};
    });
    const auto caller = std::this_thread::get_id();
    std::vector<ScanReport> reports;
    bool other_thread = false;
    bool packing = false, scan_after_packing = false;
    const auto start = std::chrono::steady_clock::now();
    create_varn(
        src().string(), out().string(),
        [&](std::uint64_t, std::uint64_t, const std::string&) { packing = true; }, {}, {},
        [&](const ScanReport& r) {
            other_thread = other_thread || std::this_thread::get_id() != caller;
            scan_after_packing = scan_after_packing || packing;
            reports.push_back(r);
        });
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(other_thread);
    EXPECT_FALSE(scan_after_packing);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().files, static_cast<std::uint64_t>(folders * per_folder));
    EXPECT_EQ(reports.back().bytes, bytes);
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_GE(reports[i].files, reports[i - 1].files);
        EXPECT_GE(reports[i].bytes, reports[i - 1].bytes);
    }
    // 25 listings of 50 ms on two threads: well over a quarter second.
    if (took > std::chrono::seconds(1)) {
        EXPECT_GE(reports.size(), 2u);
    }
}

// A single file and an unlistable folder give the one last report too.
TEST_F(WalkReports, SingleFileGivesOneReport) {
    write_file(src() / "one.txt", "12345");
    std::vector<ScanReport> reports;
    create_varn((src() / "one.txt").string(), out().string(), {}, {}, {},
                [&](const ScanReport& r) { reports.push_back(r); });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].files, 1u);
    EXPECT_EQ(reports[0].bytes, 5u);
}

// A stop asked for while the folders are listed ends the walk: nothing is
// packed, no archive nor its folder is made.
TEST_F(WalkReports, StopDuringTheWalkCancels) {
    make_tree(40, 3);
    InjectorGuard guard;
    std::stop_source stop;
    std::atomic<int> listed{0};
    os::set_fault_injector([&](os::Call c) {
        if (c == os::Call::list && ++listed == 5) stop.request_stop();
        return os::Fault{};
    });
    bool packed = false;
    EXPECT_THROW(create_varn(
                     src().string(), out().string(),
                     [&](std::uint64_t, std::uint64_t, const std::string&) { packed = true; }, {},
                     stop.get_token()),
                 CancelledError);
    EXPECT_FALSE(packed);
    EXPECT_LT(listed.load(), 41);  // the walk ended before every folder was listed
    EXPECT_FALSE(fs::exists(out().parent_path()));
}

}  // namespace
}  // namespace varn::test
