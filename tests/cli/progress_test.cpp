// The texts of varn's progress line, as a table of what the engine reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress.hpp"

namespace varn::cli {
namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

TEST(ProgressLine, PercentCountsBytesBesideTheFilesAndTheTimeLeftOnceSteady) {
    struct Case {
        ProgressView view;
        std::string text;
    };
    const std::vector<Case> cases = {
        // One large file: the percent moves with its bytes, not its count.
        {{0, 1, 0, 4 * GiB, 0.0, "big.bin"}, "0/1   0% 0 B/4.0 GiB  big.bin"},
        {{0, 1, 1 * GiB, 4 * GiB, 2.0, "big.bin"},
         "0/1  25% 1.0 GiB/4.0 GiB 512.0 MiB/s  big.bin"},  // not steady yet
        {{0, 1, 2 * GiB, 4 * GiB, 10.0, "big.bin"},
         "0/1  50% 2.0 GiB/4.0 GiB 204.8 MiB/s 10 s left  big.bin"},
        {{0, 1, 40 * MiB, 4 * GiB, 60.0, "big.bin"},
         "0/1   0% 40.0 MiB/4.0 GiB 682.7 KiB/s  big.bin"},  // under 1 %: not steady
        {{0, 1, 41 * MiB, 4 * GiB, 60.0, "big.bin"},
         "0/1   1% 41.0 MiB/4.0 GiB 699.7 KiB/s 1 h 38 min left  big.bin"},
        {{3, 1000, 3 * GiB, 4 * GiB, 150.0, "d/e"},
         "3/1000  75% 3.0 GiB/4.0 GiB 20.5 MiB/s 50 s left  d/e"},
        {{999, 1000, 4 * GiB - 1, 4 * GiB, 200.0, "z"},
         "999/1000  99% 4.0 GiB/4.0 GiB 20.5 MiB/s 0 s left  z"},
        // The end, and files that hold no bytes.
        {{3, 3, 3, 3, 0.0, "Complete"}, "3/3 100% 3 B/3 B  Complete"},
        {{1, 4, 0, 0, 0.0, "empty"}, "1/4  25% 0 B  empty"},
        {{4, 4, 0, 0, 0.0, "Complete"}, "4/4 100% 0 B  Complete"},
        // Names are escaped, and long ones keep their last 40 characters.
        {{0, 2, 0, 10, 0.0, "a\x1b]0;title\x07"}, "0/2   0% 0 B/10 B  a\\x1b]0;title\\x07"},
        {{0, 2, 0, 10, 0.0,
          "uni\xe2\x80\xae"
          "evil.txt"},
         "0/2   0% 0 B/10 B  uni\\u{202E}evil.txt"},
        {{0, 2, 0, 10, 0.0, std::string(30, 'a') + "\xc3\xa9" + std::string(39, 'b')},
         "0/2   0% 0 B/10 B  \u2026\xc3\xa9" + std::string(39, 'b')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(progress_text(c.view), c.text);
    }
}

TEST(ProgressLine, CountsAndDurations) {
    EXPECT_EQ(scan_text(12345), "Scanning \u2026  12,345 files");
    EXPECT_EQ(scan_text(0), "Scanning \u2026  0 files");
    const std::vector<std::pair<std::uint64_t, std::string>> counts = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}};
    for (const auto& [n, text] : counts) EXPECT_EQ(grouped(n), text);
    const std::vector<std::pair<double, std::string>> durations = {
        {0.4, "0 s"},          {59.4, "59 s"},       {60, "1 min 00 s"},
        {3599, "59 min 59 s"}, {3600, "1 h 00 min"}, {7 * 3600 + 7 * 60 + 30, "7 h 07 min"}};
    for (const auto& [s, text] : durations) EXPECT_EQ(human_duration(s), text);
}

}  // namespace
}  // namespace varn::cli
