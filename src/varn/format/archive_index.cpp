/*
 * Holds an archive's entries in compact arrays and builds, joins, searches and reads through them.
 * Entries are numbered in the order they are added, which has to be the order of their records,
 * since an offset is the sum of the record sizes before it. Names lie end to end in blocks, and
 * offsets are stored at intervals and summed from there. One pass over an archive hands out such
 * indexes in batches, which can be appended to one another and then used to select entries or read
 * one.
 */
#include "varn/archive_index.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <system_error>
#include <unordered_map>

#include "format/record_reader.hpp"
#include "format/wire.hpp"
#include "system/os.hpp"
#include "system/tuning.hpp"
#include "varn/names.hpp"
#include "varn/varn.hpp"

namespace varn {

void ArchiveIndex::add(std::string_view name, std::uint64_t size) {
    // The mark is taken before next_head_ moves on, so it is the offset of this entry's own head.
    if (sizes_.size() % mark_every == 0) marks_.push_back(next_head_);
    // A name is never split: when it does not fit, the rest of the block stays unused.
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < name.size()) {
        // Each block twice the last, up to the largest; a name longer than
        // that has a block of its own size.
        const std::size_t last = blocks_.empty() ? first_block / 2 : blocks_.back().capacity();
        blocks_.emplace_back();
        blocks_.back().reserve(std::max(std::min(2 * last, largest_block), name.size()));
        block_first_.push_back(sizes_.size());
    }
    blocks_.back().append(name);
    ends_.push_back(static_cast<std::uint32_t>(blocks_.back().size()));
    // A size equal to long_data goes here too, so that value in sizes_ always means "look in
    // long_sizes_". The entry number is taken before sizes_ grows.
    if (size >= long_data) long_sizes_.emplace_back(sizes_.size(), size);
    sizes_.push_back(static_cast<std::uint32_t>(std::min<std::uint64_t>(size, long_data)));
    total_ += size;
    next_head_ += wire::record_size(name, size);
}

void ArchiveIndex::append(const ArchiveIndex& more) {
    for (std::size_t i = 0; i < more.size(); ++i) add(more.name(i), more.data_size(i));
}

// Takes over the name blocks whole instead of copying each name. The ends in ends_ count from the
// start of their block and stay right, while entry numbers shift by `first`. `more` is left empty.
void ArchiveIndex::append(ArchiveIndex&& more) {
    if (more.empty()) return;
    if (empty()) {
        *this = std::move(more);
        more = ArchiveIndex();
        return;
    }
    const std::size_t first = size();
    for (std::size_t b = 0; b < more.blocks_.size(); ++b) {
        blocks_.push_back(std::move(more.blocks_[b]));
        block_first_.push_back(first + more.block_first_[b]);
    }
    ends_.insert(ends_.end(), more.ends_.begin(), more.ends_.end());
    sizes_.insert(sizes_.end(), more.sizes_.begin(), more.sizes_.end());
    for (const auto& [entry, length] : more.long_sizes_)
        long_sizes_.emplace_back(first + entry, length);
    total_ += more.total_;
    // The marks of `more` cannot be reused: both their offsets and the entries they fall on have
    // shifted. This has to come after the arrays are joined, as it reads names and sizes by their
    // new numbers.
    mark_from(first);
    more = ArchiveIndex();
}

void ArchiveIndex::mark_from(std::size_t first) {
    for (std::size_t i = first; i < size(); ++i) {
        if (i % mark_every == 0) marks_.push_back(next_head_);
        next_head_ += wire::record_size(name(i), data_size(i));
    }
}

// Finds the last block whose first entry is not after i. With block_first_ {0, 100, 250}, entry
// 100 is in block 1 and begins at 0, while entry 101 begins at ends_[100].
std::string_view ArchiveIndex::name(std::size_t i) const {
    const auto after = std::upper_bound(block_first_.begin(), block_first_.end(), i);
    const auto block = static_cast<std::size_t>(after - block_first_.begin()) - 1;
    const std::uint32_t begin = i == block_first_[block] ? 0 : ends_[i - 1];
    return std::string_view(blocks_[block]).substr(begin, ends_[i] - begin);
}

std::uint64_t ArchiveIndex::data_size(std::size_t i) const {
    if (sizes_[i] != long_data) return sizes_[i];
    // Entries are in ascending order, and 0 sorts before any stored size, so the search lands on
    // the pair of entry i.
    const auto it = std::lower_bound(long_sizes_.begin(), long_sizes_.end(),
                                     std::pair<std::size_t, std::uint64_t>(i, 0));
    return it->second;
}

// Starts from the nearest mark at or before i, which must be below size(). Were mark_every 64,
// entry 130 would take marks_[2] and add the records 128 and 129.
std::uint64_t ArchiveIndex::head_offset(std::size_t i) const {
    std::uint64_t at = marks_[i / mark_every];
    for (std::size_t j = i - i % mark_every; j < i; ++j)
        at += wire::record_size(name(j), data_size(j));
    return at;
}

// A name picks the entry it equals and everything below it as a folder. Record numbers come out
// ascending and once each, however many names match.
Selection select_entries(const ArchiveIndex& index, const std::vector<std::string>& names,
                         std::vector<std::string>* unmatched, PathRule rule) {
    // Under the Windows rule a name is compared as that system compares it:
    // "\\" made "/", upper-cased as its file system does.
    const bool windows = rule == PathRule::windows;
    const auto as_compared = [windows](std::string_view name) {
        if (!windows) return std::string(name);
        std::string out = windows_upcase(name);
        std::replace(out.begin(), out.end(), '\\', '/');
        return out;
    };
    // Each name once, without the slashes that may end it, with whether it
    // has picked anything.
    const auto key_of = [&](std::string_view name) {
        std::string key = as_compared(name);
        while (key.size() > 1 && key.back() == '/') key.pop_back();
        return key;
    };
    std::vector<std::string> keys;
    keys.reserve(names.size());  // never moved: `wanted` looks at them
    std::unordered_map<std::string_view, bool> wanted;
    // A repeated name leaves the first key in place, so duplicates share one flag.
    for (const std::string& n : names) wanted.emplace(keys.emplace_back(key_of(n)), false);
    Selection picked;
    // Lives outside the loop because `name` becomes a view of it.
    std::string compared;
    for (std::size_t i = 0; i < index.size(); ++i) {
        std::string_view name = index.name(i);
        if (windows) {
            compared = as_compared(name);
            name = compared;
        }
        // The name itself, then each folder above it.
        bool hit = false;
        // For "a/b/c" this looks up "a/b/c", "a/b" and "a". It goes on after a hit, so that each
        // matching name is marked as used.
        for (std::string_view prefix = name;;) {
            const auto it = wanted.find(prefix);
            if (it != wanted.end()) it->second = hit = true;
            const std::size_t slash = prefix.rfind('/');
            if (slash == std::string_view::npos || slash == 0) break;
            prefix = prefix.substr(0, slash);
        }
        if (hit) picked.records.push_back(static_cast<std::uint32_t>(i));
    }
    // Reports names as the caller spelled them, a repeated one each time.
    if (unmatched != nullptr)
        for (const std::string& n : names)
            if (!wanted.at(key_of(n))) unmatched->push_back(n);
    // The selection points at the index, which has to outlive it.
    picked.index = &index;
    return picked;
}

void read_record(const std::string& archive, const ArchiveIndex& index, std::size_t i,
                 const std::function<void(const char* data, std::size_t n)>& sink,
                 std::stop_token stop) {
    RecordReader reader(archive);
    // Clamped rather than just cast: 2^32 + 5 would otherwise wrap to record 5.
    const RecordHeader rec =
        reader.next_in(index, static_cast<std::uint32_t>(std::min<std::size_t>(i, UINT32_MAX)));
    std::vector<char> block(
        static_cast<std::size_t>(std::min<std::uint64_t>(rec.size, tuning::block_size)));
    // An empty record never reaches the sink. Without a sink the data is still read through.
    for (std::uint64_t left = rec.size; left > 0;) {
        if (stop.stop_requested()) throw CancelledError();
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
        reader.read_chunk(block.data(), n);
        if (sink) sink(block.data(), n);
        left -= n;
    }
}

// The first batch goes out once it has `first` entries, later ones when `interval` has passed,
// checked after each record. The caught read errors end up in `error` instead of being thrown.
IndexOutcome index_varn(const std::string& path, const IndexBatchCallback& batch,
                        std::stop_token stop, std::size_t first,
                        std::chrono::milliseconds interval) {
    using Clock = std::chrono::steady_clock;
    IndexOutcome out;
    auto pending = std::make_unique<ArchiveIndex>();
    bool handed = false;
    Clock::time_point last = Clock::now();
    const auto hand_over = [&] {
        if (pending->empty()) return;
        if (batch) batch(std::move(pending));
        // The callback was given the old index, so a new one is needed before the next add.
        pending = std::make_unique<ArchiveIndex>();
        handed = true;
        // Read after the callback returns, so its own time does not count towards the interval.
        last = Clock::now();
    };
    try {
        std::optional<RecordReader> reader;
        reader.emplace(path);
        out.declared = reader->count();
        for (std::uint32_t i = 0; i < out.declared; ++i) {
            if (stop.stop_requested()) throw CancelledError();
            const RecordHeader rec = reader->next();
            reader->skip_data();  // the record is whole only once its data is there
            pending->add(rec.name, rec.size);
            ++out.records;
            out.bytes += rec.size;
            if (handed ? Clock::now() - last >= interval : pending->size() >= first) hand_over();
        }
    } catch (const InvalidValueError& e) {
        out.error = e.what();
    } catch (const EncodingError& e) {
        out.error = e.what();
    } catch (const std::system_error& e) {
        out.error = e.what();
    }
    // Hands over the remainder, also after a caught error, so the records before the failure still
    // reach the caller.
    hand_over();
    return out;
}

// Any failure to open or read, a directory, or fewer than four bytes gives false, without telling
// why.
bool has_varn_magic(const std::string& path) {
    std::error_code ec;
    os::Handle in = os::open_read(path, ec);
    if (ec) return false;
    const os::Info info = os::fstat(in, ec);
    if (ec || info.kind == os::Kind::directory) return false;
    char head[4];
    std::size_t got = 0;
    // One read may return fewer bytes than asked, hence the loop.
    while (got < sizeof head) {
        const std::ptrdiff_t n = os::read(in, head + got, sizeof head - got, ec);
        if (ec || n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return std::memcmp(head, MAGIC.data(), sizeof head) == 0;
}

}  // namespace varn
