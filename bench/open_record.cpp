// What opening one file of an archive costs the archive window: reading the
// archive's table once, then unpacking one record alone into a folder of
// its own (the window's Open), seeking straight to it. Prints each time.
//   open_record ARCHIVE DEST [RECORD]   (the last record by default)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "varn/archive_index.hpp"
#include "varn/varn.hpp"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: open_record ARCHIVE DEST [RECORD]\n", stderr);
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    const auto start = Clock::now();
    varn::ArchiveIndex index;
    const varn::IndexOutcome read = varn::index_varn(
        argv[1], [&](std::unique_ptr<varn::ArchiveIndex> b) { index.append(std::move(*b)); });
    if (!read.complete() || index.empty()) {
        std::fprintf(stderr, "open_record: %s\n", read.error.c_str());
        return 1;
    }
    const auto indexed = Clock::now();
    const std::size_t record = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : index.size() - 1;
    varn::Selection one{{static_cast<std::uint32_t>(record)}, &index};
    varn::ExtractOptions options;
    options.selection = &one;
    varn::extract_varn(argv[1], argv[2], options);
    const auto opened = Clock::now();
    std::printf("table of %zu records read: %.1f ms\n", index.size(), ms(indexed - start));
    std::printf("record %zu (%llu bytes) unpacked alone: %.1f ms\n", record,
                static_cast<unsigned long long>(index.data_size(record)), ms(opened - indexed));
    return 0;
}
