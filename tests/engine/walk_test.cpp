// The walk of a source folder: the scan reports it gives while it runs, a
// stop asked for while it runs, and the list of files it fills, which
// spills sorted runs to temporary files past its memory budget.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "operations/create.hpp"
#include "operations/walk.hpp"
#include "safe_files/entry_list.hpp"
#include "support/temp_dir.hpp"
#include "system/os.hpp"
#include "varn/names.hpp"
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

// Reports come on the caller's thread while the walk runs, never decrease,
// all come before the first file is packed, and the last one counts every
// file and byte. The walk reports here at every look at the clock, so that
// reports before the last are certain however fast the machine.
TEST_F(WalkReports, ScanReportsComeOnTheCallersThreadBeforePacking) {
    const int folders = 24, per_folder = 30;
    const std::uint64_t bytes = make_tree(folders, per_folder);
    const auto caller = std::this_thread::get_id();
    struct EveryLook {
        std::chrono::milliseconds before = set_scan_report_interval(std::chrono::milliseconds(0));
        ~EveryLook() { set_scan_report_interval(before); }
    } every_look;
    std::vector<ScanReport> reports;
    bool other_thread = false;
    bool packing = false, scan_after_packing = false;
    CreateOptions options;
    options.progress = [&](std::uint64_t, std::uint64_t, const std::string&) { packing = true; };
    options.scan = [&](const ScanReport& r) {
        other_thread = other_thread || std::this_thread::get_id() != caller;
        scan_after_packing = scan_after_packing || packing;
        reports.push_back(r);
    };
    create_varn(src().string(), out().string(), options);
    EXPECT_FALSE(other_thread);
    EXPECT_FALSE(scan_after_packing);
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.back().files, static_cast<std::uint64_t>(folders * per_folder));
    EXPECT_EQ(reports.back().bytes, bytes);
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_GE(reports[i].files, reports[i - 1].files);
        EXPECT_GE(reports[i].bytes, reports[i - 1].bytes);
    }
}

// A single file and an unlistable folder give the one last report too.
TEST_F(WalkReports, SingleFileGivesOneReport) {
    write_file(src() / "one.txt", "12345");
    std::vector<ScanReport> reports;
    CreateOptions options;
    options.scan = [&](const ScanReport& r) { reports.push_back(r); };
    create_varn((src() / "one.txt").string(), out().string(), options);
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
    CreateOptions options;
    options.progress = [&](std::uint64_t, std::uint64_t, const std::string&) { packed = true; };
    options.stop = stop.get_token();
    EXPECT_THROW(create_varn(src().string(), out().string(), options), CancelledError);
    EXPECT_FALSE(packed);
    EXPECT_LT(listed.load(), 41);  // the walk ended before every folder was listed
    EXPECT_FALSE(fs::exists(out().parent_path()));
}

// Names that test the order: components compared one by one, letter case,
// names beyond ASCII, a long name; two parts filled, as by the walk.
std::vector<Entry> awkward_entries(std::size_t n) {
    const char* const parts[] = {"sub",       "sub.txt",  "Sub", "a",     "A",
                                 "\xc3\xa9",  "\xc3\x89", "z",   "b.bin", "\xce\xa3x",
                                 "\xcf\x83x", "10",       "9",   "-"};
    std::mt19937 rng(7);
    std::vector<Entry> out;
    for (std::size_t i = 0; i < n; ++i) {
        std::string name;
        const std::size_t depth = 1 + rng() % 3;
        for (std::size_t d = 0; d < depth; ++d) {
            if (d > 0) name += '/';
            name += parts[rng() % std::size(parts)];
        }
        name += std::to_string(i);  // unique, so that the order is one
        out.push_back({name, rng() % 5000});
    }
    out.push_back({std::string(3000, 'x') + "/long", 1});
    return out;
}

TEST(EntryListOrder, SameOrderAsSortEntriesWhateverTheBudget) {
    const std::vector<Entry> entries = awkward_entries(2000);
    for (PathRule rule : {PathRule::posix, PathRule::windows}) {
        std::vector<Entry> expected = entries;
        sort_entries(
            expected, [](const Entry& e) -> const std::string& { return e.name; }, rule);
        std::uint64_t bytes = 0, archive = 8;
        for (const Entry& e : entries) {
            bytes += e.size;
            archive += 12 + e.name.size() + e.size;
        }
        // Everything in memory; a run every few hundred names; a run of
        // (nearly) every name, and the long name alone over the budget.
        for (std::size_t budget : {std::size_t{64} << 20, std::size_t{40000}, std::size_t{64}}) {
            SCOPED_TRACE((rule == PathRule::posix ? "posix, " : "windows, ") +
                         std::to_string(budget));
            EntryList list(2, budget, rule);
            for (std::size_t i = 0; i < entries.size(); ++i)
                list.part(i % 2).add(entries[i].name, entries[i].size);
            EXPECT_EQ(list.runs() > 0, budget < (std::size_t{1} << 20));
            EXPECT_EQ(list.count(), entries.size());
            EXPECT_EQ(list.bytes(), bytes);
            EXPECT_EQ(list.archive_size(), archive);
            list.finish();
            std::vector<std::string> names;
            Entry e;
            std::size_t i = 0;
            while (list.next(e)) {
                ASSERT_LT(i, expected.size());
                EXPECT_EQ(e.name, expected[i].name);
                EXPECT_EQ(e.size, expected[i].size) << e.name;
                ++i;
            }
            EXPECT_EQ(i, expected.size());
            EXPECT_FALSE(list.next(e));
        }
    }
}

// Two threads adding side by side, each to its part, with a budget that
// spills nearly every name: each merges the runs it finds many of without
// holding the other up, and the order read back is the same.
TEST(EntryListOrder, PartsAddedSideBySideKeepTheOrder) {
    const std::vector<Entry> entries = awkward_entries(3000);
    std::vector<std::string> expected;
    for (const Entry& e : entries) expected.push_back(e.name);
    sort_entries(
        expected, [](const std::string& n) -> const std::string& { return n; }, PathRule::posix);
    EntryList list(2, 64, PathRule::posix);
    const auto add_every_other = [&](std::size_t part) {
        for (std::size_t i = part; i < entries.size(); i += 2)
            list.part(part).add(entries[i].name, entries[i].size);
    };
    std::thread other(add_every_other, 1);
    add_every_other(0);
    other.join();
    EXPECT_GT(list.runs(), 0u);
    list.finish();
    std::vector<std::string> names;
    for (Entry e; list.next(e);) names.push_back(e.name);
    EXPECT_EQ(names, expected);
}

// Under the Windows rule two names the file system there takes for one file
// (its upper-case table, a UTF-16 unit at a time) are refused, both named,
// wherever they were added and whether the list spilled; names it keeps
// apart are packed, however the Unicode case mappings relate them. Under
// the POSIX rule they are all two files.
TEST(EntryListOrder, NamesWindowsTakesForOneAreRefusedUnderTheWindowsRule) {
    struct Case {
        std::vector<std::string> names;
        bool one_name;  // under the Windows rule
    };
    const Case cases[] = {
        {{"A.txt", "a.txt"}, true},
        {{"Docs/a", "b", "docs/a"}, true},
        {{"x/Report.TXT", "x/report.txt", "y"}, true},
        {{"\xc4\xb0.txt", "i\xcc\x87.txt"}, false},     // İ, i + combining dot: fold alike
        {{"\xc3\x9f.txt", "\xe1\xba\x9e.txt"}, false},  // ß, capital ẞ
        {{"K.txt", "\xe2\x84\xaa.txt"}, false},         // K, Kelvin sign: fold alike
        {{"k.txt", "\xe2\x84\xaa.txt"}, false},
        {{"\xcf\x82.txt", "\xcf\x83.txt"}, false},          // final ς, σ
        {{"\xc4\xb1", "i", "I"}, true},                     // ı stays; i and I are one
        {{"\xc3\x84rger", "\xc3\xa4rger"}, true},           // Ä, ä
        {{"\xd0\x96", "\xd0\xb6"}, true},                   // Cyrillic Ж, ж
        {{"\xf0\x90\x90\x80", "\xf0\x90\x90\xa8"}, false},  // Deseret: past the table
        // A capital sigma that the fold makes final sorts apart from the
        // small sigma the file system takes it for, other names between.
        {{"\xce\x91\xce\xa3", "\xce\x91\xcf\x82x", "\xce\xb1\xcf\x83"}, true},  // ΑΣ, Αςx, ασ
        {{"d/\xce\xb1\xcf\x83/f", "d/\xce\xb1\xcf\x82/g", "D/\xce\x91\xce\xa3/f"}, true},
        {{"\xce\x91\xce\xa3", "\xce\xb1\xcf\x82"}, false},  // ΑΣ, ας: ς stays ς
    };
    for (const Case& c : cases) {
        const std::vector<std::string>& names = c.names;
        for (std::size_t budget : {std::size_t{64} << 20, std::size_t{64}}) {
            SCOPED_TRACE(names.front() + ", " + names[1] + ", budget " + std::to_string(budget));
            for (PathRule rule : {PathRule::posix, PathRule::windows}) {
                EntryList list(2, budget, rule);
                std::size_t read = 0;
                Entry e;
                try {
                    for (std::size_t i = 0; i < names.size(); ++i)
                        list.part(i % 2).add(names[i], 1);
                    list.finish();
                    while (list.next(e)) ++read;
                    EXPECT_FALSE(rule == PathRule::windows && c.one_name);
                    EXPECT_EQ(read, names.size());
                } catch (const InvalidValueError& err) {
                    EXPECT_TRUE(rule == PathRule::windows && c.one_name) << err.what();
                    const std::string what = err.what();
                    std::size_t named = 0;
                    for (const std::string& n : names)
                        named += what.find('"' + n + '"') != std::string::npos;
                    EXPECT_EQ(named, 2u) << what;
                }
            }
        }
    }
}

// A tree packed with a budget so small that the names spill, on two
// threads, gives the very archive packed in memory.
TEST_F(WalkReports, SpilledListGivesTheSameArchive) {
    make_tree(30, 20);
    write_file(src() / "sub.txt", "s");
    write_file(src() / "sub" / "b.bin", "b");
    write_file(src() / "d1.txt", "d");
    create_varn(src().string(), out().string());
    const std::string in_memory = read_file(out());
    for (std::size_t budget : {std::size_t{1}, std::size_t{2000}}) {
        SCOPED_TRACE(budget);
        fs::remove(out());
        create_varn_within(src().string(), out().string(), {}, {}, {}, {}, budget);
        EXPECT_EQ(read_file(out()), in_memory);
    }
}

// A run that cannot be written fails the packing before the archive is
// begun, naming the temporary list.
TEST_F(WalkReports, RunThatCannotBeWrittenFails) {
    make_tree(10, 10);
    InjectorGuard guard;
    os::set_fault_injector(
        [](os::Call c) { return c == os::Call::write ? os::Fault{ENOSPC} : os::Fault{}; });
    try {
        create_varn_within(src().string(), out().string(), {}, {}, {}, {}, 100);
        FAIL() << "no error";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::no_space_on_device);
        EXPECT_NE(std::string(e.what()).find("Cannot write the temporary list of files in "),
                  std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(fs::exists(out().parent_path()));
}

#ifndef _WIN32
// A TMPDIR that cannot take the list gives way to the system's folder.
TEST_F(WalkReports, UnusableTmpdirFallsBackToTheSystemsFolder) {
    make_tree(10, 10);
    const char* had = std::getenv("TMPDIR");
    const std::string saved = had != nullptr ? had : "";
    ::setenv("TMPDIR", (tmp.path() / "no-such-folder").c_str(), 1);
    try {
        create_varn_within(src().string(), out().string(), {}, {}, {}, {}, 100);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    if (had != nullptr)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_TRUE(fs::exists(out()));
}
#endif

}  // namespace
}  // namespace varn::test
