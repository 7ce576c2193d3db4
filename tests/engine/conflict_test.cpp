// What an extraction does where files meet: existing files (replaced,
// skipped, kept beside, or a stop), records that are one file on disk, the
// temporaries a killed run left, the preview that writes nothing, and a
// large file that never stands under its name before it is whole.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <stop_token>
#include <string>
#include <tuple>
#include <vector>

#include "pipeline/pipeline.hpp"
#include "safe_files/extraction_writer.hpp"
#include "support/missing.hpp"
#include "support/temp_dir.hpp"
#include "system/os.hpp"
#include "varn/varn.hpp"

namespace varn::test {
namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

const char* policy_name(OnExisting p) {
    switch (p) {
        case OnExisting::replace:
            return "replace";
        case OnExisting::skip:
            return "skip";
        case OnExisting::keep_both:
            return "keep both";
        case OnExisting::stop:
            return "stop";
    }
    return "";
}

ExtractOptions options_for(OnExisting policy, ExtractTally* tally = nullptr,
                           bool leave_identical = true) {
    ExtractOptions o;
    o.existing = policy;
    o.tally = tally;
    o.leave_identical = leave_identical;
    return o;
}

Records sorted(Records r) {
    std::sort(r.begin(), r.end());
    return r;
}

// Whether the folder `dir` folds letter case, as its file system says: a
// file "x" made there is found as "X". (Not empty: fusefat drops an empty
// file.)
bool folds_case(const fs::path& dir) {
    write_file(dir / "x", "x");
    const bool folds = fs::exists(dir / "X");
    fs::remove(dir / "x");
    return folds;
}

// A hidden temporary name as an extraction run by process `pid` gives one.
std::string temp_of(std::uint64_t pid, const std::string& suffix = "abcdefghij") {
    return ".varn-" + std::to_string(pid) + "-" + suffix + ".tmp";
}

// A process number no system gives (more than 32 bits).
constexpr std::uint64_t never_a_process = 5'000'000'000ull;

#ifndef _WIN32
// A FAT file system, which folds letter case, mounted through FUSE for as
// long as this lives. Not mounted where fusefat cannot (no /dev/fuse, no
// fusefat): why() says so.
class FatMount {
public:
    // Without `use_ino`, fusefat numbers each name it is asked for: two
    // spellings of one file show two numbers. With `hard_remove`, a file
    // removed just after it was closed is gone at once, not hidden under a
    // ".fuse_hidden" name until the close reaches fusefat.
    explicit FatMount(bool use_ino = true) {
        const std::string img = (tmp_.path() / "fat.img").string();
        const std::string at = point().string();
        fs::create_directories(point());
        const std::string cmd = "truncate -s 32M '" + img + "' && mkfs.fat '" + img +
                                "' >/dev/null 2>&1 && fusefat -o rw+,hard_remove" +
                                (use_ino ? ",use_ino '" : " '") + img + "' '" + at +
                                "' >/dev/null 2>&1";
        struct stat outer {};
        struct stat inner {};
        mounted_ = std::system(cmd.c_str()) == 0 && ::stat(tmp_.str().c_str(), &outer) == 0 &&
                   ::stat(at.c_str(), &inner) == 0 && outer.st_dev != inner.st_dev;
        // fusefat numbers every entry of its root 0: the tests work a level
        // below.
        if (mounted_) fs::create_directories(folder());
    }
    ~FatMount() {
        if (!mounted_) return;
        const std::string at = point().string();
        const std::string cmd =
            "fusermount -u '" + at + "' 2>/dev/null || umount -l '" + at + "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "cannot unmount " << at;
    }
    FatMount(const FatMount&) = delete;
    FatMount& operator=(const FatMount&) = delete;

    [[nodiscard]] bool mounted() const { return mounted_; }
    [[nodiscard]] fs::path folder() const { return point() / "sub"; }
    static const char* why() { return "fusefat cannot mount a FAT image here (no /dev/fuse?)"; }

private:
    [[nodiscard]] fs::path point() const { return tmp_.path() / "fat"; }
    TempDir tmp_;
    bool mounted_ = false;
};
#endif

// --- existing files --------------------------------------------------------

// Each policy against each state of a file the archive holds: the file
// there identical to the record, different, or missing. The records before
// a stop stay in place, the ones after it are undone; no temporary stays.
TEST(Conflict, PoliciesForAnExistingFile) {
    enum class There { identical, differs, missing };
    struct Case {
        OnExisting policy;
        There there;
        Records want;  // the destination afterwards
        ExtractTally tally;
        bool stops;
        bool leave_identical = true;  // as ExtractOptions has it unless told
    };
    const Records all = {{"a.txt", "alpha"}, {"x.txt", "new x"}, {"z.txt", "zulu"}};
    const Records kept_old = {{"a.txt", "alpha"}, {"x.txt", "old x, longer"}, {"z.txt", "zulu"}};
    const Records both_new = {
        {"a.txt", "alpha"}, {"x (2).txt", "new x"}, {"x.txt", "new x"}, {"z.txt", "zulu"}};
    const Records both_old = {
        {"a.txt", "alpha"}, {"x (2).txt", "new x"}, {"x.txt", "old x, longer"}, {"z.txt", "zulu"}};
    const std::vector<Case> cases = {
        // A file that holds its record's bytes is left as it is, whatever
        // the policy, unless the options say to treat it as any other.
        {OnExisting::replace, There::identical, all, {3, 2, 1}, false},
        {OnExisting::replace, There::identical, all, {3, 3, 0}, false, false},
        {OnExisting::replace, There::differs, all, {3, 3, 0}, false},
        {OnExisting::replace, There::missing, all, {3, 3, 0}, false},
        {OnExisting::skip, There::identical, all, {3, 2, 1}, false},
        {OnExisting::skip, There::identical, all, {3, 2, 1}, false, false},
        {OnExisting::skip, There::differs, kept_old, {3, 2, 1}, false},
        {OnExisting::skip, There::missing, all, {3, 3, 0}, false},
        {OnExisting::keep_both, There::identical, all, {3, 2, 1}, false},
        {OnExisting::keep_both, There::identical, both_new, {3, 3, 0}, false, false},
        {OnExisting::keep_both, There::differs, both_old, {3, 3, 0}, false},
        {OnExisting::keep_both, There::missing, all, {3, 3, 0}, false},
        {OnExisting::stop, There::identical, all, {3, 2, 1}, false},
        {OnExisting::stop,
         There::identical,
         {{"a.txt", "alpha"}, {"x.txt", "new x"}},
         {3, 1, 0},
         true,
         false},
        {OnExisting::stop,
         There::differs,
         {{"a.txt", "alpha"}, {"x.txt", "old x, longer"}},
         {3, 1, 0},
         true},
        {OnExisting::stop, There::missing, all, {3, 3, 0}, false},
    };
    const char* there_names[] = {"identical", "differs", "missing"};
    TempDir tmp;
    const fs::path archive = tmp.path() / "in.varn";
    write_file(archive, archive_bytes(all));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(policy_name(c.policy)) + ", " +
                     there_names[static_cast<int>(c.there)] +
                     (c.leave_identical ? "" : ", identical files too"));
        const fs::path dest = tmp.path() / ("d" + std::to_string(n++));
        if (c.there == There::identical) write_file(dest / "x.txt", "new x");
        if (c.there == There::differs) write_file(dest / "x.txt", "old x, longer");
        fs::create_directories(dest);
        ExtractTally tally;
        try {
            extract_varn(utf8(archive), utf8(dest),
                         options_for(c.policy, &tally, c.leave_identical));
            EXPECT_FALSE(c.stops) << "no error";
        } catch (const ConflictError& e) {
            EXPECT_TRUE(c.stops) << e.what();
            EXPECT_EQ(std::string(e.what()), (dest / "x.txt").string() + " already exists");
        }
        EXPECT_EQ(tree(dest), c.want);  // every file, hidden temporaries too
        EXPECT_EQ(tally.records, c.tally.records);
        EXPECT_EQ(tally.written, c.tally.written);
        EXPECT_EQ(tally.skipped, c.tally.skipped);
    }
}

// Keeping both counts on past the numbers taken, each before the extension.
TEST(Conflict, KeepBothTakesTheNextFreeNumber) {
    TempDir tmp;
    const fs::path archive = tmp.path() / "in.varn";
    const fs::path dest = tmp.path() / "dest";
    write_file(archive, archive_bytes({{"r.txt", "new"}, {"sub/.profile", "new profile"}}));
    write_file(dest / "r.txt", "one");
    write_file(dest / "r (2).txt", "two");
    write_file(dest / "sub" / ".profile", "old profile");
    extract_varn(utf8(archive), utf8(dest), options_for(OnExisting::keep_both));
    EXPECT_EQ(tree(dest), (Records{{"r (2).txt", "two"},
                                   {"r (3).txt", "new"},
                                   {"r.txt", "one"},
                                   {"sub/.profile", "old profile"},
                                   {"sub/.profile (2)", "new profile"}}));
}

TEST(Conflict, NumberedName) {
    const std::vector<std::tuple<std::string, std::uint64_t, std::string>> cases = {
        {"report.txt", 2, "report (2).txt"}, {".profile", 2, ".profile (2)"},
        {"notes", 3, "notes (3)"},           {"a.tar.gz", 2, "a.tar (2).gz"},
        {"trailing.", 2, "trailing (2)."},   {"x.txt", 10, "x (10).txt"},
    };
    for (const auto& [leaf, n, want] : cases) EXPECT_EQ(numbered_name(leaf, n), want) << leaf;
}

// --- records that are one file -----------------------------------------------

// Pairs of names that a file system may take as one file. Where the
// destination keeps them apart, every record is unpacked; where it folds
// letter case, the later of a pair stops the run naming both (the records
// before it kept, those after it undone), or, keeping both, is written
// beside the earlier under a numbered name. Whether the destination folds
// is asked of it, not of the platform: Windows folds through wine too.
void expect_collisions(const fs::path& parent) {
    struct Case {
        const char* what;
        std::string earlier, later;
        std::string beside;  // where keeping both puts the later one
        bool on_folding;     // applies where the destination folds case
    };
    const std::vector<Case> cases = {
        {"letter case", "A.txt", "a.txt", "a (2).txt", true},
        {"letter case of a folder", "Docs/a", "docs/a", "Docs/a (2)", true},
        // FAT stores neither KELVIN SIGN nor a decomposed name ("Operation
        // not permitted"): these two apply where case is kept only.
        {"K and KELVIN SIGN", "K", "\xe2\x84\xaa", "", false},
        {"NFC and NFD", "caf\xc3\xa9", "cafe\xcc\x81", "", false},
    };
    const bool folds = folds_case(parent);
    TempDir tmp;
    int n = 0;
    for (const Case& c : cases) {
        if (folds && !c.on_folding) continue;
        const Records records = {
            {"0.txt", "zero"}, {c.earlier, "one"}, {c.later, "two"}, {"z.txt", "last"}};
        const fs::path archive = tmp.path() / ("in" + std::to_string(n) + ".varn");
        write_file(archive, archive_bytes(records));
        for (OnExisting policy : {OnExisting::replace, OnExisting::keep_both}) {
            SCOPED_TRACE(std::string(c.what) + ", " + policy_name(policy) +
                         (folds ? ", folding case" : ", keeping case"));
            const fs::path dest = parent / ("d" + std::to_string(n++));
            ExtractTally tally;
            try {
                extract_varn(utf8(archive), utf8(dest), options_for(policy, &tally));
                EXPECT_FALSE(folds && policy == OnExisting::replace) << "no error";
            } catch (const ConflictError& e) {
                EXPECT_TRUE(folds && policy == OnExisting::replace) << e.what();
                EXPECT_EQ(std::string(e.what()),
                          c.earlier + " and " + c.later + " are the same file in " + utf8(dest));
            }
            if (!folds) {
                EXPECT_EQ(tree(dest), sorted(records));
                EXPECT_EQ(tally.written, 4u);
            } else if (policy == OnExisting::replace) {
                EXPECT_EQ(tree(dest), sorted({{"0.txt", "zero"}, {c.earlier, "one"}}));
                EXPECT_EQ(tally.written, 2u);
            } else {
                EXPECT_EQ(tree(dest), sorted({{"0.txt", "zero"},
                                              {c.earlier, "one"},
                                              {c.beside, "two"},
                                              {"z.txt", "last"}}));
                EXPECT_EQ(tally.written, 4u);
            }
        }
    }
}

// Also where the file numbers are not trusted, as on a FUSE or network file
// system: names are then looked up by their folded spelling, and a name the
// file system keeps apart must still be written.
TEST(Collision, WhereTheFileSystemKeepsCaseOrFoldsIt) {
    for (bool trusted : {true, false}) {
        SCOPED_TRACE(trusted ? "file numbers trusted" : "file numbers not trusted");
        os::set_file_numbers_trusted(trusted);
        TempDir tmp;
        expect_collisions(tmp.path());
    }
    os::set_file_numbers_trusted(true);
}

// A name the archive holds again, many records later, is the same name:
// the later record replaces the earlier one, whether found by the file's
// number or by its name (the names of the records placed by then have
// left memory for the scratch file).
TEST(Collision, ANameMetAgainLaterIsReplaced) {
    // Long names, so that a few thousand fill the memory kept for them.
    const std::string stem(200, 'n');
    Records records;
    for (int i = 0; i < 6'000; ++i) records.emplace_back("d/" + stem + std::to_string(i), "x");
    records.emplace_back("d/" + stem + "0", "again");
    TempDir tmp;
    const fs::path archive = tmp.path() / "in.varn";
    write_file(archive, archive_bytes(records));
    for (bool trusted : {true, false}) {
        SCOPED_TRACE(trusted ? "file numbers trusted" : "file numbers not trusted");
        os::set_file_numbers_trusted(trusted);
        const fs::path dest = tmp.path() / (trusted ? "a" : "b");
        ExtractTally tally;
        extract_varn(utf8(archive), utf8(dest), options_for(OnExisting::stop, &tally));
        EXPECT_EQ(read_file(dest / "d" / (stem + "0")), "again");
        EXPECT_EQ(names_in(dest / "d").size(), 6'000u);
    }
    os::set_file_numbers_trusted(true);
}

#ifndef _WIN32
// With and without the file numbers that the names' identity would rest on.
TEST(Collision, OnAFatFileSystem) {
    for (bool use_ino : {true, false}) {
        SCOPED_TRACE(use_ino ? "use_ino" : "no use_ino");
        FatMount fat(use_ino);
        if (!fat.mounted()) VARN_SKIP_MISSING() << FatMount::why();
        ASSERT_TRUE(folds_case(fat.folder()));
        expect_collisions(fat.folder());
    }
}
#endif

// --- what a killed extraction left -------------------------------------------

// A hidden temporary of a process that no longer runs is removed from each
// folder an extraction writes into that was there before; one of this
// process or of another that runs stays, as does any other name.
TEST(Leftovers, TemporariesOfDeadProcessesAreRemoved) {
    const std::uint64_t self = os::process_id();
    std::uint64_t dead = never_a_process;
    std::uint64_t alive = self;
#ifndef _WIN32
    // A child that has ended and been waited for.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    dead = static_cast<std::uint64_t>(child);
    alive = static_cast<std::uint64_t>(::getppid());
#endif
    struct Case {
        std::string folder, name;
        bool stays;
    };
    const std::vector<Case> cases = {
        {"", temp_of(dead), false},
        {"sub", temp_of(dead, "0123456789"), false},
        {"", temp_of(never_a_process), false},
        {"", temp_of(self), true},
        {"sub", temp_of(alive), true},
        {"", ".varn-x.tmp", true},
        {"", temp_of(dead, "abcdefghi"), true},   // one letter short
        {"", temp_of(dead, "ABCDEFGHI_"), true},  // capitals and a sign
        {"sub", temp_of(dead).substr(1), true},   // not hidden
        {"sub", ".varn--abcdefghij.tmp", true},   // no number
    };
    TempDir tmp;
    const fs::path archive = tmp.path() / "in.varn";
    const fs::path dest = tmp.path() / "dest";
    write_file(archive, archive_bytes({{"a.txt", "a"}, {"sub/b.txt", "b"}}));
    std::vector<std::string> want_top = {"a.txt", "sub"}, want_sub = {"b.txt"};
    for (const Case& c : cases) {
        write_file(dest / c.folder / c.name, "left");
        if (c.stays) (c.folder.empty() ? want_top : want_sub).push_back(c.name);
    }
    extract_varn(utf8(archive), utf8(dest));
    std::sort(want_top.begin(), want_top.end());
    std::sort(want_sub.begin(), want_sub.end());
    EXPECT_EQ(names_in(dest), want_top);
    EXPECT_EQ(names_in(dest / "sub"), want_sub);
}

// --- the preview ---------------------------------------------------------------

struct Found {
    std::uint64_t record;
    std::string entry;
    bool identical;
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Found& f) {
    return os << f.record << " " << f.entry << (f.identical ? " identical" : " differs");
}

// Every path beneath `root` with the bytes of each file, hidden ones too.
Records snapshot(const fs::path& root) {
    Records out;
    if (!fs::exists(root)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        out.emplace_back(relative_name(e.path(), root),
                         e.is_regular_file() ? read_file(e.path()) : std::string("/"));
    return sorted(out);
}

// The preview names each record whose file exists, in archive order, with
// whether its bytes are the record's; the destination stays as it was,
// a temporary there too.
TEST(Preview, NamesExistingFilesAndWritesNothing) {
    std::string big(ExtractionWriter::block_size * 2 + 100, 'b');
    for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>(i >> 12);
    std::string big_tail = big;
    big_tail.back() = 'X';  // differs in its last block only
    const Records records = {{"same.txt", "same"},      {"diff.txt", "new!"},  {"size.txt", "new"},
                             {"sub/big.bin", big},      {"sub/tail.bin", big}, {"new.txt", "n"},
                             {"folder", "a file here"}, {"gone/deep.txt", "d"}};
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> fill;
        std::vector<Found> want;
        std::uint64_t differ;
    };
    const std::vector<Case> cases = {
        {"missing destination", [](const fs::path&) {}, {}, 0},
        {"empty destination", [](const fs::path& d) { fs::create_directories(d); }, {}, 0},
        {"full destination",
         [&](const fs::path& d) {
             write_file(d / "same.txt", "same");
             write_file(d / "diff.txt", "old!");
             write_file(d / "size.txt", "older");
             write_file(d / "sub" / "big.bin", big);
             write_file(d / "sub" / "tail.bin", big_tail);
             fs::create_directories(d / "folder");
             write_file(d / temp_of(never_a_process), "left");
         },
         {{0, "same.txt", true},
          {1, "diff.txt", false},
          {2, "size.txt", false},
          {3, "sub/big.bin", true},
          {4, "sub/tail.bin", false}},
         // A folder where a file goes is no file to replace: it is in the
         // way, reported apart (see InTheWay).
         3},
    };
    TempDir tmp;
    const fs::path archive = tmp.path() / "in.varn";
    write_file(archive, archive_bytes(records));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dest = tmp.path() / ("d" + std::to_string(n++));
        c.fill(dest);
        const bool existed = fs::exists(dest);
        const Records before = snapshot(dest);
        std::vector<Found> found;
        PreviewOptions options;
        options.each = [&](const ExistingFile& f) {
            if (f.in_the_way == InTheWay::nothing)
                found.push_back({f.record, f.entry, f.identical});
        };
        const PreviewSummary sum = extract_preview(utf8(archive), utf8(dest), options);
        EXPECT_EQ(found, c.want);
        EXPECT_EQ(sum.blocked, c.want.empty() ? 0u : 1u);
        EXPECT_EQ(sum.records, records.size());
        EXPECT_EQ(sum.existing, c.want.size());
        EXPECT_EQ(sum.differ, c.differ);
        EXPECT_EQ(snapshot(dest), before);
        EXPECT_EQ(fs::exists(dest), existed);
    }
}

// The preview names the records that would be one file with an earlier one,
// as the extraction would stop at them: one name twice under either rule,
// and under the Windows rule the names its file system takes for one,
// whether the destination exists or not. Names it keeps apart are no
// conflict.
TEST(Preview, ForeseesRecordsThatWouldBeOneFile) {
    struct Same {
        std::uint64_t earlier;
        std::string earlier_entry;
        std::uint64_t record;
        std::string entry;
        bool operator==(const Same&) const = default;
    };
    const Records records = {
        {"Report.txt", "1"},    {"report.txt", "2"},
        {"\xc3\x9f.txt", "3"},  {"\xe1\xba\x9e.txt", "4"},
        {"docs/x", "5"},        {"Docs/X", "6"},
        {"a.txt", "7"},         {"a.txt", "8"},
        {"\xc4\xb0", "9"},      {"i\xcc\x87", "10"},
        {"\xcf\x82", "11"},     {"\xcf\x83", "12"},
        {"\xd0\x96.txt", "13"}, {"\xd0\xb6.txt", "14"},
    };
    TempDir tmp;
    const fs::path archive = tmp.path() / "in.varn";
    write_file(archive, archive_bytes(records));
    const std::vector<Same> windows = {{0, "Report.txt", 1, "report.txt"},
                                       {4, "docs/x", 5, "Docs/X"},
                                       {6, "a.txt", 7, "a.txt"},
                                       {12, "\xd0\x96.txt", 13, "\xd0\xb6.txt"}};
    const std::vector<Same> posix = {{6, "a.txt", 7, "a.txt"}};
    write_file(tmp.path() / "probe" / "x", "x");
    const bool dest_folds = fs::exists(tmp.path() / "probe" / "X");
    for (const bool dest_exists : {false, true}) {
        for (PathRule rule : {PathRule::posix, PathRule::windows}) {
            SCOPED_TRACE(std::string(rule == PathRule::windows ? "windows" : "posix") +
                         (dest_exists ? ", into a folder" : ", no folder yet"));
            const fs::path dest = tmp.path() / "dest";
            if (dest_exists) fs::create_directories(dest);
            std::vector<Same> found;
            PreviewOptions options;
            options.same = [&](const SameFile& f) {
                found.push_back({f.earlier, f.earlier_entry, f.record, f.entry});
            };
            options.rule = rule;
            const PreviewSummary sum = extract_preview(utf8(archive), utf8(dest), options);
            // A destination that folds names by itself (Windows, wine) is
            // like the Windows rule.
            const bool folds = rule == PathRule::windows || (dest_exists && dest_folds);
            EXPECT_EQ(found, folds ? windows : posix);
            EXPECT_EQ(sum.same_file, found.size());
            EXPECT_EQ(sum.records, records.size());
            EXPECT_EQ(sum.existing, 0u);
            EXPECT_EQ(fs::exists(dest), dest_exists);
        }
    }
}

// Something in a record's way: a folder where its file goes, or a file
// where a folder of its name goes. Each policy, and the preview, against
// each: replace and stop end at it (the records before it kept), skip
// passes its records over and names them, keep both numbers the file or
// the folder, and the preview reports it and writes nothing.
TEST(InTheWay, EachPolicyAndThePreview) {
    struct Blocker {
        const char* what;
        Records archive;
        std::function<void(const fs::path&)> fill;
        Records before;  // the destination as filled
        Records kept_both;
        std::vector<std::string> blocked;
        InTheWay kind;
        std::string stop_error, replace_error;
    };
    const std::vector<Blocker> blockers = {
        {"a folder where a file goes",
         {{"a.txt", "a"}, {"docs", "file docs"}, {"z.txt", "z"}},
         [](const fs::path& d) { write_file(d / "docs" / "old.txt", "old"); },
         {{"docs/old.txt", "old"}},
         {{"a.txt", "a"}, {"docs (2)", "file docs"}, {"docs/old.txt", "old"}, {"z.txt", "z"}},
         {"docs"},
         InTheWay::folder,
         "docs already exists",
         "Cannot write {dest}/docs: Is a directory"},
        {"a file where a folder goes",
         {{"a.txt", "a"}, {"docs/x.txt", "x"}, {"docs/y.txt", "y"}, {"z.txt", "z"}},
         [](const fs::path& d) { write_file(d / "docs", "old"); },
         {{"docs", "old"}},
         {{"a.txt", "a"},
          {"docs", "old"},
          {"docs (2)/x.txt", "x"},
          {"docs (2)/y.txt", "y"},
          {"z.txt", "z"}},
         {"docs/x.txt", "docs/y.txt"},
         InTheWay::file,
         "docs already exists",
         "Cannot create folder {dest}/docs: Not a directory"},
    };
    TempDir tmp;
    int n = 0;
    for (const Blocker& b : blockers) {
        const fs::path archive = tmp.path() / ("in" + std::to_string(n) + ".varn");
        write_file(archive, archive_bytes(b.archive));
        auto fresh = [&] {
            const fs::path dest = tmp.path() / ("d" + std::to_string(n++));
            b.fill(dest);
            return dest;
        };
        Records with_a = b.before;
        with_a.emplace_back("a.txt", "a");
        {
            SCOPED_TRACE(std::string(b.what) + ", the preview");
            const fs::path dest = fresh();
            std::vector<ExistingFile> seen;
            PreviewOptions options;
            options.each = [&](const ExistingFile& f) { seen.push_back(f); };
            const PreviewSummary sum = extract_preview(utf8(archive), utf8(dest), options);
            EXPECT_EQ(sum.blocked, b.blocked.size());
            EXPECT_EQ(sum.existing, 0u);
            ASSERT_EQ(seen.size(), b.blocked.size());
            for (std::size_t i = 0; i < seen.size(); ++i) {
                EXPECT_EQ(seen[i].entry, b.blocked[i]);
                EXPECT_EQ(seen[i].in_the_way, b.kind);
                EXPECT_EQ(seen[i].blocker, "docs");
            }
            EXPECT_EQ(tree(dest), sorted(b.before));
        }
        for (OnExisting policy :
             {OnExisting::replace, OnExisting::skip, OnExisting::keep_both, OnExisting::stop}) {
            SCOPED_TRACE(std::string(b.what) + ", " + policy_name(policy));
            const fs::path dest = fresh();
            ExtractTally tally;
            std::string error;
            try {
                extract_varn(utf8(archive), utf8(dest), options_for(policy, &tally));
            } catch (const std::exception& e) {
                error = e.what();
            }
            switch (policy) {
                case OnExisting::replace:
                    // The failure names what is in the way (the system's
                    // words for why differ under wine).
                    EXPECT_EQ(
                        error.rfind(b.replace_error.substr(0, b.replace_error.find(' ', 7)), 0), 0u)
                        << error;
                    EXPECT_NE(error.find(utf8(dest / "docs")), std::string::npos) << error;
                    EXPECT_EQ(tree(dest), sorted(with_a));
                    break;
                case OnExisting::stop:
                    EXPECT_EQ(error, utf8(dest / "") + b.stop_error);
                    EXPECT_EQ(tree(dest), sorted(with_a));
                    break;
                case OnExisting::skip: {
                    EXPECT_EQ(error, "");
                    Records want = with_a;
                    want.emplace_back("z.txt", "z");
                    EXPECT_EQ(tree(dest), sorted(want));
                    EXPECT_EQ(tally.blocked, b.blocked.size());
                    EXPECT_EQ(tally.skipped, b.blocked.size());
                    EXPECT_EQ(tally.blocked_names, b.blocked);
                    break;
                }
                case OnExisting::keep_both:
                    EXPECT_EQ(error, "");
                    EXPECT_EQ(tree(dest), sorted(b.kept_both));
                    EXPECT_EQ(tally.written, b.archive.size());
                    break;
            }
        }
    }
}

// A folder that folds names on Linux (the case-folding attribute, a FAT or
// SMB mount): the preview under the POSIX rule foresees what the extraction
// meets there, names that the destination takes for one and two names that
// reach one existing file. The kernel here may offer no case-folding folder:
// the system layer's seam says that every folder folds, and a hard link
// stands for two names the file system takes for one. The same archive into
// a FAT file system, where this machine can mount one, is foreseen alike.
TEST(Preview, ForeseesRecordsThatWouldBeOneFileWhereTheDestinationFolds) {
    struct FoldingNames {
        FoldingNames() { os::set_folding_names(true); }
        ~FoldingNames() { os::set_folding_names(false); }
        FoldingNames(const FoldingNames&) = delete;
        FoldingNames& operator=(const FoldingNames&) = delete;
    };
    struct Same {
        std::uint64_t earlier, record;
        bool operator==(const Same&) const = default;
    };
    const auto preview = [](const fs::path& archive, const fs::path& dest) {
        std::vector<Same> found;
        PreviewOptions options;
        options.same = [&](const SameFile& f) { found.push_back({f.earlier, f.record}); };
        options.rule = PathRule::posix;
        extract_preview(utf8(archive), utf8(dest), options);
        return found;
    };
    TempDir tmp;
    const fs::path archive = tmp.path() / "in.varn";
    write_file(archive, archive_bytes({{"Report.txt", "1"},
                                       {"report.txt", "2"},
                                       {"docs/x", "3"},
                                       {"Docs/X", "4"},
                                       {"a.txt", "5"},
                                       {"b.txt", "6"}}));
    const std::vector<Same> by_name = {{0, 1}, {2, 3}};
    fs::create_directories(tmp.path() / "dest");
#ifdef _WIN32
    EXPECT_EQ(preview(archive, tmp.path() / "dest"), by_name);  // Windows folds (wine too)
#else
    EXPECT_EQ(preview(archive, tmp.path() / "dest"), std::vector<Same>{});
#endif
    {
        FoldingNames fold;
        EXPECT_EQ(preview(archive, tmp.path() / "dest"), by_name);
        // "a.txt" and "b.txt" are one existing file there.
        write_file(tmp.path() / "dest" / "a.txt", "x");
        fs::create_hard_link(tmp.path() / "dest" / "a.txt", tmp.path() / "dest" / "b.txt");
        EXPECT_EQ(preview(archive, tmp.path() / "dest"),
                  (std::vector<Same>{{0, 1}, {2, 3}, {4, 5}}));
    }
#ifndef _WIN32
    FatMount fat;
    if (!fat.mounted()) VARN_SKIP_MISSING() << FatMount::why();
    EXPECT_EQ(preview(archive, fat.folder()), by_name);
#endif
}

// A link where the archive needs a folder ends the preview, as it would the
// extraction, and nothing beyond it is looked at or written.
TEST(Preview, LinkWhereAFolderIsNeededIsRefused) {
    if (!can_make_symlinks()) VARN_SKIP_MISSING() << "this system makes no symbolic links";
    TempDir tmp;
    const fs::path archive = tmp.path() / "in.varn";
    const fs::path dest = tmp.path() / "dest";
    write_file(archive, archive_bytes({{"a.txt", "a"}, {"sub/b.txt", "b"}}));
    write_file(tmp.path() / "elsewhere" / "b.txt", "outside");
    fs::create_directories(dest);
    fs::create_directory_symlink(tmp.path() / "elsewhere", dest / "sub");
    const Records before = snapshot(tmp.path());
    try {
        extract_preview(utf8(archive), utf8(dest));
        FAIL() << "no error";
    } catch (const InvalidValueError& e) {
        EXPECT_NE(std::string(e.what()).find("is a link"), std::string::npos) << e.what();
    }
    EXPECT_EQ(snapshot(tmp.path()), before);
}

// --- a large file is never under its name half written -------------------------

// The engine on the caller's thread, so that each run makes the same calls,
// and the system's unnamed files as the test wants them, however it ends.
struct SerialUnnamed {
    explicit SerialUnnamed(bool unnamed) {
        pipeline::set_serial(true);
        os::set_unnamed_files(unnamed);
    }
    ~SerialUnnamed() {
        os::set_unnamed_files(true);
        pipeline::set_serial(false);
    }
    SerialUnnamed(const SerialUnnamed&) = delete;
    SerialUnnamed& operator=(const SerialUnnamed&) = delete;
};

// Where the folder's handle gives no rename (wine past the host's path limit
// answers EBADF), a file is replaced by copying: the old file's bytes are
// copied aside first, so that when the copy of the new ones fails they are
// put back. Whatever fails, the name holds the old file or the new, and no
// temporary is left.
TEST(ReplaceWithoutRename, OldFileStaysUntilTheNewIsWhole) {
    TempDir tmp;
    const fs::path archive = tmp.path() / "in.varn";
    write_file(archive, archive_bytes({{"a.txt", "new bytes"}}));
    // wine, where this happens, has no unnamed files: the temporaries have
    // names.
    // The write after the failed rename that fails: none, the copy of the old
    // bytes aside, the copy of the new.
    for (int failing : {0, 1, 2}) {
        SCOPED_TRACE("write " + std::to_string(failing));
        const fs::path dest = tmp.path() / ("d" + std::to_string(failing));
        write_file(dest / "a.txt", "old bytes");
        SerialUnnamed serial(false);
        InjectorGuard guard;
        bool renamed = false;
        int writes = 0;
        os::set_fault_injector([&](os::Call call) -> os::Fault {
            if (call == os::Call::rename) {
                renamed = true;
                return {EBADF};
            }
            if (call == os::Call::write && renamed && ++writes == failing) return {ENOSPC};
            return {};
        });
        try {
            extract_varn(utf8(archive), utf8(dest));
            EXPECT_EQ(failing, 0);
        } catch (const std::system_error& e) {
            EXPECT_NE(failing, 0) << e.what();
        }
        os::set_fault_injector({});
        EXPECT_TRUE(renamed);
        EXPECT_EQ(snapshot(dest), (Records{{"a.txt", failing == 0 ? "new bytes" : "old bytes"}}));
    }
}

// A record that finds the disk full while others are written beside it is
// tried once more alone (later records may have taken the space it needed):
// when it then fits, the run ends whole, with every record in place once.
TEST(FullDisk, MetOnceIsTriedAgainAlone) {
    Records records;
    for (int i = 0; i < 300; ++i)
        records.emplace_back("f" + std::to_string(i % 7) + "/r" + std::to_string(i),
                             std::to_string(i));
    TempDir tmp;
    const fs::path archive = tmp.path() / "in.varn";
    write_file(archive, archive_bytes(records));
    const fs::path dest = tmp.path() / "dest";
    InjectorGuard guard;
    std::atomic<int> writes{0};
    std::atomic<bool> fired{false};
    os::set_fault_injector([&](os::Call call) -> os::Fault {
        if (call == os::Call::write && ++writes == 150) {
            fired = true;
            return {ENOSPC};
        }
        return {};
    });
    ExtractTally tally;
    extract_varn(utf8(archive), utf8(dest), options_for(OnExisting::stop, &tally));
    os::set_fault_injector({});
    EXPECT_TRUE(fired);
    EXPECT_EQ(tree(dest), sorted(records));
    EXPECT_EQ(tally.written, records.size());
}

// At every write, as a kill there would find it, the large file's name
// holds nothing or the old file whole; a failed write or a cancel inside it
// leaves it so, and no temporary behind. With and without unnamed files
// (FAT and the like get a hidden temporary name).
TEST(KillMidFile, LargeFileIsNeverUnderItsNameUnfinished) {
    enum class End { completes, write_fails, cancelled };
    const char* end_names[] = {"completes", "a write fails", "cancelled"};
    std::string big(ExtractionWriter::block_size * 3 + 7, 'L');
    for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>(i >> 12);
    const Records records = {{"a.txt", "alpha"}, {"big.bin", big}, {"z.txt", "zulu"}};
    const std::string old = "old big file";
    TempDir tmp;
    const fs::path archive = tmp.path() / "in.varn";
    write_file(archive, archive_bytes(records));
    int n = 0;
    for (bool unnamed : {true, false}) {
        for (bool over_old : {false, true}) {
            for (End end : {End::completes, End::write_fails, End::cancelled}) {
                SCOPED_TRACE(std::string(end_names[static_cast<int>(end)]) +
                             (over_old ? ", over an old file" : ", new") +
                             (unnamed ? "" : ", no unnamed files"));
                const fs::path dest = tmp.path() / ("d" + std::to_string(n++));
                const fs::path target = dest / "big.bin";
                fs::create_directories(dest);
                if (over_old) write_file(target, old);
                SerialUnnamed serial(unnamed);
                InjectorGuard guard;
                std::atomic<int> writes{0}, unfinished{0};
                os::set_fault_injector([&](os::Call call) -> os::Fault {
                    if (call != os::Call::write) return {};
                    std::error_code ec;
                    if (fs::exists(target, ec)) {
                        const std::string there = read_file(target);
                        if (there != old && there != big) ++unfinished;
                    }
                    // The writes are: a.txt, then big.bin's blocks.
                    if (++writes == 3 && end == End::write_fails) return {EIO};
                    return {};
                });
                std::stop_source stop;
                ByteProgressCallback bytes = [&](const ByteProgress& b) {
                    if (end == End::cancelled && b.file_size == big.size() && b.file_done > 0 &&
                        b.file_done < b.file_size)
                        stop.request_stop();
                };
                try {
                    ExtractOptions options;
                    options.bytes = bytes;
                    options.stop = stop.get_token();
                    extract_varn(utf8(archive), utf8(dest), options);
                    EXPECT_EQ(end, End::completes);
                } catch (const CancelledError&) {
                    EXPECT_EQ(end, End::cancelled);
                } catch (const std::system_error& e) {
                    EXPECT_EQ(end, End::write_fails) << e.what();
                    EXPECT_NE(std::string(e.what()).find("big.bin"), std::string::npos) << e.what();
                }
                os::set_fault_injector({});
                EXPECT_GE(writes.load(), end == End::cancelled ? 2 : 3);
                EXPECT_EQ(unfinished.load(), 0);
                Records want = {{"a.txt", "alpha"}};
                if (end == End::completes) want = records;
                if (end != End::completes && over_old) want.push_back({"big.bin", old});
                EXPECT_EQ(tree(dest), sorted(want));  // hidden temporaries too
            }
        }
    }
}

}  // namespace
}  // namespace varn::test
