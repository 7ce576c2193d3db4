#include "writer.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "io.hpp"
#include "pipeline.hpp"
#include "tuning.hpp"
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
        if (!thread_.joinable() && !alone_) {
            if (!pipeline::serial()) thread_ = pipeline::try_start([this] { run(); });
            alone_ = !thread_.joinable();
        }
        if (alone_) {
            // No helper: the caller starts the writeback itself.
            os::start_writeback(out_, started_, offset - started_);
            started_ = offset;
            return;
        }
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
    bool alone_ = false;  // no helper could be (or may be) started
    std::thread thread_;
};

}  // namespace

class ArchiveWriter::Impl {
public:
    Impl(const os::Handle& out, std::string path)
        : out_(out), path_(std::move(path)), buf_(new char[buffer_size]), writeback_(out) {
        for (int i = 0; i < block_count; ++i) free_blocks_.emplace_back(new char[block_size]);
        // Each small file waiting is open: up to three batches (the caller's,
        // the queued one, the helper's) within the descriptors to spare.
        batch_files_ = std::clamp<std::size_t>(pipeline::spare_descriptors() / 3, 1,
                                               tuning::create_batch_files);
        // Without a helper thread the caller writes each job as it comes.
        if (!pipeline::serial()) thread_ = pipeline::try_start([this] { run(); });
    }

    ~Impl() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            failed_ = true;  // drop what is queued
        }
        push(Job(Job::Kind::stop));
        thread_.join();
    }

    void put_bytes(std::string bytes, bool header) {
        Job job(Job::Kind::raw);
        job.bytes = std::move(bytes);
        job.header = header;
        push(std::move(job));
    }

    void put_small_file(std::string header, os::Handle in, const std::string& path,
                        std::uint64_t size) {
        Job job(Job::Kind::file);
        job.bytes = std::move(header);
        job.file = std::move(in);
        job.path = path;
        job.size = size;
        push(std::move(job));
    }

    // A block to read a large file's data into, once one is free.
    std::unique_ptr<char[]> take_block() {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return failed_ || !free_blocks_.empty(); });
        rethrow_locked();
        auto b = std::move(free_blocks_.back());
        free_blocks_.pop_back();
        return b;
    }

    void put_block(std::unique_ptr<char[]> block, std::size_t n) {
        Job job(Job::Kind::block);
        job.block = std::move(block);
        job.size = n;
        push(std::move(job));
    }

    void patch_length(std::uint64_t value) {
        Job job(Job::Kind::patch);
        job.size = value;
        push(std::move(job));
    }

    std::uint64_t finish() {
        if (!thread_.joinable()) {
            flush();
            writeback_.finish();
            return offset();
        }
        push(Job(Job::Kind::stop));
        thread_.join();
        writeback_.finish();
        std::lock_guard lock(mutex_);
        rethrow_locked();
        return offset();
    }

    static constexpr std::size_t block_size = tuning::block_size;
    static constexpr std::uint64_t small_file = tuning::small_file;

private:
    struct Job {
        enum class Kind { raw, file, block, patch, stop };
        explicit Job(Kind k = Kind::stop) : kind(k) {}
        Kind kind;
        std::string bytes;  // raw bytes, or a small file's record header
        bool header = false;
        os::Handle file;
        std::string path;
        std::uint64_t size = 0;  // a small file's size, a block's length, a patched length
        std::unique_ptr<char[]> block;
    };

    // Small files are handed over in batches, so that the threads wake each
    // other rarely; anything else goes at once, with the batch before it.
    void push(Job job) {
        if (!thread_.joinable()) {
            write(job);
            if (job.block) free_blocks_.push_back(std::move(job.block));
            return;
        }
        const bool batched = job.kind == Job::Kind::file;
        batch_.push_back(std::move(job));
        if (batched && batch_.size() < batch_files_) return;
        std::unique_lock lock(mutex_);
        const bool stop = batch_.back().kind == Job::Kind::stop;
        room_.wait(lock, [&] { return failed_ || stop || jobs_.empty(); });
        if (!stop) rethrow_locked();
        if (jobs_.empty()) {
            jobs_.swap(batch_);
        } else {
            for (Job& j : batch_) jobs_.push_back(std::move(j));
            batch_.clear();
        }
        work_.notify_one();
    }

    // Throws the helper's failure (with the lock held).
    void rethrow_locked() {
        if (error_) std::rethrow_exception(error_);
        if (failed_) throw std::logic_error("archive writer stopped");
    }

    // The helper: writes the jobs in order until told to stop.
    void run() {
        std::vector<Job> jobs;
        for (;;) {
            bool skip = false;
            {
                std::unique_lock lock(mutex_);
                work_.wait(lock, [this] { return !jobs_.empty(); });
                jobs.swap(jobs_);
                skip = failed_;
                room_.notify_all();  // room for the next batch
            }
            bool stop = false;
            for (Job& job : jobs) {
                stop = stop || job.kind == Job::Kind::stop;
                if (stop) break;
                if (!skip) {
                    try {
                        write(job);
                    } catch (...) {
                        fail(std::current_exception());
                        skip = true;
                    }
                }
                job.file.reset();
                if (job.block) {
                    std::lock_guard lock(mutex_);
                    free_blocks_.push_back(std::move(job.block));
                    room_.notify_all();
                }
            }
            jobs.clear();
            if (stop) {
                if (!skip) {
                    try {
                        flush();
                    } catch (...) {
                        fail(std::current_exception());
                    }
                }
                return;
            }
        }
    }

    void fail(std::exception_ptr e) {
        std::lock_guard lock(mutex_);
        if (!error_) error_ = std::move(e);
        failed_ = true;
        room_.notify_all();
    }

    void write(Job& job) {
        switch (job.kind) {
            case Job::Kind::raw:
                put(job.bytes.data(), job.bytes.size());
                if (job.header) length_at_ = offset() - wire::data_length_bytes;
                break;
            case Job::Kind::file: {
                put(job.bytes.data(), job.bytes.size());
                length_at_ = offset() - wire::data_length_bytes;
                const auto n = static_cast<std::size_t>(job.size);
                if (n > buffer_size - used_) flush();
                const std::size_t got = io::read_full(job.file, buf_.get() + used_, n, job.path);
                used_ += got;
                job.file.reset();
                if (got != n) patch(got);
                break;
            }
            case Job::Kind::block:
                flush();
                io::write_all(out_, job.block.get(), static_cast<std::size_t>(job.size), path_);
                written_ += job.size;
                kick_writeback();
                break;
            case Job::Kind::patch:
                patch(job.size);
                break;
            case Job::Kind::stop:
                break;
        }
    }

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

    // Offset of the next byte to be put.
    [[nodiscard]] std::uint64_t offset() const { return written_ + used_; }

    // Rewrites the data length of the last record.
    void patch(std::uint64_t length) {
        unsigned char bytes[wire::data_length_bytes];
        wire::put_u64(bytes, length);
        if (length_at_ >= written_) {
            std::memcpy(buf_.get() + (length_at_ - written_), bytes, sizeof bytes);
            return;
        }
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

    // Hands what has been written so far to the writeback helper, a step at
    // a time.
    void kick_writeback() {
        if (written_ - synced_ < writeback_step) return;
        writeback_.request(written_);
        synced_ = written_;
    }

    static constexpr std::uint64_t writeback_step = tuning::writeback_step;
    static constexpr std::size_t buffer_size = tuning::block_size;
    static constexpr int block_count = tuning::block_count;
    std::size_t batch_files_ = tuning::create_batch_files;

    // The helper's own state.
    const os::Handle& out_;
    std::string path_;
    std::unique_ptr<char[]> buf_;
    std::size_t used_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t synced_ = 0;     // writeback has been asked for below this offset
    std::uint64_t length_at_ = 0;  // where the last record's data length lies
    Writeback writeback_;

    // Shared between the caller and the helper.
    std::mutex mutex_;
    std::condition_variable work_;  // jobs to do
    std::condition_variable room_;  // room in the queue, a free block, or a failure
    std::vector<Job> batch_;        // the caller's, not yet handed over
    std::vector<Job> jobs_;         // handed over, not yet taken
    std::vector<std::unique_ptr<char[]>> free_blocks_;
    std::exception_ptr error_;
    bool failed_ = false;
    std::thread thread_;
};

ArchiveWriter::ArchiveWriter(const os::Handle& out, std::string path)
    : impl_(std::make_unique<Impl>(out, std::move(path))) {}

ArchiveWriter::~ArchiveWriter() = default;

void ArchiveWriter::begin(std::uint32_t count) {
    impl_->put_bytes(wire::header(count), false);
}

void ArchiveWriter::add_record(const std::string& name, os::Handle source,
                               const std::string& source_path, std::uint64_t size,
                               const ChunkObserver& on_chunk, const std::stop_token& stop) {
    std::string header = wire::record_head(name, size);
    if (size <= Impl::small_file) {
        impl_->put_small_file(std::move(header), std::move(source), source_path, size);
        return;
    }
    impl_->put_bytes(std::move(header), true);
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
    if (done != size) impl_->patch_length(done);
}

void ArchiveWriter::add_record_data(const std::string& name, std::string_view data) {
    std::string record(4 + name.size() + 8, '\0');
    auto* p = reinterpret_cast<unsigned char*>(record.data());
    wire::put_u32(p, static_cast<std::uint32_t>(name.size()));
    std::memcpy(p + 4, name.data(), name.size());
    wire::put_u64(p + 4 + name.size(), data.size());
    record.append(data);
    impl_->put_bytes(std::move(record), false);
}

std::uint64_t ArchiveWriter::finish() {
    return impl_->finish();
}

}  // namespace varn
