/*
 * Lists the records of an archive without unpacking them, and tests whether a file begins with the
 * archive magic. An ArchiveIndex keeps its names end to end in one string, with their end offsets
 * and sizes in parallel arrays. index_varn fills such indexes while it reads and passes them on in
 * batches, so a caller can show the first entries before the whole archive is read.
 */
#include "varn/archive_index.hpp"

#include <cstring>
#include <optional>
#include <system_error>

#include "os.hpp"
#include "varn/reader.hpp"
#include "varn/varn.hpp"

namespace varn {

void ArchiveIndex::add(std::string_view name, std::uint64_t size) {
    names_.append(name);
    // The end offset is taken after the name is appended: "ab" then "cde" store 2 and 5, so the
    // second name is bytes 2 to 5.
    ends_.push_back(names_.size());
    sizes_.push_back(size);
    total_ += size;
}

void ArchiveIndex::append(const ArchiveIndex& more) {
    // Must be read before the names are joined, since it shifts the offsets of `more`: after 5
    // bytes of names, an end of 1 becomes 6.
    const std::uint64_t base = names_.size();
    names_.append(more.names_);
    ends_.reserve(ends_.size() + more.ends_.size());
    for (std::uint64_t end : more.ends_) ends_.push_back(base + end);
    sizes_.insert(sizes_.end(), more.sizes_.begin(), more.sizes_.end());
    total_ += more.total_;
}

// Needs `i` below the number of entries. The view points into names_, so it must not be used after
// a later add or append.
std::string_view ArchiveIndex::name(std::size_t i) const {
    const std::uint64_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(names_).substr(static_cast<std::size_t>(begin),
                                           static_cast<std::size_t>(ends_[i] - begin));
}

IndexOutcome index_varn(const std::string& path, const IndexBatchCallback& batch,
                        std::stop_token stop, std::size_t first,
                        std::chrono::milliseconds interval) {
    using Clock = std::chrono::steady_clock;
    IndexOutcome out;
    auto pending = std::make_unique<ArchiveIndex>();
    bool handed = false;
    Clock::time_point last = Clock::now();
    // Gives the batch away and starts a fresh one. An empty batch is never handed over, and
    // without a callback the records are still counted in `out`.
    const auto hand_over = [&] {
        if (pending->empty()) return;
        if (batch) batch(std::move(pending));
        pending = std::make_unique<ArchiveIndex>();
        handed = true;
        last = Clock::now();
    };
    try {
        // Constructed inside the try block, so a failure to open or to read the header can end up
        // in out.error too.
        std::optional<ArchiveReader> reader;
        reader.emplace(path);
        out.declared = reader->count();
        for (std::uint32_t i = 0; i < out.declared; ++i) {
            if (stop.stop_requested()) throw CancelledError();
            const RecordHeader rec = reader->next();
            reader->skip_data();  // the record is whole only once its data is there
            pending->add(rec.name, rec.size);
            ++out.records;
            out.bytes += rec.size;
            // The first batch waits for `first` records, later ones for `interval` since the last.
            // The clock is looked at only after a record, so a slow record delays the batch.
            if (handed ? Clock::now() - last >= interval : pending->size() >= first) hand_over();
        }
    } catch (const InvalidValueError& e) {
        out.error = e.what();
    } catch (const EncodingError& e) {
        out.error = e.what();
    } catch (const std::system_error& e) {
        out.error = e.what();
    }
    // Runs after a caught error as well: if the third of three records is broken, the two before
    // it still reach the caller.
    hand_over();
    return out;
}

bool has_varn_magic(const std::string& path) {
    std::error_code ec;
    os::Handle in = os::open_read(path, ec);
    if (ec) return false;
    const os::Info info = os::fstat(in, ec);
    if (ec || info.kind == os::Kind::directory) return false;
    char head[4];
    std::size_t got = 0;
    // A read may return fewer bytes than asked, so it repeats until four are in; a file that ends
    // sooner is no archive.
    while (got < sizeof head) {
        const std::ptrdiff_t n = os::read(in, head + got, sizeof head - got, ec);
        if (ec || n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return std::memcmp(head, MAGIC.data(), sizeof head) == 0;
}

}  // namespace varn
