// The table of an archive's records (name and size) without their data, read
// once so that a window can list an archive of millions of entries.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace varn {

// Names and sizes of records, in archive order. Every name lies in one block
// of text, so an entry costs its name's bytes and sixteen more.
class ArchiveIndex {
public:
    void add(std::string_view name, std::uint64_t size);
    // Appends every entry of `more` behind this index's own.
    void append(const ArchiveIndex& more);

    [[nodiscard]] std::size_t size() const { return sizes_.size(); }
    [[nodiscard]] bool empty() const { return sizes_.empty(); }
    // Entry `i`'s name (valid UTF-8) and data length; `i` < size().
    [[nodiscard]] std::string_view name(std::size_t i) const;
    [[nodiscard]] std::uint64_t data_size(std::size_t i) const { return sizes_[i]; }
    // The data lengths of all entries added together.
    [[nodiscard]] std::uint64_t total_bytes() const { return total_; }

private:
    std::string names_;
    std::vector<std::uint64_t> ends_;  // where each name ends in names_
    std::vector<std::uint64_t> sizes_;
    std::uint64_t total_ = 0;
};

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
