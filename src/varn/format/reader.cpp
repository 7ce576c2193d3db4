/*
 * Reads an archive from front to back: magic and file count, then for each record its name length,
 * name, data length and data. Bytes come through take, which empties the buffer between begin_ and
 * end_ and refills it with read_in. pending_ counts the data bytes of the current record not yet
 * taken; read_data, read_chunk and skip_data bring it down, and next skips what is left before it
 * reads another head. The file position runs ahead of the reader by what the buffer holds, so code
 * that seeks must first use up or drop the buffer. ArchiveReader passes its calls on to this
 * engine.
 */
#include "varn/reader.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "format/message.hpp"
#include "format/record_reader.hpp"
#include "format/wire.hpp"
#include "system/io.hpp"
#include "system/os.hpp"
#include "varn/names.hpp"
#include "varn/varn.hpp"

namespace varn {

// Takes up to `n` bytes; fewer only at the end of the file.
std::size_t RecordReader::take(void* dst, std::size_t n) {
    char* out = static_cast<char*>(dst);
    std::size_t got = 0;
    while (got < n) {
        if (begin_ == end_) {
            // Only done with the buffer empty, or bytes would come out of order. Returning at once
            // relies on read_in giving fewer bytes only at the end of the file.
            if (n - got >= buffer_size) {  // large reads bypass the buffer
                std::size_t r = read_in(out + got, n - got);
                return got + r;
            }
            begin_ = 0;
            end_ = read_in(buf_.get(), buffer_size);
            if (end_ == 0) break;
        }
        std::size_t k = std::min(n - got, end_ - begin_);
        std::memcpy(out + got, buf_.get() + begin_, k);
        begin_ += k;
        got += k;
    }
    return got;
}

// index_ counts the heads read so far, so the record whose head is being read is index_ + 1.
// data_cut_short runs after next has counted the record and uses index_ as it is.
void RecordReader::incomplete(const std::string& field) const {
    throw InvalidValueError("Incomplete archive " + path_ + ": the " + field + " of record " +
                            std::to_string(index_ + 1) + " of " + std::to_string(count_) +
                            " is cut short");
}

// The current record's data ended after `got` bytes.
void RecordReader::data_cut_short(std::uint64_t got) const {
    throw InvalidValueError("Incomplete archive " + path_ + ": the data of record " +
                            std::to_string(index_) + " of " + std::to_string(count_) + " (" +
                            quoted_name(name_) + ") is cut short: " + std::to_string(got) + " of " +
                            std::to_string(declared_) + " bytes are there");
}

os::Info RecordReader::describe(std::error_code& ec) const {
    os::Info info = os::fstat(in_, ec);
    if (ec && standard_) info = os::describe_stream(in_, ec);
    return info;
}

// Reads the head of the archive open in `in_`: its magic and file count.
void RecordReader::read_head() {
    std::error_code ec;
    os::Info info = describe(ec);
    if (ec) io::fail(ec, "Cannot read " + path_);
    // Some systems open a directory for reading without complaint, so it is turned away here with
    // a clear message.
    if (info.kind == os::Kind::directory)
        io::fail(std::make_error_code(std::errc::is_a_directory), "Cannot read " + path_);
    // Set before the first take, because read_in looks at it. Only a regular file has a size and a
    // position that skip_data and seek_record can work with.
    seekable_ = info.kind == os::Kind::regular;
    unsigned char magic[MAGIC.size()];
    if (take(magic, sizeof magic) != sizeof magic ||
        std::memcmp(magic, MAGIC.data(), sizeof magic) != 0)
        throw InvalidValueError("Not a valid VARN file (bad magic bytes).");
    unsigned char head[wire::count_bytes];
    if (take(head, sizeof head) != sizeof head)
        throw InvalidValueError("Incomplete archive " + path_ + ": the file count is cut short");
    // This is what the file claims. next does not compare index_ with it, so the caller has to
    // stop after count_ records.
    count_ = wire::get_u32(head);
}

RecordReader::RecordReader(const std::string& path) : path_(path) {
    std::error_code ec;
    in_ = os::open_read(path, ec);
    if (ec) io::fail(ec, "Cannot open " + path);
    read_head();
}

// Fills `dst` unless the input ends first. Input that may stall, such as a pipe, is read in short
// waits when a stop can be requested, so that a cancel is noticed even while no bytes arrive.
std::size_t RecordReader::read_in(void* dst, std::size_t n) {
    if (!stop_.stop_possible() || seekable_) return io::read_full(in_, dst, n, path_);
    char* out = static_cast<char*>(dst);
    std::size_t got = 0;
    std::error_code ec;
    while (got < n) {
        if (stop_.stop_requested()) throw CancelledError();
        // False without an error means that the wait ran out: go round and look at the stop
        // request again.
        if (!os::wait_readable(in_, 100, ec)) {
            if (ec) io::fail(ec, "Cannot read " + path_);
            continue;
        }
        const std::ptrdiff_t r = os::read(in_, out + got, n - got, ec);
        if (r < 0) io::fail(ec, "Cannot read " + path_);
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

RecordReader::RecordReader(StandardInput in)
    : path_("-"), stop_(std::move(in.stop)), standard_(true) {
    std::error_code ec;
    in_ = os::standard_input(ec);
    if (ec) io::fail(ec, "Cannot read -");
    read_head();
}

// Places the reader so that next reads the head of `record`. `offset` must be where that head
// starts: only its range is checked here, and any bytes found there would be read as a name
// length.
void RecordReader::seek_record(std::uint32_t record, std::uint64_t offset) {
    if (!seekable_) throw InvalidValueError("Cannot seek in " + path_);
    std::error_code ec;
    const os::Info info = describe(ec);
    if (ec) io::fail(ec, "Cannot read " + path_);
    if (record >= count_ || offset < wire::header_size || offset >= info.size)
        throw InvalidValueError("Incomplete archive " + path_ + ": record " +
                                std::to_string(std::uint64_t{record} + 1) + " of " +
                                std::to_string(count_) + " is not there");
    // The system's position is past what the buffer still holds.
    const std::int64_t at = os::seek_relative(in_, 0, ec);
    if (ec) io::fail(ec, "Cannot read " + path_);
    // The seek is relative, so the distance is target minus position: from 65536 to offset 100 it
    // is -65436.
    os::seek_relative(in_, static_cast<std::int64_t>(offset) - at, ec);
    if (ec) io::fail(ec, "Cannot read " + path_);
    // Bytes still buffered belong to the old place and would be handed out first. Clearing
    // pending_ keeps next from skipping data at the new place. All of this waits until the seeks
    // have succeeded.
    begin_ = end_ = 0;
    pending_ = 0;
    declared_ = 0;
    index_ = record;
}

// Reads the head of `record` and checks it against the index, so that a replaced archive is
// noticed by a differing name or size.
RecordHeader RecordReader::next_in(const ArchiveIndex& index, std::uint32_t record) {
    const auto changed = [&] {
        return InvalidValueError("The archive " + path_ + " has changed since it was read");
    };
    if (record >= count_ || record >= index.size()) throw changed();
    // After records 0 and 1, index_ is 2: asking for record 2 needs no seek, since next skips any
    // data left over.
    if (index_ != record) seek_record(record, index.head_offset(record));
    RecordHeader rec = next();
    if (rec.name != index.name(record) || rec.size != index.data_size(record)) throw changed();
    return rec;
}

// Compares the data not yet taken with as many bytes of `file` from its current position. Bytes of
// `file` beyond those are not looked at, so comparing the sizes is up to the caller. Without data
// the answer is true.
bool RecordReader::data_equals(const os::Handle& file, const std::string& path,
                               const std::function<void(std::uint64_t)>& block_done) {
    std::vector<char> mine(
        static_cast<std::size_t>(std::min<std::uint64_t>(pending_, buffer_size)));
    std::vector<char> theirs(mine.size());
    while (pending_ > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(pending_, mine.size()));
        const std::size_t got = io::read_full(file, theirs.data(), n, path);
        // Throws if the archive is cut short, so that a damaged archive is not reported as a mere
        // difference.
        read_chunk(mine.data(), n);
        if (block_done) block_done(n);
        if (got != n || std::memcmp(mine.data(), theirs.data(), n) != 0) {
            // Leaves the reader at the next record, as a full comparison would.
            skip_data();
            return false;
        }
    }
    return true;
}

RecordHeader RecordReader::next() {
    if (pending_ > 0) skip_data();
    unsigned char field[wire::data_length_bytes];
    static_assert(wire::name_length_bytes <= sizeof field);
    if (take(field, wire::name_length_bytes) != wire::name_length_bytes) incomplete("name length");
    const std::uint32_t name_len = wire::get_u32(field);
    if (name_len > MAX_NAME_LENGTH)
        throw InvalidValueError(
            "Invalid archive " + path_ + ": the name of record " + std::to_string(index_ + 1) +
            " of " + std::to_string(count_) + " is said to be " + std::to_string(name_len) +
            " bytes long, more than any path (at most " + std::to_string(MAX_NAME_LENGTH) + ")");

    // Grow the name only as its bytes arrive, so a lying length costs
    // nothing beyond what the file really holds.
    RecordHeader rec{std::string(), 0};
    constexpr std::size_t step = std::size_t{64} << 10;
    while (rec.name.size() < name_len) {
        std::size_t old = rec.name.size();
        // Doubles what is there, starting with 64 KiB: a length of 200000 would grow to 65536,
        // 131072, then 200000.
        std::size_t want = std::min<std::size_t>(name_len - old, std::max(step, old));
        rec.name.resize(old + want);
        std::size_t got = take(rec.name.data() + old, want);
        if (got < want) {
            rec.name.resize(old + got);
            incomplete("name");
        }
    }
    if (!is_valid_utf8(rec.name))
        throw EncodingError("Entry name of record " + std::to_string(index_ + 1) +
                            " is not valid UTF-8: " + quoted_name(rec.name));
    if (take(field, wire::data_length_bytes) != wire::data_length_bytes) incomplete("data length");
    rec.size = wire::get_u64(field);
    // The record counts as current only once its whole head has been read. name_ keeps a copy for
    // data_cut_short, as `rec` goes to the caller.
    pending_ = rec.size;
    declared_ = rec.size;
    name_ = rec.name;
    ++index_;
    return rec;
}

// Passes over the rest of the current data and returns its full length, with what was read
// earlier. Of 100000 bytes with 30000 read and 20000 buffered, the buffer gives 20000, the seek
// 50000, and the result is 100000.
std::uint64_t RecordReader::skip_data() {
    std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(pending_, end_ - begin_));
    begin_ += k;
    pending_ -= k;
    std::uint64_t skipped = declared_ - pending_;
    if (pending_ > 0 && seekable_) {
        // The buffer is empty: seek over the rest, but no further than the
        // end of the file.
        std::error_code ec;
        os::Info info = describe(ec);
        std::int64_t at = ec ? -1 : os::seek_relative(in_, 0, ec);
        if (ec) io::fail(ec, "Cannot read " + path_);
        std::uint64_t left = info.size > static_cast<std::uint64_t>(at)
                                 ? info.size - static_cast<std::uint64_t>(at)
                                 : 0;
        // A seek past the end of a regular file would succeed; stopping at the end leaves pending_
        // above zero, which shows that data is missing.
        std::uint64_t step = std::min(left, pending_);
        os::seek_relative(in_, static_cast<std::int64_t>(step), ec);
        if (ec) io::fail(ec, "Cannot read " + path_);
        skipped += step;
        pending_ -= step;
    }
    while (pending_ > 0) {
        // A pipe cannot seek: read past the data instead.
        begin_ = 0;
        // Asks for no more than pending_, so the next record's head is not read in and thrown away
        // with the data.
        end_ = read_in(buf_.get(),
                       static_cast<std::size_t>(std::min<std::uint64_t>(pending_, buffer_size)));
        if (end_ == 0) break;
        k = end_;
        begin_ = k;
        pending_ -= k;
        skipped += k;
    }
    if (pending_ > 0) {
        // Cleared before throwing, so that a later call does not try to skip the same data again.
        pending_ = 0;
        data_cut_short(skipped);
    }
    return skipped;
}

// Gives only what is left of the data if read_chunk took some before. The whole rest is held in
// memory at once; read_chunk takes it in pieces.
void RecordReader::read_data(std::string& out) {
    out.resize(static_cast<std::size_t>(pending_));
    const std::size_t got = take(out.data(), out.size());
    pending_ = 0;
    if (got != out.size()) data_cut_short(got);
}

// Asking for more than is left reads just the rest and does not say so: the caller must keep count
// from the record's size.
void RecordReader::read_chunk(void* out, std::size_t n) {
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, pending_));
    const std::size_t got = take(out, n);
    pending_ -= got;
    if (got != n) {
        const std::uint64_t there = declared_ - pending_;
        pending_ = 0;
        data_cut_short(there);
    }
}

// The public reader is the engine's, behind a wall.
struct ArchiveReader::Impl : RecordReader {
    using RecordReader::RecordReader;
};

ArchiveReader::ArchiveReader(const std::string& path) : impl_(std::make_unique<Impl>(path)) {}
ArchiveReader::ArchiveReader(StandardInput in) : impl_(std::make_unique<Impl>(in)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and Impl is complete only
// in this file.
ArchiveReader::~ArchiveReader() = default;

std::uint32_t ArchiveReader::count() const {
    return impl_->count();
}
const std::string& ArchiveReader::path() const {
    return impl_->path();
}
std::uint32_t ArchiveReader::position() const {
    return impl_->position();
}
void ArchiveReader::seek_record(std::uint32_t record, std::uint64_t offset) {
    impl_->seek_record(record, offset);
}
RecordHeader ArchiveReader::next() {
    return impl_->next();
}
std::uint64_t ArchiveReader::skip_data() {
    return impl_->skip_data();
}
void ArchiveReader::read_data(std::string& out) {
    impl_->read_data(out);
}
void ArchiveReader::read_chunk(void* out, std::size_t n) {
    impl_->read_chunk(out, n);
}

}  // namespace varn
