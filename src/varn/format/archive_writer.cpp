#include "format/archive_writer.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "format/message.hpp"
#include "format/wire.hpp"
#include "pipeline/pipeline.hpp"
#include "system/io.hpp"
#include "system/tuning.hpp"
#include "varn/varn.hpp"

namespace varn {
namespace {

// Starts the disk writing the archive's bytes on a helper thread, a range at
// a time while the archive is still being written, so that the final fsync
// has little left to wait for and the writer never waits on the disk's
// queue itself. Started only once an archive is large enough to need it;
// without a helper the caller starts the writeback itself.
class Writeback {
public:
    explicit Writeback(const os::Handle& out) : out_(out) {}
    Writeback(const Writeback&) = delete;
    Writeback& operator=(const Writeback&) = delete;
    ~Writeback() { finish(); }

    // Asks for everything below `offset` to be written back.
    void request(std::uint64_t offset) {
        if (!asked_) {
            asked_ = true;
            alone_ = helper_.start(1, [this](std::size_t) { run(); }) == 0;
        }
        if (!alone_) {
            wanted_.post(offset);
            return;
        }
        os::start_writeback(out_, started_, offset - started_);
        started_ = offset;
    }

    // Stops the helper once it has started what was asked.
    void finish() {
        std::vector<std::uint64_t> none;
        wanted_.close(none);
        helper_.join();
    }

private:
    void run() {
        std::vector<std::uint64_t> asked;
        while (wanted_.take(asked)) {
            const std::uint64_t to = asked.back();  // the offsets only grow
            os::start_writeback(out_, started_, to - started_);
            started_ = to;
            const std::size_t n = asked.size();
            asked.clear();
            wanted_.finished(n);
        }
    }

    const os::Handle& out_;
    std::uint64_t started_ = 0;  // the helper's, or the caller's when alone
    bool asked_ = false;
    bool alone_ = false;
    pipeline::Handoff<std::uint64_t> wanted_;
    pipeline::Workers helper_;
};

// The archive's bytes as they are laid down, on one thread: a buffer in
// front of the file, the data length of the last record (patched when a file
// gave fewer bytes than announced), and the writeback of what is written.
// A stream is written front to back only: no patch reaches back past the
// buffer, and the system is left to write back as it likes.
class ArchiveOutput {
public:
    ArchiveOutput(const os::Handle& out, std::string path, bool stream)
        : out_(out),
          path_(std::move(path)),
          stream_(stream),
          buf_(new char[buffer_size]),
          writeback_(out) {}

    // Appends `n` bytes; `head` marks them as a record's head, ending with
    // its data length.
    void put(const void* data, std::size_t n, bool head = false) {
        const char* p = static_cast<const char*>(data);
        while (n > 0) {
            if (used_ == buffer_size) flush();
            std::size_t k = std::min(n, buffer_size - used_);
            std::memcpy(buf_.get() + used_, p, k);
            used_ += k;
            p += k;
            n -= k;
        }
        if (head) length_at_ = offset() - wire::data_length_bytes;
    }

    // On a stream, makes room for `n` bytes to be put, when the buffer can
    // hold them at all, so that a small file's record stays in the buffer
    // until its data length is known. A file needs none: a length written
    // out already is mended in place.
    void reserve(std::size_t n) {
        if (stream_ && n <= buffer_size && n > buffer_size - used_) flush();
    }

    // Appends up to `size` bytes read from `file`; returns how many it had.
    // `uncached` tells whether any of them had to come from the disk.
    std::size_t put_file(const os::Handle& file, const std::string& path, std::size_t size,
                         bool& uncached) {
        if (size > buffer_size - used_) flush();
        char* to = buf_.get() + used_;
        std::error_code ec;
        const std::ptrdiff_t r = os::read_cached(file, to, size, ec);
        if (r < 0 && ec != std::errc::operation_would_block) io::fail(ec, "Cannot read " + path);
        std::size_t got = r > 0 ? static_cast<std::size_t>(r) : 0;
        uncached = got < size;
        if (uncached) got += io::read_full(file, to + got, size - got, path);
        used_ += got;
        return got;
    }

    // Appends a block of a large record's data, past the buffer.
    void put_block(const char* data, std::size_t n) {
        flush();
        io::write_all(out_, data, n, path_);
        written_ += n;
        kick_writeback();
    }

    // Appends `length` bytes of `from` (named `from_path`) from `offset`,
    // inside the kernel where the system can, read and written otherwise.
    void put_copy(const os::Handle& from, std::uint64_t offset, std::uint64_t length,
                  const std::string& from_path) {
        flush();
        std::error_code ec;
        while (length > 0 && copies_) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(length, copy_step));
            const std::ptrdiff_t r = os::copy_range(from, offset, out_, n, ec);
            if (r < 0 && ec == std::errc::function_not_supported) {
                copies_ = false;
                break;
            }
            if (r < 0) io::fail(ec, "Cannot write " + path_);
            if (r == 0) throw InvalidValueError(from_path + " ended early");
            offset += static_cast<std::uint64_t>(r);
            length -= static_cast<std::uint64_t>(r);
            written_ += static_cast<std::uint64_t>(r);
            kick_writeback();
        }
        while (length > 0) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer_size));
            std::size_t got = 0;
            while (got < n) {
                const std::ptrdiff_t r =
                    os::pread(from, buf_.get() + got, n - got, offset + got, ec);
                if (r < 0) io::fail(ec, "Cannot read " + from_path);
                if (r == 0) throw InvalidValueError(from_path + " ended early");
                got += static_cast<std::size_t>(r);
            }
            io::write_all(out_, buf_.get(), n, path_);
            offset += n;
            length -= n;
            written_ += n;
            kick_writeback();
        }
    }

    // Rewrites the data length of the last record, the record of the file
    // `source`.
    void patch(std::uint64_t length, const std::string& source) {
        unsigned char bytes[wire::data_length_bytes];
        wire::put_u64(bytes, length);
        if (length_at_ >= written_) {
            std::memcpy(buf_.get() + (length_at_ - written_), bytes, sizeof bytes);
            return;
        }
        if (stream_)
            throw InvalidValueError("Cannot pack " + quoted_path(source) +
                                    ": it got shorter while it was read, and its length is "
                                    "written to " +
                                    path_ + " already");
        // It straddles the file and the buffer.
        if (length_at_ + sizeof bytes > written_) flush();
        io::pwrite_all(out_, bytes, sizeof bytes, length_at_, path_);
    }

    void flush() {
        io::write_all(out_, buf_.get(), used_, path_);
        written_ += used_;
        used_ = 0;
        kick_writeback();
    }

    // Waits for the writeback started so far.
    void finish_writeback() { writeback_.finish(); }

    // Offset of the next byte to be put.
    [[nodiscard]] std::uint64_t offset() const { return written_ + used_; }

private:
    // Hands what has been written so far to the writeback, a step at a time.
    void kick_writeback() {
        if (stream_ || written_ - synced_ < tuning::writeback_step) return;
        writeback_.request(written_);
        synced_ = written_;
    }

    static constexpr std::size_t buffer_size = tuning::block_size;
    const os::Handle& out_;
    std::string path_;
    bool stream_;
    std::unique_ptr<char[]> buf_;
    std::size_t used_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t synced_ = 0;     // writeback has been asked for below this offset
    std::uint64_t length_at_ = 0;  // where the last record's data length lies
    bool copies_ = true;           // the system copies between the files by itself
    static constexpr std::size_t copy_step = std::size_t{1} << 30;
    Writeback writeback_;
};

}  // namespace

// The caller's side: records become jobs, handed in batches to a helper
// that lays them down in the ArchiveOutput (or laid down at once when there
// is no helper); a large file's data travels in blocks of a pool.
class ArchiveWriter::Impl {
public:
    Impl(const os::Handle& out, std::string path, bool stream, SourcePath source_path)
        : output_(out, std::move(path), stream), source_path_(std::move(source_path)) {
        // Each small file waiting is open: up to three batches (the caller's,
        // the queued one, the helper's) within the descriptors to spare.
        batch_files_ = std::clamp<std::size_t>(pipeline::spare_descriptors() / 3, 1,
                                               tuning::create_batch_files);
        threaded_ = helper_.start(1, [this](std::size_t) { run(); }) == 1;
    }

    ~Impl() {
        failure_.fail(0, nullptr);  // what is still queued is dropped
        queue_.close(batch_);
        helper_.join();
    }

    // Bytes of another archive, copied as they are.
    void put_copy(const os::Handle& from, std::uint64_t offset, std::uint64_t length,
                  const std::string& from_path) {
        Job job(Job::Kind::copy);
        job.from = &from;
        job.from_offset = offset;
        job.size = length;
        job.path = from_path;
        push(std::move(job));
    }

    void put_bytes(std::string bytes, bool head) {
        Job job(Job::Kind::raw);
        job.bytes = std::move(bytes);
        job.head = head;
        push(std::move(job));
    }

    // The path of the file of the record `name`, for messages.
    [[nodiscard]] std::string source_path(std::string_view name) const {
        return source_path_ ? source_path_(name) : std::string(name);
    }

    // The record `name` ended before its size.
    void note_short(std::string_view name) {
        std::lock_guard lock(short_mutex_);
        short_.emplace_back(name);
    }

    [[nodiscard]] std::vector<std::string> shortened() const {
        std::lock_guard lock(short_mutex_);
        return short_;
    }

    // A small file whose bytes are to be read by whichever thread writes.
    void put_small_file(std::string_view name, os::Handle in, std::uint64_t size) {
        Job job(Job::Kind::file);
        job.bytes = wire::record_head(name, size);
        job.file = std::move(in);
        job.path = source_path(name);
        job.size = size;
        job.seq = small_added_++;
        push(std::move(job));
    }

    // A buffer of records written already, emptied, or a fresh one.
    std::string spare() {
        std::lock_guard lock(spare_mutex_);
        if (spares_.empty()) return {};
        std::string s = std::move(spares_.back());
        spares_.pop_back();
        s.clear();
        return s;
    }

    void note_uncached() {
        read_ahead_until_.store(small_added_ + tuning::read_ahead_files, std::memory_order_relaxed);
    }

    // Whether the next small file should be read ahead: small files lately
    // found not in the system's cache (by the caller, or by the helper,
    // which reads such files a few dozen after they are added). Warm, that
    // call would be wasted.
    [[nodiscard]] bool wants_read_ahead() const {
        return threaded_ && small_added_ < read_ahead_until_.load(std::memory_order_relaxed);
    }

    // A block to read a large file's data into, once one is free.
    pipeline::BlockPool::Block take_block() {
        auto b = blocks_.take();
        if (!b) stopped();
        return b;
    }

    void put_block(pipeline::BlockPool::Block block, std::size_t n) {
        Job job(Job::Kind::block);
        job.block = std::move(block);
        job.size = n;
        push(std::move(job));
    }

    void patch_length(std::uint64_t value, const std::string& path) {
        Job job(Job::Kind::patch);
        job.size = value;
        job.path = path;
        push(std::move(job));
    }

    std::uint64_t finish() {
        if (threaded_) {
            queue_.close(batch_);
            helper_.join();
        } else {
            output_.flush();
        }
        output_.finish_writeback();
        failure_.rethrow();
        return output_.offset();
    }

    static constexpr std::size_t block_size = tuning::block_size;
    static constexpr std::uint64_t small_file = tuning::small_file;

private:
    struct Job {
        enum class Kind { raw, file, block, patch, copy };
        explicit Job(Kind k) : kind(k) {}
        Kind kind;
        std::string bytes;  // raw bytes, or a small file's record head
        bool head = false;
        os::Handle file;
        std::string path;
        std::uint64_t size = 0;  // a small file's size, a block's length, a patched length
        std::uint64_t seq = 0;   // a small file's number among the small files
        pipeline::BlockPool::Block block;
        const os::Handle* from = nullptr;  // a copy's archive, and where the bytes start
        std::uint64_t from_offset = 0;
    };

    // Small files are handed over in batches, so that the threads wake each
    // other rarely; anything else goes at once, with the batch before it.
    void push(Job job) {
        if (!threaded_) {
            write(job);
            blocks_.give(std::move(job.block));
            return;
        }
        const bool batched = job.kind == Job::Kind::file;
        batch_.push_back(std::move(job));
        if (batched && batch_.size() < batch_files_) return;
        if (!queue_.put(batch_)) stopped();
    }

    // Throws the helper's failure.
    [[noreturn]] void stopped() {
        failure_.rethrow();
        throw std::logic_error("archive writer stopped");
    }

    // The helper: writes the jobs in order, passing over those after a
    // failure, then what is buffered.
    void run() {
        std::vector<Job> jobs;
        while (queue_.take(jobs)) {
            for (Job& job : jobs) {
                if (!failure_.failed()) {
                    try {
                        write(job);
                    } catch (...) {
                        failure_.fail(0, std::current_exception());
                    }
                }
                job.file.reset();
                blocks_.give(std::move(job.block));
                keep_spare(job);
            }
            const std::size_t n = jobs.size();
            jobs.clear();
            queue_.finished(n);
        }
        if (failure_.failed()) return;
        try {
            output_.flush();
        } catch (...) {
            failure_.fail(0, std::current_exception());
        }
    }

    // Keeps the room of a large raw job's bytes for spare().
    void keep_spare(Job& job) {
        if (job.kind != Job::Kind::raw || job.bytes.capacity() < spare_least) return;
        std::lock_guard lock(spare_mutex_);
        if (spares_.size() < spare_most) spares_.push_back(std::move(job.bytes));
    }

    // One job, on whichever thread writes.
    void write(Job& job) {
        switch (job.kind) {
            case Job::Kind::raw:
                output_.put(job.bytes.data(), job.bytes.size(), job.head);
                break;
            case Job::Kind::file: {
                const auto n = static_cast<std::size_t>(job.size);
                output_.reserve(job.bytes.size() + n);
                output_.put(job.bytes.data(), job.bytes.size(), true);
                bool uncached = false;
                const std::size_t got = output_.put_file(job.file, job.path, n, uncached);
                if (uncached)
                    read_ahead_until_.store(job.seq + tuning::read_ahead_files,
                                            std::memory_order_relaxed);
                job.file.reset();
                if (got != n) {
                    output_.patch(got, job.path);
                    // The head holds the name between its two lengths.
                    note_short(std::string_view(job.bytes).substr(4, job.bytes.size() - 12));
                }
                break;
            }
            case Job::Kind::block:
                output_.put_block(job.block.get(), static_cast<std::size_t>(job.size));
                break;
            case Job::Kind::patch:
                output_.patch(job.size, job.path);
                break;
            case Job::Kind::copy:
                output_.put_copy(*job.from, job.from_offset, job.size, job.path);
                break;
        }
    }

    ArchiveOutput output_;  // the helper's, or the caller's without one
    SourcePath source_path_;
    // Buffers of records written, for spare(): a few, of some size.
    static constexpr std::size_t spare_least = std::size_t{16} << 10;
    static constexpr std::size_t spare_most = 4;
    std::mutex spare_mutex_;
    mutable std::mutex short_mutex_;
    std::vector<std::string> short_;  // the records whose files ended early
    std::vector<std::string> spares_;
    std::size_t batch_files_ = tuning::create_batch_files;
    std::vector<Job> batch_;  // the caller's, not yet handed over
    pipeline::Failure failure_;
    pipeline::Handoff<Job> queue_{failure_.token()};
    pipeline::BlockPool blocks_{tuning::block_count, tuning::block_size, failure_.token()};
    pipeline::Workers helper_;
    bool threaded_ = false;
    std::uint64_t small_added_ = 0;  // the caller's
    // Small files are read ahead while their number is below this.
    std::atomic<std::uint64_t> read_ahead_until_{0};
};

ArchiveWriter::ArchiveWriter(const os::Handle& out, std::string path, Output kind,
                             SourcePath source_path)
    : impl_(std::make_unique<Impl>(out, std::move(path), kind == Output::stream,
                                   std::move(source_path))) {}

ArchiveWriter::~ArchiveWriter() = default;

bool ArchiveWriter::wants_read_ahead() const {
    return impl_->wants_read_ahead();
}

void ArchiveWriter::begin(std::uint32_t count) {
    impl_->put_bytes(wire::header(count), false);
}

void ArchiveWriter::add_record(const std::string& name, os::Handle source, std::uint64_t size,
                               const ChunkObserver& on_chunk, const std::stop_token& stop) {
    if (size <= Impl::small_file) {
        impl_->put_small_file(name, std::move(source), size);
        return;
    }
    impl_->put_bytes(wire::record_head(name, size), true);
    const std::string source_path = impl_->source_path(name);
    std::uint64_t done = 0;
    while (done < size) {
        if (stop.stop_requested()) throw CancelledError();
        auto block = impl_->take_block();
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(size - done, Impl::block_size));
        const std::size_t got = io::read_full(source, block.get(), want, source_path);
        done += got;
        impl_->put_block(std::move(block), got);
        if (got < want) break;  // the file ended early
        if (on_chunk) on_chunk(done);
    }
    if (done != size) {
        impl_->patch_length(done, source_path);
        impl_->note_short(name);
    }
}

void ArchiveWriter::add_copy(const os::Handle& from, std::uint64_t offset, std::uint64_t length,
                             const std::string& from_path) {
    // In steps, so that a stop and the progress come between them.
    constexpr std::uint64_t step = std::uint64_t{64} << 20;
    while (length > 0) {
        const std::uint64_t n = std::min(length, step);
        impl_->put_copy(from, offset, n, from_path);
        offset += n;
        length -= n;
    }
}

std::vector<std::string> ArchiveWriter::shortened() const {
    return impl_->shortened();
}

void ArchiveWriter::add_record_data(const std::string& name, std::string_view data) {
    std::string record = wire::record_head(name, data.size());
    record.append(data);
    impl_->put_bytes(std::move(record), false);
}

void ArchiveWriter::add_records(std::string records) {
    if (!records.empty()) impl_->put_bytes(std::move(records), false);
}

std::string ArchiveWriter::spare() {
    return impl_->spare();
}

void ArchiveWriter::note_uncached() {
    impl_->note_uncached();
}

std::uint64_t ArchiveWriter::finish() {
    return impl_->finish();
}

}  // namespace varn
