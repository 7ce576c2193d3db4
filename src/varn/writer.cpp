#include "writer.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "io.hpp"
#include "varn/varn.hpp"
#include "wire.hpp"

namespace varn {
namespace {

// Starts the disk writing the archive's bytes on a helper thread, a range at
// a time while the archive is still being written, so that the final fsync
// has little left to wait for and the writer never waits on the disk's
// queue itself. Started only once an archive is large enough to need it.
class Writeback {
public:
    explicit Writeback(const os::Handle& out) : out_(out) {}
    Writeback(const Writeback&) = delete;
    Writeback& operator=(const Writeback&) = delete;
    ~Writeback() { finish(); }

    // Asks for everything below `offset` to be written back.
    void request(std::uint64_t offset) {
        {
            std::lock_guard lock(mutex_);
            wanted_ = offset;
        }
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        wake_.notify_one();
    }

    // Stops the helper once it has started what was asked.
    void finish() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || wanted_ > started_; });
            if (wanted_ > started_) {
                const std::uint64_t from = started_;
                const std::uint64_t to = wanted_;
                lock.unlock();
                os::start_writeback(out_, from, to - from);
                lock.lock();
                started_ = to;
            } else if (stop_) {
                return;
            }
        }
    }

    const os::Handle& out_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::uint64_t wanted_ = 0;
    std::uint64_t started_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace

class ArchiveWriter::Impl {
public:
    Impl(const os::Handle& out, std::string path)
        : out_(out), path_(std::move(path)), buf_(new char[buffer_size]), writeback_(out) {}

    void put(const void* data, std::size_t n) {
        const char* p = static_cast<const char*>(data);
        while (n > 0) {
            if (used_ == buffer_size) flush();
            std::size_t k = std::min(n, buffer_size - used_);
            std::memcpy(buf_.get() + used_, p, k);
            used_ += k;
            p += k;
            n -= k;
        }
    }

    // Appends up to `n` bytes of `in`; returns how many it held.
    std::uint64_t put_file(const os::Handle& in, const std::string& in_path, std::uint64_t n,
                           const ChunkObserver& on_chunk) {
        if (n <= buffer_size - used_) {
            std::size_t got = io::read_full(in, buf_.get() + used_, static_cast<std::size_t>(n), in_path);
            used_ += got;
            return got;
        }
        flush();
        std::uint64_t done = 0;
        while (done < n) {
            const std::uint64_t chunk = std::min(n - done, report_step);
            const std::uint64_t got = io::copy_range(in, in_path, out_, path_, chunk, buf_.get(), buffer_size);
            done += got;
            written_ += got;
            kick_writeback();
            if (got < chunk) break;  // the file ended early
            if (on_chunk) on_chunk(done);
        }
        return done;
    }

    // Offset of the next byte to be put.
    [[nodiscard]] std::uint64_t offset() const { return written_ + used_; }

    // Rewrites 8 bytes already put at `at`.
    void patch(std::uint64_t at, const unsigned char (&bytes)[8]) {
        if (at >= written_) {
            std::memcpy(buf_.get() + (at - written_), bytes, 8);
            return;
        }
        if (at + 8 > written_) flush();  // straddles the file and the buffer
        io::pwrite_all(out_, bytes, 8, at, path_);
    }

    void flush() {
        io::write_all(out_, buf_.get(), used_, path_);
        written_ += used_;
        used_ = 0;
        kick_writeback();
    }

    void finish() {
        flush();
        writeback_.finish();
    }

private:
    // Hands what has been written so far to the writeback helper, a step at
    // a time.
    void kick_writeback() {
        if (written_ - synced_ < writeback_step) return;
        writeback_.request(written_);
        synced_ = written_;
    }

    static constexpr std::uint64_t writeback_step = std::uint64_t{32} << 20;
    static constexpr std::uint64_t report_step = std::uint64_t{4} << 20;
    static constexpr std::size_t buffer_size = std::size_t{1} << 20;
    const os::Handle& out_;
    std::string path_;
    std::unique_ptr<char[]> buf_;
    std::size_t used_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t synced_ = 0;  // writeback has been asked for below this offset
    Writeback writeback_;
};

ArchiveWriter::ArchiveWriter(const os::Handle& out, std::string path)
    : impl_(std::make_unique<Impl>(out, std::move(path))) {}

ArchiveWriter::~ArchiveWriter() = default;

void ArchiveWriter::begin(std::uint32_t count) {
    unsigned char field[4];
    impl_->put(MAGIC.data(), MAGIC.size());
    wire::put_u32(field, count);
    impl_->put(field, 4);
}

std::uint64_t ArchiveWriter::add_record(const std::string& name, const os::Handle& source,
                                        const std::string& source_path, std::uint64_t size,
                                        const ChunkObserver& on_chunk) {
    unsigned char field[8];
    wire::put_u32(field, static_cast<std::uint32_t>(name.size()));
    impl_->put(field, 4);
    impl_->put(name.data(), name.size());
    const std::uint64_t length_at = impl_->offset();
    wire::put_u64(field, size);
    impl_->put(field, 8);
    const std::uint64_t got = impl_->put_file(source, source_path, size, on_chunk);
    if (got != size) {
        wire::put_u64(field, got);
        impl_->patch(length_at, field);
    }
    return got;
}

void ArchiveWriter::finish() { impl_->finish(); }

}  // namespace varn
