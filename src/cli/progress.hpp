// The texts of varn's progress line on a terminal, as pure functions of what
// the engine reported and the time since the first report.
#pragma once

#include <cstdint>
#include <string>

namespace varn::cli {

// A byte count as people read it: 512 B, 3.4 MiB, 2.0 GiB.
std::string human_bytes(double bytes);

// A duration in whole seconds as people read it: 9 s, 3 min 05 s, 2 h 07 min.
std::string human_duration(double seconds);

// A count with a comma between groups of three digits: 12,345.
std::string grouped(std::uint64_t n);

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

// "3/10  42% 1.2 GiB/2.9 GiB 210.0 MiB/s 8 s left  photos/a.jpg": the files
// done and their number, the percent of the bytes (of the files when no
// bytes are known), the bytes, the rate, the time left once steady, and the
// current name escaped and cut at its start to its last 40 characters.
std::string progress_text(const ProgressView& view);

// "Scanning …  12,345 files", while the source is walked.
std::string scan_text(std::uint64_t files);

}  // namespace varn::cli
