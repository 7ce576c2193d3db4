// Measures how long create_varn and extract_varn take to return once a stop
// is requested in the middle of their work.
//   cancel create|extract SOURCE DEST RUNS
// The stop is requested once a third of the bytes (or of the files, for a
// tree of small files) are done; prints each time from the request to the
// return, and the largest.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "varn/varn.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double run_once(const std::string& op, const std::string& source, const std::string& dest) {
    std::stop_source stop;
    std::atomic<bool> ready{false};
    std::atomic<bool> returned{false};
    Clock::time_point asked{}, back{};
    std::string outcome = "finished";
    std::thread worker([&] {
        // A third of the files, or of the bytes of a large file.
        auto progress = [&](std::uint64_t done, std::uint64_t total, const std::string&) {
            if (total > 1 && done * 3 >= total) ready = true;
        };
        auto bytes = [&](const varn::ByteProgress& b) {
            if (b.file_size > (std::uint64_t{256} << 20) && b.file_done * 3 >= b.file_size)
                ready = true;
        };
        try {
            if (op == "create") {
                varn::create_varn(source, dest, {progress, bytes, {}, stop.get_token()});
            } else {
                varn::ExtractOptions options;
                options.progress = progress;
                options.bytes = bytes;
                options.stop = stop.get_token();
                varn::extract_varn(source, dest, options);
            }
        } catch (const varn::CancelledError&) {
            outcome = "cancelled";
        } catch (const std::exception& e) {
            outcome = e.what();
        }
        back = Clock::now();
        returned = true;
    });
    while (!ready && !returned) std::this_thread::sleep_for(std::chrono::microseconds(200));
    asked = Clock::now();
    stop.request_stop();
    worker.join();
    if (outcome != "cancelled") {
        std::fprintf(stderr, "not cancelled: %s\n", outcome.c_str());
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(back - asked).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: cancel create|extract SOURCE DEST RUNS\n");
        return 2;
    }
    const std::string op = argv[1], source = argv[2], dest = argv[3];
    const int runs = std::atoi(argv[4]);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        std::error_code ec;
        if (op == "extract") std::filesystem::remove_all(dest, ec);
        times.push_back(run_once(op, source, dest));
        std::printf("%s run %d: %.1f ms from stop to return\n", op.c_str(), i + 1, times.back());
    }
    std::sort(times.begin(), times.end());
    std::printf("%s: median %.1f ms, max %.1f ms over %d runs\n", op.c_str(),
                times[times.size() / 2], times.back(), runs);
}
