/*
 * Reads an archive front to back through one block buffer. The constructors open the input and
 * check its magic and record count; after that next() reads a record's name and data length, and
 * read_data(), read_chunk() or skip_data() consumes the data behind them. Control hangs on the
 * count of data bytes still pending: the data methods lower it, and next() skips whatever is left
 * before it looks for another header. Regular files can also be repositioned with seek_record(),
 * while pipes are only read forward.
 */
#include "varn/reader.hpp"

#include <algorithm>
#include <cstring>

#include "io.hpp"
#include "message.hpp"
#include "os.hpp"
#include "reader_access.hpp"
#include "tuning.hpp"
#include "varn/names.hpp"
#include "varn/varn.hpp"
#include "wire.hpp"

namespace varn {

// State shared by the constructors and the record methods. No lock guards it, so a reader serves
// one thread at a time.
struct ArchiveReader::Impl {
    static constexpr std::size_t buffer_size = tuning::block_size;

    os::Handle in;
    std::string path;
    std::uint32_t count = 0;
    std::uint32_t index = 0;     // records whose header has been read
    std::uint64_t pending = 0;   // data bytes of the current record not yet consumed
    // Stays fixed while pending falls, so declared - pending is how much of the record has been
    // consumed.
    std::uint64_t declared = 0;  // the current record's data length
    std::string name;            // the current record's name, for messages
    bool seekable = false;       // a regular file, not a pipe
    std::unique_ptr<char[]> buf{new char[buffer_size]};
    // The system's file position matches buf[end], so the reader's logical position lies end -
    // begin bytes before it. Code that seeks must empty the buffer or allow for that gap.
    std::size_t begin = 0;  // unread bytes are buf[begin, end)
    std::size_t end = 0;

    // Takes up to `n` bytes; fewer only at the end of the file.
    std::size_t take(void* dst, std::size_t n) {
        char* out = static_cast<char*>(dst);
        std::size_t got = 0;
        while (got < n) {
            if (begin == end) {
                // Reached only with an empty buffer, so reading straight into the caller's memory
                // keeps the bytes in order.
                if (n - got >= buffer_size) {  // large reads bypass the buffer
                    std::size_t r = io::read_full(in, out + got, n - got, path);
                    return got + r;
                }
                begin = 0;
                end = io::read_full(in, buf.get(), buffer_size, path);
                if (end == 0) break;
            }
            std::size_t k = std::min(n - got, end - begin);
            std::memcpy(out + got, buf.get() + begin, k);
            begin += k;
            got += k;
        }
        return got;
    }

    // Used while a header is being read, before index is raised, hence index + 1. data_cut_short()
    // runs after the raise and uses index as it is: for the first of 3 records both say "1 of 3".
    [[noreturn]] void incomplete(const std::string& field) const {
        throw InvalidValueError("Incomplete archive " + path + ": the " + field + " of record " +
                                std::to_string(index + 1) + " of " + std::to_string(count) +
                                " is cut short");
    }

    // The current record's data ended after `got` bytes.
    [[noreturn]] void data_cut_short(std::uint64_t got) const {
        throw InvalidValueError("Incomplete archive " + path + ": the data of record " +
                                std::to_string(index) + " of " + std::to_string(count) + " (" +
                                quoted_name(name) + ") is cut short: " + std::to_string(got) +
                                " of " + std::to_string(declared) + " bytes are there");
    }

    // Reads the head of the archive open in `in`: its magic and file count.
    void read_head() {
        std::error_code ec;
        os::Info info = os::fstat(in, ec);
        if (ec) io::fail(ec, "Cannot read " + path);
        if (info.kind == os::Kind::directory)
            io::fail(std::make_error_code(std::errc::is_a_directory), "Cannot read " + path);
        seekable = info.kind == os::Kind::regular;
        unsigned char magic[MAGIC.size()];
        // A file shorter than the magic, even an empty one, is reported as bad magic rather than
        // as incomplete.
        if (take(magic, sizeof magic) != sizeof magic ||
            std::memcmp(magic, MAGIC.data(), sizeof magic) != 0)
            throw InvalidValueError("Not a valid VARN file (bad magic bytes).");
        unsigned char head[wire::count_bytes];
        if (take(head, sizeof head) != sizeof head)
            throw InvalidValueError("Incomplete archive " + path + ": the file count is cut short");
        count = wire::get_u32(head);
    }
};

ArchiveReader::ArchiveReader(const std::string& path) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.path = path;
    std::error_code ec;
    m.in = os::open_read(path, ec);
    if (ec) io::fail(ec, "Cannot open " + path);
    m.read_head();
}

// Standard input redirected from a regular file still counts as seekable; read_head() decides by
// the kind of the handle.
ArchiveReader::ArchiveReader(StandardInput) : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.path = "-";
    std::error_code ec;
    m.in = os::standard_input(ec);
    if (ec) io::fail(ec, "Cannot read -");
    m.read_head();
}

// Defaulted here because destroying Impl needs its full definition.
ArchiveReader::~ArchiveReader() = default;

std::uint32_t ArchiveReader::count() const {
    return impl_->count;
}
const std::string& ArchiveReader::path() const {
    return impl_->path;
}
// The handle stays owned by the reader and is valid only as long as it. Moving its file position
// would put the buffer out of step.
const os::Handle& ReaderAccess::handle(const ArchiveReader& r) {
    return r.impl_->in;
}

// Also the zero-based number of the record that next() would read.
std::uint32_t ArchiveReader::position() const {
    return impl_->index;
}

// `record` counts from zero and `offset` is the absolute position of its header. Only their ranges
// are checked, so the caller must pass a pair that belongs together.
void ArchiveReader::seek_record(std::uint32_t record, std::uint64_t offset) {
    Impl& m = *impl_;
    if (!m.seekable) throw InvalidValueError("Cannot seek in " + m.path);
    std::error_code ec;
    const os::Info info = os::fstat(m.in, ec);
    if (ec) io::fail(ec, "Cannot read " + m.path);
    if (record >= m.count || offset < wire::header_size || offset >= info.size)
        throw InvalidValueError("Incomplete archive " + m.path + ": record " +
                                std::to_string(std::uint64_t{record} + 1) + " of " +
                                std::to_string(m.count) + " is not there");
    // The system's position is past what the buffer still holds.
    const std::int64_t at = os::seek_relative(m.in, 0, ec);
    if (ec) io::fail(ec, "Cannot read " + m.path);
    // The move is relative to the current position: from 65536 to offset 1000 it is -64536.
    os::seek_relative(m.in, static_cast<std::int64_t>(offset) - at, ec);
    if (ec) io::fail(ec, "Cannot read " + m.path);
    // Buffered bytes belong to the old position, and a leftover pending would make next() skip
    // data at the new one.
    m.begin = m.end = 0;
    m.pending = 0;
    m.declared = 0;
    m.index = record;
}

// Callers stop after count() records, since index is not compared with count here.
RecordHeader ArchiveReader::next() {
    Impl& m = *impl_;
    if (m.pending > 0) skip_data();
    unsigned char field[wire::data_length_bytes];
    static_assert(wire::name_length_bytes <= sizeof field);
    if (m.take(field, wire::name_length_bytes) != wire::name_length_bytes)
        m.incomplete("name length");
    const std::uint32_t name_len = wire::get_u32(field);
    if (name_len > MAX_NAME_LENGTH)
        throw InvalidValueError(
            "Invalid archive " + m.path + ": the name of record " + std::to_string(m.index + 1) +
            " of " + std::to_string(m.count) + " is said to be " + std::to_string(name_len) +
            " bytes long, more than any path (at most " + std::to_string(MAX_NAME_LENGTH) + ")");

    // Grow the name only as its bytes arrive, so a lying length costs
    // nothing beyond what the file really holds.
    RecordHeader rec{std::string(), 0};
    constexpr std::size_t step = std::size_t{64} << 10;
    while (rec.name.size() < name_len) {
        std::size_t old = rec.name.size();
        // Each step at most doubles the name: a 200 KiB length is read as 64, 64 and 72 KiB.
        std::size_t want = std::min<std::size_t>(name_len - old, std::max(step, old));
        rec.name.resize(old + want);
        std::size_t got = m.take(rec.name.data() + old, want);
        if (got < want) {
            rec.name.resize(old + got);
            m.incomplete("name");
        }
    }
    if (!is_valid_utf8(rec.name))
        throw EncodingError("Entry name of record " + std::to_string(m.index + 1) +
                            " is not valid UTF-8: " + quoted_name(rec.name));
    if (m.take(field, wire::data_length_bytes) != wire::data_length_bytes)
        m.incomplete("data length");
    rec.size = wire::get_u64(field);
    // From here the reader stands at the record's first data byte.
    m.pending = rec.size;
    m.declared = rec.size;
    m.name = rec.name;
    ++m.index;
    return rec;
}

// Returns the bytes consumed of the whole record, including those read_chunk() took earlier, so on
// success it equals the declared length.
std::uint64_t ArchiveReader::skip_data() {
    Impl& m = *impl_;
    std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(m.pending, m.end - m.begin));
    m.begin += k;
    m.pending -= k;
    std::uint64_t skipped = m.declared - m.pending;
    if (m.pending > 0 && m.seekable) {
        // The buffer is empty: seek over the rest, but no further than the
        // end of the file.
        std::error_code ec;
        os::Info info = os::fstat(m.in, ec);
        std::int64_t at = ec ? -1 : os::seek_relative(m.in, 0, ec);
        if (ec) io::fail(ec, "Cannot read " + m.path);
        std::uint64_t left = info.size > static_cast<std::uint64_t>(at)
                                 ? info.size - static_cast<std::uint64_t>(at)
                                 : 0;
        // Seeking beyond the end of a file can succeed silently, so the step is capped to let a
        // short archive show. With 100 bytes declared, 30 buffered and 50 left in the file,
        // pending ends at 20 and the error reports 80 of 100.
        std::uint64_t step = std::min(left, m.pending);
        os::seek_relative(m.in, static_cast<std::int64_t>(step), ec);
        if (ec) io::fail(ec, "Cannot read " + m.path);
        skipped += step;
        m.pending -= step;
    }
    while (m.pending > 0) {
        // A pipe cannot seek: read past the data instead.
        m.begin = 0;
        // Asks for no more than pending, so the block holds none of the next record's header and
        // can be dropped whole.
        m.end = io::read_full(
            m.in, m.buf.get(),
            static_cast<std::size_t>(std::min<std::uint64_t>(m.pending, Impl::buffer_size)),
            m.path);
        if (m.end == 0) break;
        k = m.end;
        m.begin = k;
        m.pending -= k;
        skipped += k;
    }
    if (m.pending > 0) {
        // Cleared before the throw so that a later next() does not try to skip bytes that are not
        // there.
        m.pending = 0;
        m.data_cut_short(skipped);
    }
    return skipped;
}

// Yields what is still pending, which is the whole data only if read_chunk() has not taken some
// already.
void ArchiveReader::read_data(std::string& out) {
    Impl& m = *impl_;
    out.resize(static_cast<std::size_t>(m.pending));
    const std::size_t got = m.take(out.data(), out.size());
    m.pending = 0;
    if (got != out.size()) m.data_cut_short(got);
}

// `n` is cut to what is pending and the real count is not returned, so callers track it from the
// record's size: 10 bytes in chunks of 4 arrive as 4, 4 and 2.
void ArchiveReader::read_chunk(void* out, std::size_t n) {
    Impl& m = *impl_;
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, m.pending));
    const std::size_t got = m.take(out, n);
    m.pending -= got;
    if (got != n) {
        // Counts earlier chunks too: of 100 declared, 64 read before and 10 now give 74.
        const std::uint64_t there = m.declared - m.pending;
        m.pending = 0;
        m.data_cut_short(there);
    }
}

}  // namespace varn
