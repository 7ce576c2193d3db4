// Unpacking an archive into a folder. Every entry is resolved component by
// component from a handle on the destination, never following a link, so no
// name and no link already in the destination can lead a write outside it.
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "folder_cursor.hpp"
#include "io.hpp"
#include "message.hpp"
#include "os.hpp"
#include "reader_access.hpp"
#include "text.hpp"
#include "varn/names.hpp"
#include "varn/reader.hpp"
#include "varn/varn.hpp"

namespace varn {
namespace {

[[noreturn]] void refuse(const std::string& name, std::string_view why) {
    throw InvalidValueError("Refusing entry " + quoted_name(name) + ": " + std::string(why));
}

// The destination's path joined with the first `n` of `parts`.
std::string path_of(const std::string& root, const std::vector<std::string_view>& parts,
                    std::size_t n) {
    std::string p = root;
    for (std::size_t i = 0; i < n; ++i) p = os::join(p, std::string(parts[i]));
    return p;
}

// Moves `cursor` to the folders `parts` beneath the destination, creating
// those that are missing. A link where a folder is needed is refused.
void enter_folders(FolderCursor& cursor, const std::vector<std::string_view>& parts,
                   const std::string& root, const std::string& entry) {
    std::error_code ec;
    std::size_t i = cursor.common_prefix(parts, ec);
    if (ec) io::fail(ec, "Cannot open folder " + path_of(root, parts, cursor.depth()));
    for (; i < parts.size(); ++i) {
        const std::string name(parts[i]);
        if (cursor.down(name, ec)) continue;
        if (ec == std::errc::no_such_file_or_directory) {
            os::mkdir_at(cursor.handle(), name, ec);
            if (ec && ec != std::errc::file_exists)
                io::fail(ec, "Cannot create folder " + path_of(root, parts, i + 1));
            if (cursor.down(name, ec)) continue;
        }
        std::error_code sec;
        os::Info what = os::stat_at(cursor.handle(), name, sec);
        if (!sec && what.kind == os::Kind::symlink)
            refuse(entry,
                   quoted_name(path_of(root, parts, i + 1)) + " in the destination is a link");
        io::fail(ec, "Cannot create folder " + path_of(root, parts, i + 1));
    }
}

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
                refuse(entry, "it would overwrite the archive being read");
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

// Writes the files on a helper thread while the caller reads the archive on.
// Small records are handed over whole, in batches, so that the threads wake
// each other rarely; large ones as a file opened, then blocks of its data
// from a few reused buffers, then the file committed. Files are written in
// the order they are added; the bytes waiting stay bounded.
class FileWriter {
public:
    static constexpr std::uint64_t small_record = std::uint64_t{256} << 10;
    static constexpr std::size_t block_size = std::size_t{1} << 20;

    FileWriter(const os::Info& archive, std::uint64_t total_bytes)
        : archive_(archive), total_bytes_(total_bytes), thread_([this] { run(); }) {
        for (int i = 0; i < block_count; ++i) free_blocks_.emplace_back(new char[block_size]);
    }
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Writes what is queued (unless a file failed), then stops; a large
    // file not yet committed is removed.
    ~FileWriter() {
        std::unique_lock lock(mutex_);
        if (!error_) {
            for (Job& j : batch_) jobs_.push_back(std::move(j));
        }
        stop_ = true;
        work_.notify_one();
        lock.unlock();
        thread_.join();
    }

    void add(std::shared_ptr<const os::Handle> dir, std::string leaf, std::string path,
             std::string entry, std::string data) {
        batch_bytes_ += data.size();
        Job job(Job::Kind::small);
        job.dir = std::move(dir);
        job.leaf = std::move(leaf);
        job.path = std::move(path);
        job.entry = std::move(entry);
        job.data = std::move(data);
        batch_.push_back(std::move(job));
        if (batch_.size() >= batch_files || batch_bytes_ >= batch_limit) hand_over();
    }

    // Starts a large file of `size` bytes, whose blocks follow.
    void open_large(std::shared_ptr<const os::Handle> dir, std::string leaf, std::string path,
                    std::string entry, std::uint64_t size) {
        Job job(Job::Kind::open_large);
        job.dir = std::move(dir);
        job.leaf = std::move(leaf);
        job.path = std::move(path);
        job.entry = std::move(entry);
        job.size = size;
        batch_.push_back(std::move(job));
    }

    // A buffer of block_size bytes for the next block, once one is free.
    std::unique_ptr<char[]> take_block() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return error_ || !free_blocks_.empty(); });
        if (error_) std::rethrow_exception(error_);
        auto b = std::move(free_blocks_.back());
        free_blocks_.pop_back();
        return b;
    }

    void add_block(std::unique_ptr<char[]> block, std::size_t n) {
        Job job(Job::Kind::block);
        job.block = std::move(block);
        job.size = n;
        batch_.push_back(std::move(job));
        hand_over();
    }

    void commit_large() { batch_.emplace_back(Job::Kind::commit_large); }

    // Waits until every file added is written; throws the first failure.
    void drain() {
        hand_over();
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return error_ || (jobs_.empty() && !busy_); });
        if (error_) std::rethrow_exception(error_);
    }

private:
    struct Job {
        enum class Kind { small, open_large, block, commit_large };
        explicit Job(Kind k) : kind(k) {}
        Kind kind;
        std::shared_ptr<const os::Handle> dir;
        std::string leaf, path, entry, data;
        std::uint64_t size = 0;
        std::unique_ptr<char[]> block;
    };
    static constexpr std::size_t batch_files = 32;
    static constexpr std::size_t batch_limit = std::size_t{2} << 20;
    static constexpr int block_count = 4;

    // Queues the batch once the helper has taken the previous one.
    void hand_over() {
        if (batch_.empty()) return;
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return error_ || jobs_.empty(); });
        if (error_) std::rethrow_exception(error_);
        jobs_.swap(batch_);
        batch_bytes_ = 0;
        work_.notify_one();
    }

    void write(Job& job) {
        switch (job.kind) {
            case Job::Kind::small: {
                TargetFile target(*job.dir, job.leaf, job.path, job.entry, archive_);
                io::write_all(target.handle(), job.data.data(), job.data.size(), job.path);
                target.commit();
                break;
            }
            case Job::Kind::open_large:
                large_ =
                    std::make_unique<TargetFile>(*job.dir, job.leaf, job.path, job.entry, archive_);
                large_dir_ = std::move(job.dir);
                // No more than the archive holds: a declared length may lie.
                os::preallocate(large_->handle(), std::min(job.size, total_bytes_));
                break;
            case Job::Kind::block:
                io::write_all(large_->handle(), job.block.get(), static_cast<std::size_t>(job.size),
                              large_->path());
                break;
            case Job::Kind::commit_large:
                large_->commit();
                large_.reset();
                large_dir_.reset();
                break;
        }
    }

    void run() {
        std::vector<Job> jobs;
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (jobs_.empty() || error_) break;
            jobs.swap(jobs_);
            busy_ = true;
            idle_.notify_all();  // room for the next batch
            lock.unlock();
            std::exception_ptr failure;
            for (Job& job : jobs) {
                if (!failure) {
                    try {
                        write(job);
                    } catch (...) {
                        failure = std::current_exception();
                    }
                }
                if (job.block) {
                    std::lock_guard relock(mutex_);
                    free_blocks_.push_back(std::move(job.block));
                    idle_.notify_all();
                }
            }
            jobs.clear();
            lock.lock();
            busy_ = false;
            if (failure) error_ = failure;
            idle_.notify_all();
            if (failure) break;
        }
        lock.unlock();
        large_.reset();  // removes a large file left uncommitted
        large_dir_.reset();
    }

    const os::Info archive_;
    const std::uint64_t total_bytes_;
    std::vector<Job> batch_;  // the caller's, not yet handed over
    std::size_t batch_bytes_ = 0;
    std::unique_ptr<TargetFile> large_;  // the helper's large file being written
    std::shared_ptr<const os::Handle> large_dir_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idle_;  // the queue taken, a block freed, the helper idle, or a failure
    std::vector<Job> jobs_;         // handed over, not yet taken
    std::vector<std::unique_ptr<char[]>> free_blocks_;
    bool busy_ = false;
    bool stop_ = false;
    std::exception_ptr error_;
    std::thread thread_;  // last: started once the rest is ready
};

}  // namespace

void extract_varn(const std::string& source, const std::string& dest,
                  const ProgressCallback& progress, const ByteProgressCallback& bytes) {
    const std::string root = dest.empty() ? std::string(".") : dest;
    std::error_code ec;
    os::create_directories(root, ec);
    if (ec) io::fail(ec, "Cannot create folder " + root);

    std::uint32_t count = 0;
    {
        ArchiveReader reader(source);
        count = reader.count();
        os::Handle root_handle = os::open_dir(root, ec);
        if (ec) io::fail(ec, "Cannot open folder " + root);
        const os::Info archive = os::fstat(ReaderAccess::handle(reader), ec);
        if (ec) io::fail(ec, "Cannot read " + source);
        FolderCursor cursor(std::move(root_handle));
        std::uint64_t done_bytes = 0;
        // The data of all records is at most what the archive holds beyond
        // its header; a pipe's size is not known.
        const std::uint64_t total_bytes = archive.kind == os::Kind::regular ? archive.size : 0;
        FileWriter files(archive, total_bytes);

        for (std::uint32_t i = 0; i < count; ++i) {
            RecordHeader rec = reader.next();
            if (progress) progress(i, count, rec.name);
            std::string_view why = unsafe_name_reason(rec.name);
            if (!why.empty()) refuse(rec.name, why);
            std::vector<std::string_view> parts = name_components(rec.name);
            if (parts.empty())
                io::fail(std::make_error_code(std::errc::is_a_directory), "Cannot write " + root);
            const std::string leaf(parts.back());
            parts.pop_back();
            // Files queued for the folders being left are written before
            // a folder is made or entered, so that the order of records
            // holds (a file "docs" before a folder "docs").
            if (!cursor.is_at(parts)) files.drain();
            enter_folders(cursor, parts, root, rec.name);
            std::string target_path = os::join(path_of(root, parts, parts.size()), leaf);
            if (rec.size <= FileWriter::small_record) {
                std::string data;
                reader.read_data(data);
                files.add(cursor.shared(), leaf, std::move(target_path), rec.name, std::move(data));
                if (bytes) bytes({rec.size, rec.size, done_bytes += rec.size, total_bytes});
                continue;
            }
            // A large record: the caller reads its blocks while the helper
            // writes them.
            files.open_large(cursor.shared(), leaf, std::move(target_path), rec.name, rec.size);
            std::uint64_t file_done = 0;
            while (file_done < rec.size) {
                auto block = files.take_block();
                const auto n = static_cast<std::size_t>(
                    std::min<std::uint64_t>(rec.size - file_done, FileWriter::block_size));
                reader.read_chunk(block.get(), n);
                file_done += n;
                files.add_block(std::move(block), n);
                if (bytes) bytes({file_done, rec.size, done_bytes + file_done, total_bytes});
            }
            files.commit_large();
            done_bytes += rec.size;
        }
        files.drain();
    }

    if (progress) progress(count, count, "Complete");
}

}  // namespace varn
