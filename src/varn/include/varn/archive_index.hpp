// The table of an archive's records (name and size) without their data, read
// once so that a window can list an archive of millions of entries.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "varn/path_rule.hpp"

namespace varn {

// Names and sizes of records, in archive order, from the archive's first
// record on, held so that a million entries cost little more than their
// names: the names lie in blocks of text that never move once written (no
// copy of everything when the index grows), and an entry costs its name's
// bytes and eight more (sixteen more for data of 4 GiB or longer). Where a
// record starts is worked out from the names and sizes before it, from a
// mark kept every 64 records.
class ArchiveIndex {
public:
    void add(std::string_view name, std::uint64_t size);
    // Appends every entry of `more` behind this index's own.
    void append(const ArchiveIndex& more);
    // The same, taking over `more`'s blocks of names instead of copying
    // them; `more` is left empty.
    void append(ArchiveIndex&& more);

    [[nodiscard]] std::size_t size() const { return sizes_.size(); }
    [[nodiscard]] bool empty() const { return sizes_.empty(); }
    // Entry `i`'s name (valid UTF-8) and data length; `i` < size().
    [[nodiscard]] std::string_view name(std::size_t i) const;
    [[nodiscard]] std::uint64_t data_size(std::size_t i) const;
    // The data lengths of all entries added together.
    [[nodiscard]] std::uint64_t total_bytes() const { return total_; }
    // Where entry `i`'s record starts in the archive (its name's length),
    // `i` < size().
    [[nodiscard]] std::uint64_t head_offset(std::size_t i) const;

private:
    static constexpr std::size_t mark_every = 64;
    static constexpr std::size_t first_block = 4096;  // a batch of a few names stays small
    static constexpr std::size_t largest_block = 1 << 20;
    static constexpr std::uint32_t long_data = UINT32_MAX;  // the length is in long_sizes_
    std::vector<std::string> blocks_;       // the names, none split between two blocks
    std::vector<std::size_t> block_first_;  // the first entry of each block
    std::deque<std::uint32_t> ends_;        // where each name ends in its block
    std::deque<std::uint32_t> sizes_;       // data lengths below long_data
    std::vector<std::pair<std::size_t, std::uint64_t>> long_sizes_;  // by entry, in order
    std::vector<std::uint64_t> marks_;  // head_offset of every mark_every-th entry
    void mark_from(std::size_t first);  // marks the entries from `first` on
    std::uint64_t next_head_ = 8;  // where a record added next starts: past the magic and count
    std::uint64_t total_ = 0;
};

// Records picked out of an archive: their places in it, from 0, sorted and
// each once. With `index` (the archive's table, as index_varn reads it) they
// are reached by seeking straight to each; without, by reading past the
// records between them.
struct Selection {
    std::vector<std::uint32_t> records;
    const ArchiveIndex* index = nullptr;
};

// The records of `index` that `names` pick: a name picks the record of that
// name and every record beneath the folder of that name ("docs" picks
// "docs/a.txt", not "docs.txt"); a trailing "/" is allowed. The names that
// pick nothing are added to `unmatched` when given. Under the POSIX `rule`
// names match exactly; under the Windows rule as they would unpack there:
// "\\" separates as "/" does, and names that file system takes for one
// (windows_upcase) match.
Selection select_entries(const ArchiveIndex& index, const std::vector<std::string>& names,
                         std::vector<std::string>* unmatched = nullptr,
                         PathRule rule = PathRule::posix);

// Streams the data of `index`'s entry `i` from the archive `archive` to
// `sink`, in blocks, seeking straight to its record: the record's name and
// size must be the ones the index holds (InvalidValueError saying the
// archive has changed otherwise), and its data must be there whole
// (InvalidValueError naming the record, after the blocks that are there).
// A stop requested on `stop` ends it with CancelledError between blocks.
// Throws std::system_error for what the system refuses.
void read_record(const std::string& archive, const ArchiveIndex& index, std::size_t i,
                 const std::function<void(const char* data, std::size_t n)>& sink,
                 std::stop_token stop = {});

// How reading an archive's table ended.
struct IndexOutcome {
    std::uint32_t declared = 0;  // the file count the header states (0 when unread)
    std::uint64_t records = 0;   // whole records read: header and all their data
    std::uint64_t bytes = 0;     // their data lengths added together
    // Why the table ends before `declared` records: the archive's damage or
    // the file system's refusal, as the reader words it. Empty when whole.
    std::string error;
    [[nodiscard]] bool complete() const { return error.empty(); }
};

// Receives the records read since the previous call, in archive order.
using IndexBatchCallback = std::function<void(std::unique_ptr<ArchiveIndex> batch)>;

// Reads the table of the archive `path`: each record's name and data length,
// passing over its data. A record counts only once its data is all there, so
// a damaged archive yields exactly its whole records, and the damage ends up
// in the outcome's `error` instead of being thrown. `batch` is called on the
// caller's thread: as soon as `first` records are read, then at most once per
// `interval`, and once at the end with whatever is left (never empty).
// A stop requested on `stop` ends it with CancelledError, checked between
// records. Throws nothing else but std::bad_alloc.
IndexOutcome index_varn(const std::string& path, const IndexBatchCallback& batch,
                        std::stop_token stop = {}, std::size_t first = 256,
                        std::chrono::milliseconds interval = std::chrono::milliseconds(50));

// Whether the file at `path` starts with MAGIC. False when it cannot be read.
bool has_varn_magic(const std::string& path);

}  // namespace varn
