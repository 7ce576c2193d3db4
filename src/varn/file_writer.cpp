#include "file_writer.hpp"

#include <algorithm>
#include <utility>

#include "io.hpp"
#include "message.hpp"
#include "text.hpp"

namespace varn {
namespace {

// The file one record is written to. A new file is created under its own
// name; an existing one stays as it was until its replacement is complete,
// which is written beside it under a hidden temporary name and then renamed
// over it (replacing a link there, never following it). Unless committed,
// whatever was created is removed again.
class TargetFile {
public:
    TargetFile(const os::Handle& dir, std::string name, std::string path, const std::string& entry,
               const os::Info& archive)
        : dir_(dir), name_(std::move(name)), path_(std::move(path)) {
        std::error_code ec;
        handle_ = os::create_at(dir_, name_, ec);
        if (ec == std::errc::file_exists) {
            std::error_code sec;
            const os::Info there = os::stat_at(dir_, name_, sec);
            if (!sec && there.same_file(archive))
                refuse_entry(entry, "it would overwrite the archive being read");
            if (!sec && there.kind == os::Kind::directory)
                io::fail(std::make_error_code(std::errc::is_a_directory), "Cannot write " + path_);
            for (int attempt = 0; attempt < 16; ++attempt) {
                temp_ = temp_name();
                handle_ = os::create_at(dir_, temp_, ec);
                if (ec != std::errc::file_exists) break;
            }
            if (ec) temp_.clear();
        }
        if (ec) io::fail(ec, "Cannot write " + path_);
        created_ = true;
    }
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    ~TargetFile() {
        handle_.reset();
        if (!created_) return;
        std::error_code ec;
        os::unlink_at(dir_, temp_.empty() ? name_ : temp_, ec);
    }

    [[nodiscard]] const os::Handle& handle() const { return handle_; }
    [[nodiscard]] const std::string& path() const { return path_; }

    void commit() {
        handle_.reset();
        if (!temp_.empty()) {
            std::error_code ec;
            os::rename_at(dir_, temp_, name_, ec);
            if (ec) io::fail(ec, "Cannot write " + path_);
        }
        created_ = false;
    }

private:
    std::string temp_name() const {
        // Kept short so that a long name still has a temporary one that fits.
        return ".varn-" + random_suffix(10) + ".tmp";
    }

    const os::Handle& dir_;
    std::string name_;
    std::string path_;
    std::string temp_;  // set when an existing file is being replaced
    os::Handle handle_;
    bool created_ = false;
};

constexpr std::size_t batch_files = 32;
constexpr std::size_t batch_limit = std::size_t{2} << 20;
constexpr int block_count = 4;
// One lane more than there are cores, two to four: creating files often
// waits inside the kernel, and a spare lane keeps the cores busy meanwhile
// (three lanes measured about a tenth faster than two on two cores).
std::size_t lane_count() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency() + 1, 2, 4);
}
constexpr std::size_t last_sweep = 4096;
constexpr std::uint64_t none = UINT64_MAX;

}  // namespace

struct FileWriter::Job {
    enum class Kind { small, open_large, block, commit_large };
    Job(Kind k, std::uint64_t i) : kind(k), index(i) {}
    Kind kind;
    std::uint64_t index;  // the file's place among the files added
    std::shared_ptr<const os::Handle> dir;
    std::string leaf, path, entry, data;
    std::uint64_t size = 0;
    std::unique_ptr<char[]> block;
};

struct FileWriter::Lane {
    // The caller's: jobs not yet handed over, and how many were queued.
    std::vector<Job> batch;
    std::size_t batch_bytes = 0;
    std::uint64_t queued = 0;

    // Shared with the lane's thread.
    std::mutex mutex;
    std::condition_variable work;  // jobs to do, or stop
    std::condition_variable idle;  // the queue taken, jobs done, or a failure
    std::vector<Job> jobs;         // handed over, not yet taken
    bool busy = false;
    bool stop = false;
    std::atomic<std::uint64_t> done{0};  // jobs finished (written or passed over)

    // The lane's own.
    std::unique_ptr<TargetFile> large;  // the large file being written
    std::shared_ptr<const os::Handle> large_dir;
    std::thread thread;
};

FileWriter::FileWriter(const os::Info& archive, std::uint64_t total_bytes)
    : archive_(archive), total_bytes_(total_bytes) {
    for (int i = 0; i < block_count; ++i) free_blocks_.emplace_back(new char[block_size]);
    for (std::size_t i = 0, n = lane_count(); i < n; ++i)
        lanes_.push_back(std::make_unique<Lane>());
    for (auto& lane : lanes_) lane->thread = std::thread([this, l = lane.get()] { run(*l); });
}

FileWriter::~FileWriter() {
    stop();
}

FileWriter::Lane& FileWriter::lane_of(const Folder& folder) {
    const std::uint64_t h = IdHash()(folder.id) * 0x9E3779B97F4A7C15ull;
    return *lanes_[(h >> 32) % lanes_.size()];
}

void FileWriter::add(const Folder& folder, std::string leaf, std::string path, std::string entry,
                     std::string data) {
    Job job(Job::Kind::small, next_index_++);
    job.dir = folder.handle;
    job.leaf = std::move(leaf);
    job.path = std::move(path);
    job.entry = std::move(entry);
    job.data = std::move(data);
    Lane& lane = lane_of(folder);
    enqueue(lane, std::move(job), false);
    if (last_.size() >= last_sweep) {
        std::erase_if(last_,
                      [](const auto& kv) { return kv.second.lane->done.load() >= kv.second.seq; });
    }
    last_[folder.id] = {&lane, lane.queued};
}

void FileWriter::open_large(const Folder& folder, std::string leaf, std::string path,
                            std::string entry, std::uint64_t size) {
    Job job(Job::Kind::open_large, next_index_++);
    job.dir = folder.handle;
    job.leaf = std::move(leaf);
    job.path = std::move(path);
    job.entry = std::move(entry);
    job.size = size;
    large_lane_ = &lane_of(folder);
    large_folder_ = folder.id;
    enqueue(*large_lane_, std::move(job), false);
}

std::unique_ptr<char[]> FileWriter::take_block() {
    std::unique_lock lock(blocks_mutex_);
    block_freed_.wait(lock, [this] { return failed_at_ != none || !free_blocks_.empty(); });
    if (failed_at_ != none) {
        lock.unlock();
        stop_and_throw();
    }
    auto b = std::move(free_blocks_.back());
    free_blocks_.pop_back();
    return b;
}

void FileWriter::add_block(std::unique_ptr<char[]> block, std::size_t n) {
    Job job(Job::Kind::block, next_index_ - 1);
    job.block = std::move(block);
    job.size = n;
    enqueue(*large_lane_, std::move(job), true);
}

void FileWriter::commit_large() {
    enqueue(*large_lane_, Job(Job::Kind::commit_large, next_index_ - 1), false);
    last_[large_folder_] = {large_lane_, large_lane_->queued};
}

void FileWriter::settle(const Folder& folder) {
    const auto it = last_.find(folder.id);
    if (it == last_.end()) return;
    const Last last = it->second;
    last_.erase(it);
    Lane& lane = *last.lane;
    if (lane.done >= last.seq) return;
    hand_over(lane);
    std::unique_lock lock(lane.mutex);
    lane.idle.wait(lock, [&] { return failed_at_ != none || lane.done >= last.seq; });
    if (failed_at_ != none) {
        lock.unlock();
        stop_and_throw();
    }
}

void FileWriter::drain() {
    for (auto& lane : lanes_) hand_over(*lane);
    for (auto& lane : lanes_) {
        std::unique_lock lock(lane->mutex);
        lane->idle.wait(lock,
                        [&] { return failed_at_ != none || (lane->jobs.empty() && !lane->busy); });
    }
    if (failed_at_ != none) stop_and_throw();
    last_.clear();
}

void FileWriter::enqueue(Lane& lane, Job job, bool hand_over_now) {
    lane.batch_bytes += job.data.size();
    lane.batch.push_back(std::move(job));
    ++lane.queued;
    if (!hand_over_now && lane.batch.size() < batch_files && lane.batch_bytes < batch_limit) return;
    hand_over(lane);
    // A lane that has run dry gets what is waiting for it too.
    for (auto& other : lanes_) {
        if (other.get() == &lane || other->batch.empty()) continue;
        std::lock_guard lock(other->mutex);
        if (!other->jobs.empty() || other->busy) continue;
        other->jobs.swap(other->batch);
        other->batch_bytes = 0;
        other->work.notify_one();
    }
}

// Queues the lane's batch once the lane has taken the previous one.
void FileWriter::hand_over(Lane& lane) {
    if (lane.batch.empty()) return;
    std::unique_lock lock(lane.mutex);
    lane.idle.wait(lock, [&] { return failed_at_ != none || lane.jobs.empty(); });
    if (failed_at_ != none) {
        lock.unlock();
        stop_and_throw();
    }
    lane.jobs.swap(lane.batch);
    lane.batch_bytes = 0;
    lane.work.notify_one();
}

void FileWriter::write(Lane& lane, Job& job) {
    switch (job.kind) {
        case Job::Kind::small: {
            TargetFile target(*job.dir, job.leaf, job.path, job.entry, archive_);
            io::write_all(target.handle(), job.data.data(), job.data.size(), job.path);
            target.commit();
            break;
        }
        case Job::Kind::open_large:
            lane.large =
                std::make_unique<TargetFile>(*job.dir, job.leaf, job.path, job.entry, archive_);
            lane.large_dir = std::move(job.dir);
            // No more than the archive holds: a declared length may lie.
            os::preallocate(lane.large->handle(), std::min(job.size, total_bytes_));
            break;
        case Job::Kind::block:
            io::write_all(lane.large->handle(), job.block.get(), static_cast<std::size_t>(job.size),
                          lane.large->path());
            break;
        case Job::Kind::commit_large:
            lane.large->commit();
            lane.large.reset();
            lane.large_dir.reset();
            break;
    }
}

void FileWriter::run(Lane& lane) {
    std::vector<Job> jobs;
    std::unique_lock lock(lane.mutex);
    for (;;) {
        lane.work.wait(lock, [&] { return lane.stop || !lane.jobs.empty(); });
        if (lane.jobs.empty()) break;
        jobs.swap(lane.jobs);
        lane.busy = true;
        lane.idle.notify_all();  // room for the next batch
        lock.unlock();
        for (Job& job : jobs) {
            // A file after one that failed is passed over, as is the rest of
            // a large file whose start failed.
            if (job.index < failed_at_) {
                try {
                    write(lane, job);
                } catch (...) {
                    failed(job.index, std::current_exception());
                }
            }
            if (job.block) {
                std::lock_guard relock(blocks_mutex_);
                free_blocks_.push_back(std::move(job.block));
                block_freed_.notify_all();
            }
        }
        const std::size_t n = jobs.size();
        jobs.clear();
        lock.lock();
        lane.busy = false;
        lane.done += n;
        lane.idle.notify_all();
    }
    lock.unlock();
    lane.large.reset();  // removes a large file left uncommitted
    lane.large_dir.reset();
}

void FileWriter::failed(std::uint64_t index, std::exception_ptr e) {
    {
        std::lock_guard lock(failure_mutex_);
        if (index >= failed_at_) return;
        failure_ = std::move(e);
        failed_at_ = index;
    }
    // Wakes the caller, whatever it waits for.
    for (auto& lane : lanes_) {
        { std::lock_guard lock(lane->mutex); }
        lane->idle.notify_all();
    }
    { std::lock_guard lock(blocks_mutex_); }
    block_freed_.notify_all();
}

void FileWriter::stop_and_throw() {
    stop();
    std::lock_guard lock(failure_mutex_);
    std::rethrow_exception(failure_);
}

void FileWriter::stop() {
    if (stopped_) return;
    stopped_ = true;
    for (auto& lane : lanes_) {
        std::lock_guard lock(lane->mutex);
        for (Job& j : lane->batch) lane->jobs.push_back(std::move(j));
        lane->batch.clear();
        lane->stop = true;
        lane->work.notify_one();
    }
    for (auto& lane : lanes_) lane->thread.join();
}

}  // namespace varn
