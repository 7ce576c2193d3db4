// The texts of varn's progress line on a terminal, as pure functions of what
// the engine reported, the time since the first report and the terminal's
// width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace varn::cli {

// A byte count as people read it: 512 B, 3.4 MiB, 2.0 GiB.
std::string human_bytes(double bytes);

// A duration in whole seconds as people read it: 9 s, 3 min 05 s, 2 h 07 min.
std::string human_duration(double seconds);

// A count with a comma between groups of three digits: 12,345.
std::string grouped(std::uint64_t n);

// The columns that the UTF-8 text `s` takes on a terminal, at most: two for
// each character that East Asian terminals draw wide (CJK, Hangul, most
// emoji), one for any other character and for each byte that is not UTF-8.
// A character that takes no column (a combining mark) counts one, so that a
// text cut to a width never runs past it.
std::size_t display_columns(std::string_view s);

// The width assumed for a terminal that does not tell its own.
inline constexpr std::size_t DEFAULT_COLUMNS = 80;

// What the line shows while files are packed or unpacked.
struct ProgressView {
    std::uint64_t files_done = 0, files_total = 0;
    std::uint64_t bytes_done = 0, bytes_total = 0;  // bytes_total 0: not known
    double seconds = 0;                             // since the first report
    std::string name;                               // as the engine gave it
};

// The time left is shown only once the rate is steady: after this long, and
// once this share of the bytes is done.
inline constexpr double STEADY_SECONDS = 3.0;
inline constexpr double STEADY_SHARE = 0.01;

// A name keeps at least this many columns of its end before the other parts
// of the line give way to it.
inline constexpr std::size_t NAME_COLUMNS = 16;

// "3/10  42% 1.2 GiB/2.9 GiB 210.0 MiB/s 8 s left  photos/a.jpg": the files
// done and their number, the percent of the bytes (of the files when no
// bytes are known), the bytes, the rate, the time left once steady, and the
// current name escaped. The line takes at most `width` columns: the name is
// cut at its start ("…" and its end) down to NAME_COLUMNS, then the time
// left, the rate and the bytes give way in that order, then the name, and a
// line that still does not fit is cut at its end.
std::string progress_text(const ProgressView& view, std::size_t width);

// "Scanning …  12,345 files", while the source is walked, cut at its end to
// `width` columns.
std::string scan_text(std::uint64_t files, std::size_t width);

// What a packing passed over, counted by kind, and the files it packed as
// they were when read, their size changed since they were found.
struct LeftOutCounts {
    std::uint64_t empty_folders = 0, folder_links = 0, broken_links = 0, devices = 0, fifos = 0,
                  sockets = 0, special = 0;
    std::uint64_t changed = 0;
};

// "left out: 2 empty folders, 1 link to a folder, 1 broken link, 1 FIFO;
// changed while read: 1 file", each kind only when counted; empty when
// nothing is.
std::string left_out_text(const LeftOutCounts& counts);

}  // namespace varn::cli
