// One record read by its place, a selection of records unpacked, and an
// archive compared with a folder: what the archive window and varn's cat,
// extract NAME… and compare stand on.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "support/missing.hpp"
#include "support/temp_dir.hpp"
#include "varn/archive_index.hpp"
#include "varn/compare.hpp"
#include "varn/varn.hpp"

namespace varn::test {
namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

// The table comes from index_varn in pieces, joined here in the order they arrive. A cut archive
// still gives the records read before the cut; `outcome` tells how the reading ended, and null
// drops it.
ArchiveIndex read_index(const fs::path& path, IndexOutcome* outcome = nullptr) {
    ArchiveIndex all;
    IndexOutcome o =
        index_varn(utf8(path), [&](std::unique_ptr<ArchiveIndex> b) { all.append(*b); });
    if (outcome != nullptr) *outcome = o;
    return all;
}

std::string record_bytes(const fs::path& archive, const ArchiveIndex& index, std::size_t i) {
    std::string out;
    read_record(utf8(archive), index, i,
                [&](const char* data, std::size_t n) { out.append(data, n); });
    return out;
}

// More than one mark's worth of records, so that places past the first
// mark are worked out from it.
Records many_records() {
    // Names run from f1000 to f1149, all of one width, so their order as text is their order as
    // numbers. Sizes go round from 0 to 6 bytes, so a place off by one gives other data: record
    // 127 is "x", record 128 "yy".
    Records r;
    for (int i = 0; i < 150; ++i)
        r.emplace_back(
            "f" + std::to_string(1000 + i),
            std::string(static_cast<std::size_t>(i % 7), static_cast<char>('a' + i % 26)));
    return r;
}

TEST(ReadRecord, ReadsEachRecordByItsPlace) {
    const std::string big(3 << 20, 'B');  // several blocks
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t index;
        std::string want;
    };
    const Records three = {{"a.txt", "alpha"}, {"empty", ""}, {"z/last.bin", big}};
    const std::string whole = archive_bytes(three);
    const Records many = many_records();
    // Place 128 holds "yy" (128 % 7 is 2, 128 % 26 is 24) and stands at a mark itself; place 149,
    // "tt", is 21 records beyond it. The cut of 10 bytes falls inside the 3 MiB of the last
    // record, so record 1 before it must still be found.
    const std::vector<Case> cases = {
        {"the first", whole, 0, "alpha"},
        {"an empty record", whole, 1, ""},
        {"the last, of several blocks", whole, 2, big},
        {"past the first mark", archive_bytes(many), 149, many[149].second},
        {"at a mark", archive_bytes(many), 128, many[128].second},
        // Cut in the last record's data: the first two are whole.
        {"a damaged archive's last whole record", whole.substr(0, whole.size() - 10), 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        write_file(tmp.path() / "a.varn", c.bytes);
        const ArchiveIndex index = read_index(tmp.path() / "a.varn");
        ASSERT_LT(c.index, index.size());
        EXPECT_EQ(record_bytes(tmp.path() / "a.varn", index, c.index), c.want);
    }
}

// Offsets and lengths must be kept in 64 bits all the way: 5 GiB cut to 32 bits would be 1 GiB,
// and the second record would be looked for inside the first.
TEST(ReadRecord, ReachesRecordsPastFourGiB) {
    // A record of 5 GiB left sparse, then a small one after it.
    TempDir tmp;
    const fs::path path = tmp.path() / "big.varn";
    const std::uint64_t huge = 5ull << 30;
    // The first record is packed empty, so its eight length bytes stand right before the second
    // record's head and the two parts can be pulled apart below.
    std::string head = archive_bytes({{"huge", ""}, {"tail.txt", "tail"}});
    {
        // The same two records with the first's length set to 5 GiB and
        // its data left as a hole.
        std::ofstream out(path, std::ios::binary);
        const std::string first = head.substr(0, 8 + 4 + 4);  // header, length, "huge"
        out.write(first.data(), static_cast<std::streamsize>(first.size()));
        // The length goes out low byte first: 5 GiB is 0x140000000, written as 00 00 00 40 01 00
        // 00 00.
        for (int b = 0; b < 8; ++b) out.put(static_cast<char>(huge >> (8 * b)));
        // Seeking past the end and writing there leaves the range between unwritten; it reads back
        // as zeros.
        out.seekp(static_cast<std::streamoff>(first.size() + 8 + huge));
        const std::string rest = head.substr(first.size() + 8);
        out.write(rest.data(), static_cast<std::streamsize>(rest.size()));
        if (!out) VARN_SKIP_MISSING() << "no room for a sparse 5 GiB file here";
    }
    const ArchiveIndex index = read_index(path);
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index.head_offset(1), 8 + 4 + 4 + 8 + huge);
    EXPECT_EQ(record_bytes(path, index, 1), "tail");
}

// The table is read from one archive and used on another written over it. Reading by place must
// hold what stands at the offset against the table's name and size, or other bytes would pass for
// the record.
TEST(ReadRecord, AnArchiveChangedSinceItsTableWasReadIsRefused) {
    struct Case {
        const char* what;
        Records after;
    };
    // The first case keeps both sizes, so the name alone gives it away; the second keeps the name,
    // so the size must. In the third no record stands where record 1 was. In the last, offset 30
    // (8 + 4 + 5 + 8 + 5) now falls inside the first record's data, which runs from 25 to 39.
    const std::vector<Case> cases = {
        {"another name", {{"a.txt", "alpha"}, {"c.txt", "bravo"}}},
        {"another size", {{"a.txt", "alpha"}, {"b.txt", "bravo!"}}},
        {"fewer records", {{"a.txt", "alpha"}}},
        {"shifted", {{"a.txt", "alpha and more"}, {"b.txt", "bravo"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        const fs::path path = tmp.path() / "a.varn";
        write_file(path, archive_bytes({{"a.txt", "alpha"}, {"b.txt", "bravo"}}));
        const ArchiveIndex index = read_index(path);
        write_file(path, archive_bytes(c.after));
        EXPECT_THROW(record_bytes(path, index, 1), InvalidValueError);
    }
}

// The stop is asked for from inside the first call with data, so the record must be passed on in
// pieces, with the token looked at between them.
TEST(ReadRecord, StopsWhenAsked) {
    TempDir tmp;
    write_file(tmp.path() / "a.varn", archive_bytes({{"big", std::string(3 << 20, 'x')}}));
    const ArchiveIndex index = read_index(tmp.path() / "a.varn");
    std::stop_source stop;
    std::size_t got = 0;
    EXPECT_THROW(read_record(
                     utf8(tmp.path() / "a.varn"), index, 0,
                     [&](const char*, std::size_t n) {
                         got += n;
                         stop.request_stop();
                     },
                     stop.get_token()),
                 CancelledError);
    EXPECT_LT(got, 3u << 20);
}

// The cases below name these records by place, 0 to 4, so the order matters. "docs.txt" shares its
// beginning with the folder "docs" without being beneath it, and stands first because "." is a
// lower byte than "/".
const Records TREE = {{"a.txt", "a"},
                      {"docs.txt", "not docs"},
                      {"docs/one.txt", "1"},
                      {"docs/sub/two.txt", "2"},
                      {"z.txt", "z"}};

TEST(SelectEntries, NamesPickRecordsAndFoldersPickWhatIsBeneath) {
    ArchiveIndex index;
    for (const auto& [name, data] : TREE) index.add(name, data.size());
    struct Case {
        std::vector<std::string> names;
        std::vector<std::uint32_t> records;
        std::vector<std::string> unmatched;
        // Under the Windows rule, where it picks otherwise: "\\" separates
        // and letter case is as the file system there takes it.
        std::optional<std::vector<std::uint32_t>> windows;
    };
    // Picks come out in the archive's order, whatever order the names were given in, and a record
    // reached by two names ("docs" and "docs/one.txt") comes once. "doc" is unmatched, as a
    // folder's name must match whole. No names pick nothing, not everything.
    const std::vector<Case> cases = {
        {{"a.txt"}, {0}, {}, {}},
        {{"docs"}, {2, 3}, {}, {}},
        {{"docs/"}, {2, 3}, {}, {}},
        {{"docs/sub", "z.txt", "a.txt"}, {0, 3, 4}, {}, {}},
        {{"docs", "docs/one.txt"}, {2, 3}, {}, {}},
        {{"doc", "nope", "z.txt"}, {4}, {"doc", "nope"}, {}},
        {{}, {}, {}, {}},
        {{"docs\\sub\\two.txt"}, {}, {"docs\\sub\\two.txt"}, {{3}}},
        {{"DOCS\\"}, {}, {"DOCS\\"}, {{2, 3}}},
        {{"Z.TXT", "docs/SUB"}, {}, {"Z.TXT", "docs/SUB"}, {{3, 4}}},
    };
    for (const Case& c : cases) {
        for (PathRule rule : {PathRule::posix, PathRule::windows}) {
            SCOPED_TRACE(testing::PrintToString(c.names) +
                         (rule == PathRule::windows ? ", windows" : ", posix"));
            // A case without `windows` expects the same under both rules. Where it is set, each
            // name finds something under the Windows rule, so nothing may be left unmatched.
            const bool other = rule == PathRule::windows && c.windows.has_value();
            std::vector<std::string> unmatched;
            const Selection s = select_entries(index, c.names, &unmatched, rule);
            EXPECT_EQ(s.records, other ? *c.windows : c.records);
            EXPECT_EQ(unmatched, other ? std::vector<std::string>{} : c.unmatched);
            EXPECT_EQ(s.index, &index);
        }
    }
}

TEST(ExtractSelection, UnpacksOnlyThePickedRecordsWithTheirFolders) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> records;
        Records want;
    };
    const std::vector<Case> cases = {
        {"one file", {2}, {{"docs/one.txt", "1"}}},
        {"a folder", {2, 3}, {{"docs/one.txt", "1"}, {"docs/sub/two.txt", "2"}}},
        {"both", {1, 3}, {{"docs.txt", "not docs"}, {"docs/sub/two.txt", "2"}}},
        {"the last", {4}, {{"z.txt", "z"}}},
        {"nothing", {}, {}},
    };
    // With the table, unpacking can seek to each picked record; with null it has to read past the
    // others. Files, tally and reports must come out the same both ways.
    for (const bool seek : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (seek ? ", seeking" : ", reading past"));
            TempDir tmp;
            write_file(tmp.path() / "a.varn", archive_bytes(TREE));
            const ArchiveIndex index = read_index(tmp.path() / "a.varn");
            Selection selection{c.records, seek ? &index : nullptr};
            ExtractOptions options;
            options.selection = &selection;
            ExtractTally tally;
            options.tally = &tally;
            std::vector<std::string> reported;
            // Reports count the picked records, not the archive's. For {2, 3} they are "0/2
            // docs/one.txt", "1/2 docs/sub/two.txt" and "2/2 Complete".
            options.progress = [&](std::uint64_t done, std::uint64_t total,
                                   const std::string& name) {
                reported.push_back(std::to_string(done) + "/" + std::to_string(total) + " " + name);
            };
            extract_varn(utf8(tmp.path() / "a.varn"), utf8(tmp.path() / "out"), options);
            EXPECT_EQ(tree(tmp.path() / "out"), c.want);
            EXPECT_EQ(tally.records, c.records.size());
            EXPECT_EQ(tally.written, c.records.size());
            // One report comes for each record and one at the end, so an empty selection still
            // gives "0/0 Complete". The assertion also guards the reads of `reported` below.
            ASSERT_EQ(reported.size(), c.records.size() + 1);
            const std::string n = std::to_string(c.records.size());
            EXPECT_EQ(reported.back(), n + "/" + n + " Complete");
            for (std::size_t k = 0; k < c.records.size(); ++k)
                EXPECT_EQ(reported[k],
                          std::to_string(k) + "/" + n + " " + TREE[c.records[k]].first);
        }
    }
}

// "a.txt" is there but not picked, so it may not be counted. Of the two picked, "docs/sub/two.txt"
// is not there and "z.txt" holds "other" in place of "z": one existing, one differing.
TEST(ExtractSelection, PreviewLooksAtThePickedRecordsOnly) {
    TempDir tmp;
    write_file(tmp.path() / "a.varn", archive_bytes(TREE));
    write_file(tmp.path() / "out" / "a.txt", "a");
    write_file(tmp.path() / "out" / "z.txt", "other");
    const ArchiveIndex index = read_index(tmp.path() / "a.varn");
    const Selection selection{{3, 4}, &index};
    std::vector<std::uint64_t> seen;
    PreviewOptions options;
    options.each = [&](const ExistingFile& f) { seen.push_back(f.record); };
    options.selection = &selection;
    const PreviewSummary sum =
        extract_preview(utf8(tmp.path() / "a.varn"), utf8(tmp.path() / "out"), options);
    EXPECT_EQ(sum.records, 2u);
    EXPECT_EQ(sum.existing, 1u);
    EXPECT_EQ(sum.differ, 1u);
    // `record` is the place in the archive, 4, not the place in the selection, which would be 1.
    EXPECT_EQ(seen, std::vector<std::uint64_t>{4});
}

TEST(ExtractSelection, ABadSelectionOrAChangedArchiveIsRefused) {
    TempDir tmp;
    write_file(tmp.path() / "a.varn", archive_bytes(TREE));
    const ArchiveIndex index = read_index(tmp.path() / "a.varn");
    struct Case {
        const char* what;
        std::vector<std::uint32_t> records;
        Records archive;  // what the archive holds at extraction
    };
    // Records must be in rising order, each once, and below the table's count of 5. The changed
    // archive has five records too, so counting them would not tell it apart; what stands at the
    // picked place must be checked.
    const std::vector<Case> cases = {
        {"out of order", {3, 2}, TREE},
        {"twice", {2, 2}, TREE},
        {"past the last", {5}, TREE},
        {"changed", {3}, {{"a.txt", "a"}, {"b", "b"}, {"c", "c"}, {"d", "d"}, {"e", "e"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(tmp.path() / "a.varn", archive_bytes(c.archive));
        const Selection selection{c.records, &index};
        ExtractOptions options;
        options.selection = &selection;
        EXPECT_THROW(extract_varn(utf8(tmp.path() / "a.varn"), utf8(tmp.path() / "out"), options),
                     InvalidValueError);
        EXPECT_TRUE(tree(tmp.path() / "out").empty());
    }
}

using Found = std::vector<std::pair<Comparison, std::string>>;

// Each case starts from a folder that matches the archive, then changes it. Differences must come
// with the archive's records first, in their order, then what only the folder has.
TEST(Compare, EachRecordAgainstTheFolderThenTheFolderAgainstTheArchive) {
    const Records records = {
        {"a.txt", "alpha"}, {"b.txt", std::string(3 << 20, 'b')}, {"sub/c.txt", "charlie"}};
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
        Found differences;  // everything but "same"
    };
    const std::vector<Case> cases = {
        {"the same", [](const fs::path&) {}, {}},
        {"one byte changed deep in a large file",
         [](const fs::path& d) {
             std::string b(3 << 20, 'b');
             // The size stays the same, so only reading the data past 2 MiB can find this.
             b[(2 << 20) + 5] = 'X';
             write_file(d / "b.txt", b);
         },
         {{Comparison::differs, "b.txt"}}},
        {"a shorter file",
         [](const fs::path& d) { write_file(d / "a.txt", "alph"); },
         {{Comparison::differs, "a.txt"}}},
        {"missing",
         [](const fs::path& d) { fs::remove(d / "sub" / "c.txt"); },
         {{Comparison::missing, "sub/c.txt"}}},
        {"a missing folder",
         [](const fs::path& d) { fs::remove_all(d / "sub"); },
         {{Comparison::missing, "sub/c.txt"}}},
        {"extra files, deep too",
         [](const fs::path& d) {
             write_file(d / "new.txt", "n");
             write_file(d / "sub" / "deeper" / "x.txt", "x");
             // A folder without files is no difference: no entry is expected for it.
             fs::create_directories(d / "empty");
         },
         {{Comparison::only_in_folder, "new.txt"},
          {Comparison::only_in_folder, "sub/deeper/x.txt"}}},
        {"a folder in place of a file",
         [](const fs::path& d) {
             fs::remove(d / "a.txt");
             write_file(d / "a.txt" / "inside", "i");
         },
         {{Comparison::differs, "a.txt"}, {Comparison::only_in_folder, "a.txt/inside"}}},
        {"a file in place of a folder",
         [](const fs::path& d) {
             fs::remove_all(d / "sub");
             // With a file named "sub", nothing can stand at "sub/c.txt"; that must count as
             // missing, not as a failure.
             write_file(d / "sub", "s");
         },
         {{Comparison::missing, "sub/c.txt"}, {Comparison::only_in_folder, "sub"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        write_file(tmp.path() / "a.varn", archive_bytes(records));
        const fs::path folder = tmp.path() / "folder";
        for (const auto& [name, data] : records) write_file(folder / u8(name), data);
        c.change(folder);
        Found found;
        std::uint64_t last_done = 0;
        CompareOptions options;
        options.each = [&](const CompareEntry& e) {
            if (e.kind != Comparison::same) found.emplace_back(e.kind, e.entry);
        };
        options.bytes = [&](const ByteProgress& b) { last_done = b.done; };
        const CompareSummary sum = compare_varn(utf8(tmp.path() / "a.varn"), utf8(folder), options);
        EXPECT_EQ(found, c.differences);
        EXPECT_EQ(sum.identical(), c.differences.empty());
        // Each record falls into exactly one of the three counts; files that only the folder has
        // are in none of them.
        EXPECT_EQ(sum.same + sum.differ + sum.missing, records.size());
        // 3145728 + 5 for "alpha" + 7 for "charlie" is 3145740, reached even when a file is
        // missing or its size alone settles the matter.
        EXPECT_EQ(last_done, (3u << 20) + 5 + 7);  // every record's bytes, compared or not
    }
}

#ifdef _WIN32
// Where letter case tells no names apart, a file whose name differs from
// its record's only in case is that record's file, and no extra one.
TEST(Compare, LetterCaseAsTheFolderSeesIt) {
    TempDir tmp;
    write_file(tmp.path() / "a.varn", archive_bytes({{"Docs/Read.TXT", "r"}}));
    write_file(tmp.path() / "f" / "docs" / "read.txt", "r");
    Found found;
    CompareOptions options;
    // Entries of the kind "same" are kept here too, so the single expected entry shows both that
    // the file was matched and that it did not come again as an extra. It bears the archive's
    // spelling.
    options.each = [&](const CompareEntry& e) { found.emplace_back(e.kind, e.entry); };
    const CompareSummary sum =
        compare_varn(utf8(tmp.path() / "a.varn"), utf8(tmp.path() / "f"), options);
    EXPECT_EQ(found, (Found{{Comparison::same, "Docs/Read.TXT"}}));
    EXPECT_TRUE(sum.identical());
}
#endif

TEST(Compare, AFolderThatIsNotThereOrAStopEndsIt) {
    TempDir tmp;
    write_file(tmp.path() / "a.varn", archive_bytes({{"a.txt", std::string(3 << 20, 'a')}}));
    // A folder that is not there is an error, not a folder in which every record is missing.
    EXPECT_THROW(compare_varn(utf8(tmp.path() / "a.varn"), utf8(tmp.path() / "none")),
                 std::system_error);
    // The file equals its record, so nothing but the stop can end the comparison before the last
    // byte.
    write_file(tmp.path() / "f" / "a.txt", std::string(3 << 20, 'a'));
    std::stop_source stop;
    CompareOptions options;
    options.bytes = [&](const ByteProgress&) { stop.request_stop(); };
    options.stop = stop.get_token();
    EXPECT_THROW(compare_varn(utf8(tmp.path() / "a.varn"), utf8(tmp.path() / "f"), options),
                 CancelledError);
}

}  // namespace
}  // namespace varn::test
