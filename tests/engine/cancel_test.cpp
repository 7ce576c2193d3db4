// Cancelling a creation or an extraction at each kind of point: the old
// archive or the old files stay as they were, the records complete before
// the cancel stay, and no temporary file is left; with and without the
// system's unnamed files.
#include <gtest/gtest.h>

#include <algorithm>
#include <stop_token>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "system/os.hpp"
#include "varn/varn.hpp"

namespace varn::test {
namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

enum class Point { before_first, in_small, in_large, final_flush };
enum class Job { create_over_archive, create_new, extract_over_files };

const char* point_name(Point p) {
    switch (p) {
        case Point::before_first:
            return "before the first file";
        case Point::in_small:
            return "in a small file";
        case Point::in_large:
            return "inside a large file";
        case Point::final_flush:
            return "during the final flush";
    }
    return "";
}

const char* job_name(Job j) {
    switch (j) {
        case Job::create_over_archive:
            return "create over an archive";
        case Job::create_new:
            return "create with no archive";
        case Job::extract_over_files:
            return "extract over files";
    }
    return "";
}

// Sorted as the archive stores them: a small file, a large one (several
// blocks), more small ones, the last small.
Records source_records() {
    std::string big(3 << 20, 'L');
    for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>(i / 4096);
    return {{"a.txt", "alpha"},   {"b.txt", "bravo"},  {"big.bin", big},
            {"c/d.txt", "delta"}, {"c/e.txt", "echo"}, {"z.txt", "zulu"}};
}

// Stops `source` at `point` through the reports of a conversion.
struct Trigger {
    Point point;
    std::stop_source& source;
    std::string current;  // the file being converted
    std::uint64_t files = 0;

    ProgressCallback progress() {
        return [this](std::uint64_t done, std::uint64_t total, const std::string& name) {
            current = name;
            files = total;
            if (point == Point::in_small && name == "b.txt") source.request_stop();
            (void)done;
        };
    }
    ByteProgressCallback bytes() {
        return [this](const ByteProgress& b) {
            if (point == Point::in_large && current == "big.bin" && b.file_done > 0 &&
                b.file_done < b.file_size)
                source.request_stop();
            if (point == Point::final_flush && current == "z.txt" && b.file_done == b.file_size)
                source.request_stop();
        };
    }
};

// Whether `name` is a hidden temporary file of the engine's.
bool is_temp(const std::string& name) {
    return name.size() > 4 && name[0] == '.' && name.substr(name.size() - 4) == ".tmp";
}

void expect_no_temp(const fs::path& root) {
    for (const auto& e : fs::recursive_directory_iterator(root))
        EXPECT_FALSE(is_temp(e.path().filename().string())) << e.path();
}

void run_table(bool unnamed) {
    os::set_unnamed_files(unnamed);
    const Records records = source_records();
    for (Job job : {Job::create_over_archive, Job::create_new, Job::extract_over_files}) {
        for (Point point :
             {Point::before_first, Point::in_small, Point::in_large, Point::final_flush}) {
            SCOPED_TRACE(std::string(job_name(job)) + ", " + point_name(point) +
                         (unnamed ? "" : ", no unnamed files"));
            TempDir tmp;
            std::stop_source stop;
            Trigger trigger{point, stop, {}};
            if (point == Point::before_first) stop.request_stop();
            bool cancelled = false;
            if (job != Job::extract_over_files) {
                for (const auto& [name, data] : records)
                    write_file(tmp.path() / "src" / name, data);
                const fs::path dest = tmp.path() / "out" / "a.varn";
                fs::create_directories(dest.parent_path());
                if (job == Job::create_over_archive) write_file(dest, "old archive");
                try {
                    create_varn((tmp.path() / "src").string(), dest.string(),
                                {trigger.progress(), trigger.bytes(), {}, stop.get_token()});
                } catch (const CancelledError& e) {
                    cancelled = true;
                    EXPECT_EQ(std::string(e.what()), "Cancelled");
                }
                if (job == Job::create_over_archive) {
                    EXPECT_EQ(read_file(dest), "old archive");
                    EXPECT_EQ(names_in(dest.parent_path()), std::vector<std::string>{"a.varn"});
                } else {
                    EXPECT_TRUE(names_in(dest.parent_path()).empty());
                }
            } else {
                const fs::path archive = tmp.path() / "in.varn";
                write_file(archive, archive_bytes(records));
                const fs::path dest = tmp.path() / "dest";
                for (const auto& [name, data] : records) write_file(dest / name, "old " + name);
                try {
                    ExtractOptions options;
                    options.progress = trigger.progress();
                    options.bytes = trigger.bytes();
                    options.stop = stop.get_token();
                    extract_varn(archive.string(), dest.string(), options);
                } catch (const CancelledError& e) {
                    cancelled = true;
                    EXPECT_EQ(std::string(e.what()), "Cancelled");
                }
                // The records complete come first, then the old files; the
                // one in progress is never half written.
                std::size_t complete = 0;
                while (complete < records.size() &&
                       read_file(dest / records[complete].first) == records[complete].second)
                    ++complete;
                for (std::size_t i = complete; i < records.size(); ++i)
                    EXPECT_EQ(read_file(dest / records[i].first), "old " + records[i].first)
                        << records[i].first;
                EXPECT_EQ(tree(dest).size(), records.size());
                // Where the cancel lands decides how many are complete.
                const std::size_t want[] = {0, 2, 2, 0};  // b.txt was under way; big.bin undone
                if (point != Point::final_flush) {
                    EXPECT_EQ(complete, want[static_cast<int>(point)]);
                }
                expect_no_temp(dest);
            }
            EXPECT_TRUE(cancelled);
            expect_no_temp(tmp.path());
        }
    }
    os::set_unnamed_files(true);
}

TEST(Cancel, LeavesOldFilesAndNoTemporaryFile) {
    run_table(true);
}

TEST(Cancel, LeavesOldFilesAndNoTemporaryFileWithoutUnnamedFiles) {
    run_table(false);
}

// A run killed while its archive had a temporary name (always, without
// unnamed files; with them, between naming the archive and its rename over
// the old one) leaves that name behind: the next packing into the archive
// removes it, and nothing of a run still going or of another archive.
TEST(Cancel, NextRunRemovesTheTemporariesOfKilledRuns) {
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed files" : "no unnamed files");
        os::set_unnamed_files(unnamed);
        TempDir tmp;
        write_file(tmp.path() / "src" / "a.txt", "a");
        const fs::path out = tmp.path() / "out";
        write_file(out / "a.varn", "old archive");
        const std::string dead = ".a.varn.4000000000-abcdefghij.tmp";  // no such process
        const std::string running =
            ".a.varn." + std::to_string(os::process_id()) + "-abcdefghij.tmp";
        const std::string other = ".b.varn.4000000000-abcdefghij.tmp";
        for (const std::string& name : {dead, running, other}) write_file(out / name, "left");
        create_varn((tmp.path() / "src").string(), (out / "a.varn").string());
        std::vector<std::string> left = names_in(out);
        std::sort(left.begin(), left.end());
        std::vector<std::string> want = {running, other, "a.varn"};
        std::sort(want.begin(), want.end());
        EXPECT_EQ(left, want);
    }
    os::set_unnamed_files(true);
}

}  // namespace
}  // namespace varn::test
