// The texts of varn's progress line, as a table of what the engine reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress.hpp"

namespace varn::cli {
namespace {

constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

const std::string sun = "\xe6\x97\xa5";  // 日, two columns wide

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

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
        // Names are escaped; a terminal wide enough shows them whole.
        {{0, 2, 0, 10, 0.0, "a\x1b]0;title\x07"}, "0/2   0% 0 B/10 B  a\\x1b]0;title\\x07"},
        {{0, 2, 0, 10, 0.0,
          "uni\xe2\x80\xae"
          "evil.txt"},
         "0/2   0% 0 B/10 B  uni\\u{202E}evil.txt"},
        {{0, 2, 0, 10, 0.0, std::string(30, 'a') + "\xc3\xa9" + std::string(39, 'b')},
         "0/2   0% 0 B/10 B  " + std::string(30, 'a') + "\xc3\xa9" + std::string(39, 'b')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(progress_text(c.view, 200), c.text);
    }
}

// The columns a text takes: wide characters two, any other one, bytes
// that are not UTF-8 one each.
TEST(ProgressLine, DisplayColumns) {
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"", 0},
        {"photos/a.jpg", 12},
        {"caf\xc3\xa9", 4},               // é: two bytes, one column
        {"\xe6\x97\xa5\xe6\x9c\xac", 4},  // 日本
        {"\xea\xb0\x80", 2},              // 가
        {"\xf0\x9f\x98\x80", 2},          // 😀
        {"\xef\xbc\xa1", 2},              // Ａ, fullwidth
        {"\xe2\x80\xa6", 1},              // …
        {"e\xcc\x81", 2},                 // e and a combining accent
        {"\xff\xfe", 2},                  // not UTF-8
        {"\xe6\x97", 2},                  // a character cut short
        {"\xf8\x88\x80\x80", 4},          // no UTF-8 lead byte
    };
    for (const auto& [text, columns] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(display_columns(text), columns);
    }
}

// The line fits the terminal: the name is cut first, down to its last
// NAME_COLUMNS columns, then the time left, the rate and the bytes give way,
// then the name, and at last the line is cut. A name of wide characters
// counts its columns, not its bytes or characters.
TEST(ProgressLine, FitsTheWidth) {
    const std::string deep = "photos/2024/holiday/beach/" + std::string(60, 'x') + "/last.jpg";
    const std::string cjk = "\xe5\x86\x99\xe7\x9c\x9f/" + repeat(sun, 40);  // 写真/日日…
    const std::vector<ProgressView> views = {
        {3, 10, 1 * GiB, 4 * GiB, 10.0, deep},
        {3, 10, 1 * GiB, 4 * GiB, 10.0, cjk},
        {123456, 1234567, 3 * GiB, 4 * GiB, 3600.0, deep + "\xcc\x81\xcc\x81"},
        {0, 1, 0, 0, 0.0, "a"},
        {0, 1, 0, 0, 0.0, ""},
    };
    for (const std::size_t width : {40, 80, 200}) {
        for (const ProgressView& v : views) {
            SCOPED_TRACE(std::to_string(width) + " " + v.name);
            const std::string text = progress_text(v, width);
            EXPECT_LE(display_columns(text), width) << text;
            EXPECT_EQ(text.substr(0, text.find(' ')),
                      std::to_string(v.files_done) + "/" + std::to_string(v.files_total));
        }
    }
    // What gives way, width by width.
    const ProgressView v = {3, 10, 1 * GiB, 4 * GiB, 10.0, deep};
    struct Case {
        std::size_t width;
        std::string text;
    };
    const std::vector<Case> cases = {
        {200, "3/10  25% 1.0 GiB/4.0 GiB 102.4 MiB/s 30 s left  " + deep},
        {80, "3/10  25% 1.0 GiB/4.0 GiB 102.4 MiB/s 30 s left  \u2026" + std::string(21, 'x') +
                 "/last.jpg"},
        // The name keeps NAME_COLUMNS, "…" included; one column less and
        // the time left goes, then the rate, then the bytes.
        {65, "3/10  25% 1.0 GiB/4.0 GiB 102.4 MiB/s 30 s left  \u2026xxxxxx/last.jpg"},
        {64, "3/10  25% 1.0 GiB/4.0 GiB 102.4 MiB/s  \u2026" + std::string(15, 'x') + "/last.jpg"},
        {43, "3/10  25% 1.0 GiB/4.0 GiB  \u2026xxxxxx/last.jpg"},
        {42, "3/10  25%  \u2026" + std::string(21, 'x') + "/last.jpg"},
        {40, "3/10  25%  \u2026" + std::string(19, 'x') + "/last.jpg"},
        {30, "3/10  25%  \u2026" + std::string(9, 'x') + "/last.jpg"},
        {20, "3/10  25%  \u2026last.jpg"},
        {12, "3/10  25%"},
        {6, "3/10  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(progress_text(v, c.width), c.text);
    }
    // Wide characters are cut whole: with 14 columns for the name, "…" and
    // six of them take 13, and a seventh would need two.
    EXPECT_EQ(progress_text({0, 1, 0, 0, 0.0, cjk}, 24), "0/1   0%  \u2026" + repeat(sun, 6));
}

// A terminal made narrower or wider between two redraws: each line fits
// the width it is drawn for.
TEST(ProgressLine, FollowsAResize) {
    ProgressView v = {0, 100, 0, 100 * MiB, 0.0, ""};
    std::size_t width = 200;
    for (int i = 1; i <= 100; ++i) {
        v.files_done = static_cast<std::uint64_t>(i);
        v.bytes_done = static_cast<std::uint64_t>(i) * MiB;
        v.seconds = i * 0.5;
        v.name =
            "folder " + std::to_string(i) + "/" + std::string(static_cast<std::size_t>(i), 'n');
        width = i % 3 == 0 ? 40 : i % 3 == 1 ? 80 : 200;
        const std::string text = progress_text(v, width);
        EXPECT_LE(display_columns(text), width) << text;
        EXPECT_EQ(text.back(), 'n') << text;  // the name's end shows
    }
}

TEST(ProgressLine, CountsAndDurations) {
    EXPECT_EQ(scan_text(12345, 80), "Scanning \u2026  12,345 files");
    EXPECT_EQ(scan_text(0, 80), "Scanning \u2026  0 files");
    EXPECT_EQ(scan_text(1, 80), "Scanning \u2026  1 file");
    EXPECT_EQ(scan_text(12345, 16), "Scanning \u2026  12,3");
    const std::vector<std::pair<std::uint64_t, std::string>> counts = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}};
    for (const auto& [n, text] : counts) EXPECT_EQ(grouped(n), text);
    const std::vector<std::pair<double, std::string>> durations = {
        {0.4, "0 s"},          {59.4, "59 s"},       {60, "1 min 00 s"},
        {3599, "59 min 59 s"}, {3600, "1 h 00 min"}, {7 * 3600 + 7 * 60 + 30, "7 h 07 min"}};
    for (const auto& [s, text] : durations) EXPECT_EQ(human_duration(s), text);
}

TEST(ProgressLine, LeftOutLine) {
    struct Case {
        LeftOutCounts counts;
        const char* text;
    };
    const Case cases[] = {
        {{}, ""},
        {{.empty_folders = 2, .folder_links = 1, .broken_links = 1, .fifos = 1, .changed = 1},
         "left out: 2 empty folders, 1 link to a folder, 1 broken link, 1 FIFO; changed while "
         "read: 1 file"},
        {{.empty_folders = 1, .folder_links = 2, .devices = 1, .sockets = 1234, .special = 1},
         "left out: 1 empty folder, 2 links to folders, 1 device, 1,234 sockets, 1 other special "
         "file"},
        {{.broken_links = 3, .devices = 2, .fifos = 2},
         "left out: 3 broken links, 2 devices, 2 FIFOs"},
        {{.changed = 2}, "changed while read: 2 files"},
    };
    for (const Case& c : cases) EXPECT_EQ(left_out_text(c.counts), c.text);
}

}  // namespace
}  // namespace varn::cli
