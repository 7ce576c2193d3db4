/*
 * Checks the in-memory table of an archive's records, the reader that fills it from a file, and
 * the quick test of a file's first bytes. Files are made from byte strings in a fresh temporary
 * folder, so each kind of damage sits at a known offset. The reader passes batches to a callback
 * and returns an outcome with the declared count, the records read and an error text. Most reader
 * tests join the batches into one index through a shared helper; those about batch size and
 * stopping pass their own callback.
 */
#include <gtest/gtest.h>

#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.hpp"
#include "varn/archive_index.hpp"
#include "varn/varn.hpp"

namespace varn::test {
namespace {

using Entries = std::vector<std::pair<std::string, std::uint64_t>>;

// Copies each name into its own string, so the result can be compared with a plain list and
// doesn't depend on the index staying alive.
Entries entries_of(const ArchiveIndex& index) {
    Entries out;
    for (std::size_t i = 0; i < index.size(); ++i)
        out.emplace_back(std::string(index.name(i)), index.data_size(i));
    return out;
}

// Reads the whole table of `path` into one index.
std::pair<ArchiveIndex, IndexOutcome> read_index(const fs::path& path) {
    ArchiveIndex all;
    // The callback owns each batch, and `*b` is an lvalue, so this takes the copying form of
    // append; the batch is freed when the callback returns. What was handed over before an error
    // therefore stays in `all`.
    IndexOutcome outcome =
        index_varn(utf8(path), [&](std::unique_ptr<ArchiveIndex> b) { all.append(*b); });
    return {std::move(all), outcome};
}

TEST(ArchiveIndex, KeepsNamesAndSizesInOrderAcrossAppends) {
    ArchiveIndex a, b;
    a.add("first", 3);
    // An empty name with no data still takes a place of its own.
    a.add("", 0);
    b.add("\xc3\xa9t\xc3\xa9/x", 1ull << 40);
    b.add("last", 7);
    a.append(b);
    a.append(ArchiveIndex{});
    EXPECT_EQ(entries_of(a),
              (Entries{{"first", 3}, {"", 0}, {"\xc3\xa9t\xc3\xa9/x", 1ull << 40}, {"last", 7}}));
    // 3 + 0 + 2^40 + 7: the sum has to be kept in more than 32 bits.
    EXPECT_EQ(a.total_bytes(), (1ull << 40) + 10);
}

// Built at once, or from batches appended by copy or by taking them over,
// an index holds the same entries at the same places: across blocks of
// names (long names force new ones), long data lengths, and marks.
TEST(ArchiveIndex, BatchesCopiedOrTakenOverGiveTheSameIndex) {
    std::vector<std::pair<std::string, std::uint64_t>> all;
    for (int i = 0; i < 700; ++i) {
        std::string name = "dir" + std::to_string(i % 7) + "/f" + std::to_string(i);
        if (i % 97 == 0) name += std::string(70000, 'x');  // longer than the first blocks
        // Every 50th size is 5 * 2^30 or more, past 32 bits, and lies among small ones. Entry 0
        // has both a long name and a long size.
        all.emplace_back(name, i % 50 == 0 ? (5ull << 30) + i : static_cast<std::uint64_t>(i));
    }
    ArchiveIndex whole;
    for (const auto& [name, size] : all) whole.add(name, size);
    for (const bool take_over : {false, true}) {
        SCOPED_TRACE(take_over ? "taken over" : "copied");
        ArchiveIndex built;
        for (std::size_t from = 0; from < all.size();) {
            // Batch sizes vary with the position: 1, 2, 4 and so on up to 128, then 125, 119, 107,
            // 83, and the 11 that are left. The leading 1 keeps a batch from being empty, which
            // would make this loop endless.
            const std::size_t n = std::min<std::size_t>(all.size() - from, 1 + from % 131);
            ArchiveIndex batch;
            for (std::size_t i = from; i < from + n; ++i) batch.add(all[i].first, all[i].second);
            if (take_over) {
                built.append(std::move(batch));
                // Reading `batch` after the move is deliberate: append must leave the index it
                // took over empty.
                EXPECT_TRUE(batch.empty());
            } else {
                built.append(batch);
            }
            from += n;
        }
        // Stops the test on a mismatch, since the loop below uses the positions of `whole` to read
        // `built`.
        ASSERT_EQ(built.size(), whole.size());
        EXPECT_EQ(built.total_bytes(), whole.total_bytes());
        for (std::size_t i = 0; i < whole.size(); ++i) {
            ASSERT_EQ(built.name(i), whole.name(i)) << i;
            ASSERT_EQ(built.data_size(i), whole.data_size(i)) << i;
            ASSERT_EQ(built.head_offset(i), whole.head_offset(i)) << i;
        }
    }
}

// The worked layout: a.txt (abc) and sub/b.bin (empty), 49 bytes; records
// end at offsets 28 and 49.
const std::vector<std::pair<std::string, std::string>> TWO = {{"a.txt", "abc"}, {"sub/b.bin", ""}};

TEST(IndexVarn, ReadsWholeRecordsAndNamesTheDamage) {
    const std::string whole = archive_bytes(TWO);
    // The cuts below are literal offsets into these bytes. The head takes 8 (magic 4, count 4); a
    // record takes 4 for the name length, the name, 8 for the data length, and the data. So a.txt
    // ends at 8 + 4 + 5 + 8 + 3 = 28, and sub/b.bin at 28 + 4 + 9 + 8 = 49. A change to TWO moves
    // every cut.
    ASSERT_EQ(whole.size(), 49u);
    struct Case {
        const char* what;
        std::string bytes;
        // The count the head claims, which can exceed the records found; 0 when the head itself
        // can't be read.
        std::uint32_t declared;
        // The records that are whole before the damage; the damaged one is left out even if its
        // name was readable.
        Entries entries;
        std::string error;  // a part of the message; empty when whole
    };
    const Entries both{{"a.txt", 3}, {"sub/b.bin", 0}};
    const Entries first{{"a.txt", 3}};
    const std::vector<Case> cases = {
        {"whole", whole, 2, both, ""},
        {"bytes after the last record", whole + "trailing", 2, both, ""},
        {"no records", archive_bytes({}), 0, {}, ""},
        {"last data length cut", whole.substr(0, 48), 2, first,
         "the data length of record 2 of 2 is cut short"},
        {"last name cut", whole.substr(0, 40), 2, first, "the name of record 2 of 2 is cut short"},
        {"last name length cut", whole.substr(0, 30), 2, first,
         "the name length of record 2 of 2 is cut short"},
        {"ends between records", whole.substr(0, 28), 2, first,
         "the name length of record 2 of 2 is cut short"},
        {"first data cut", whole.substr(0, 27), 2, {}, "2 of 3 bytes are there"},
        {"first data length cut",
         whole.substr(0, 20),
         2,
         {},
         "the data length of record 1 of 2 is cut short"},
        {"count cut", whole.substr(0, 6), 0, {}, "the file count is cut short"},
        {"magic cut", whole.substr(0, 3), 0, {}, "Not a valid VARN file (bad magic bytes)."},
        {"wrong magic",
         "VARX" + whole.substr(4),
         0,
         {},
         "Not a valid VARN file (bad magic bytes)."},
        {"count larger than the records", archive_bytes(TWO, 1000000), 1000000, both,
         "the name length of record 3 of 1000000 is cut short"},
        {"name not UTF-8",
         archive_bytes({{"ok", "1"}, {"bad\xff", "2"}, {"never", ""}}),
         3,
         {{"ok", 1}},
         "Entry name of record 2 is not valid UTF-8"},
        {"name longer than any path",
         archive_bytes({{"ok", ""}}, 2) + std::string("\xff\xff\xff\x7f", 4),
         2,
         {{"ok", 0}},
         "more than any path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        write_file(tmp.path() / "a.varn", c.bytes);
        const auto [index, outcome] = read_index(tmp.path() / "a.varn");
        EXPECT_EQ(entries_of(index), c.entries);
        EXPECT_EQ(outcome.declared, c.declared);
        EXPECT_EQ(outcome.records, c.entries.size());
        EXPECT_EQ(outcome.bytes, index.total_bytes());
        EXPECT_EQ(outcome.complete(), c.error.empty());
        // An empty part is found at position 0 of any text, so for whole archives the check of
        // complete() above is the one that decides.
        EXPECT_NE(outcome.error.find(c.error), std::string::npos) << outcome.error;
    }
}

TEST(IndexVarn, FilesThatCannotBeReadEndInTheirError) {
    TempDir tmp;
    // A folder with an archive's name exists but has no bytes to read as a file; like the missing
    // file, it must give an outcome with an error instead of an exception.
    fs::create_directories(tmp.path() / "folder.varn");
    for (const char* name : {"missing.varn", "folder.varn"}) {
        SCOPED_TRACE(name);
        const auto [index, outcome] = read_index(tmp.path() / name);
        EXPECT_TRUE(index.empty());
        EXPECT_FALSE(outcome.complete());
        EXPECT_NE(outcome.error.find(utf8(tmp.path() / name)), std::string::npos) << outcome.error;
    }
}

TEST(IndexVarn, HandsOverTheFirstRecordsAtOnceAndTheRestInBatches) {
    TempDir tmp;
    std::vector<std::pair<std::string, std::string>> records;
    for (int i = 0; i < 1000; ++i)
        records.emplace_back("f" + std::to_string(i), std::string(i % 7, 'x'));
    write_file(tmp.path() / "a.varn", archive_bytes(records));
    std::vector<std::size_t> sizes;
    ArchiveIndex all;
    // The first batch is due at 10 records and later ones by time. With an hour between them none
    // falls due during the run, so the other 990 come together at the end. The empty stop token
    // can never ask for a stop.
    const IndexOutcome outcome = index_varn(
        utf8(tmp.path() / "a.varn"),
        [&](std::unique_ptr<ArchiveIndex> b) {
            sizes.push_back(b->size());
            all.append(*b);
        },
        {}, 10, std::chrono::hours(1));
    EXPECT_TRUE(outcome.complete());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{10, 990}));
    ASSERT_EQ(all.size(), 1000u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all.name(i), records[i].first);
        EXPECT_EQ(all.data_size(i), records[i].second.size());
    }
}

TEST(IndexVarn, StopsBetweenRecordsWhenAsked) {
    TempDir tmp;
    std::vector<std::pair<std::string, std::string>> records;
    for (int i = 0; i < 100; ++i) records.emplace_back("f" + std::to_string(i), "x");
    write_file(tmp.path() / "a.varn", archive_bytes(records));
    std::stop_source stop;
    std::size_t seen = 0;
    // The stop is requested inside the first callback, after 5 records. With an interval of zero
    // further batches would be due at once, so a count still at 5 shows that nothing more is
    // handed over before the exception.
    EXPECT_THROW(index_varn(
                     utf8(tmp.path() / "a.varn"),
                     [&](std::unique_ptr<ArchiveIndex> b) {
                         seen += b->size();
                         stop.request_stop();
                     },
                     stop.get_token(), 5, std::chrono::milliseconds(0)),
                 CancelledError);
    EXPECT_EQ(seen, 5u);
}

TEST(HasVarnMagic, LooksAtTheFirstFourBytesOnly) {
    TempDir tmp;
    const std::vector<std::pair<std::string, bool>> cases = {
        {"VARN", true},
        {archive_bytes(TWO), true},
        {"VARNanything", true},
        {"VAR", false},
        {"varn", false},
        {"", false},
        {"PK\x03\x04....", false},
    };
    for (const auto& [bytes, expected] : cases) {
        SCOPED_TRACE(bytes);
        // The same file is rewritten for each case, and its name doesn't end in .varn, so only the
        // content can decide the answer.
        write_file(tmp.path() / "not-named-varn.bin", bytes);
        EXPECT_EQ(has_varn_magic(utf8(tmp.path() / "not-named-varn.bin")), expected);
    }
    fs::create_directories(tmp.path() / "folder");
    // What can't be read as a file gives false, not an exception.
    EXPECT_FALSE(has_varn_magic(utf8(tmp.path() / "folder")));
    EXPECT_FALSE(has_varn_magic(utf8(tmp.path() / "missing")));
}

}  // namespace
}  // namespace varn::test
