// Packing a file or folder into an archive.
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "io.hpp"
#include "os.hpp"
#include "varn/names.hpp"
#include "varn/varn.hpp"
#include "wire.hpp"

namespace varn {
namespace {

struct Entry {
    std::string name;  // entry name: relative, "/"-separated
};

// The file the archive is about to replace, which the walk must not pack.
struct Excluded {
    os::Info info;  // kind none when there is no such file
};

// Collects every regular file beneath `root` (links to files included, under
// their own names). Links to folders are not descended; folders that cannot
// be listed are passed over.
std::vector<Entry> walk(const std::string& root, const Excluded& excluded) {
    std::vector<Entry> files;
    std::vector<std::string> pending{""};  // relative folders still to list
    std::vector<os::DirEntry> listing;
    while (!pending.empty()) {
        std::string rel = std::move(pending.back());
        pending.pop_back();
        const std::string dir = rel.empty() ? root : os::join(root, rel);
        listing.clear();
        std::uint64_t dev = 0;
        if (!os::list_dir(dir, listing, dev)) continue;
        for (os::DirEntry& d : listing) {
            std::string name = rel.empty() ? d.name : rel + "/" + d.name;
            os::Kind kind = d.kind;
            if (kind == os::Kind::none) {  // the listing did not say
                std::error_code ec;
                os::Info own = os::stat(os::join(dir, d.name), false, ec);
                if (ec) continue;  // gone since the listing
                kind = own.kind;
                d.ino = own.ino;
            }
            if (kind == os::Kind::symlink) {
                // A link counts as what it points to; links to folders and
                // broken links are dropped.
                std::error_code ec;
                os::Info target = os::stat(os::join(dir, d.name), true, ec);
                if (ec || target.kind != os::Kind::regular) continue;
                if (target.same_file(excluded.info)) continue;
                files.push_back({std::move(name)});
            } else if (kind == os::Kind::directory) {
                pending.push_back(std::move(name));
            } else if (kind == os::Kind::regular) {
                if (excluded.info.kind != os::Kind::none) {
                    // Listings that give no file number need a stat to tell.
                    os::Info own{os::Kind::regular, 0, dev, d.ino, 0};
                    std::error_code ec;
                    if (d.ino == 0) own = os::stat(os::join(dir, d.name), true, ec);
                    if (!ec && own.same_file(excluded.info)) continue;
                }
                files.push_back({std::move(name)});
            }
        }
    }
    return files;
}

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

// Buffers the archive's bytes and sends them to the output file, keeping
// track of the offset so that a length field can be corrected afterwards.
class ArchiveWriter {
public:
    ArchiveWriter(const os::Handle& out, std::string path)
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
    std::uint64_t put_file(const os::Handle& in, const std::string& in_path, std::uint64_t n) {
        if (n <= buffer_size - used_) {
            std::size_t got = io::read_full(in, buf_.get() + used_, static_cast<std::size_t>(n), in_path);
            used_ += got;
            return got;
        }
        flush();
        std::uint64_t done = 0;
        while (done < n) {
            const std::uint64_t chunk = std::min(n - done, writeback_step);
            const std::uint64_t got = io::copy_range(in, in_path, out_, path_, chunk, buf_.get(), buffer_size);
            done += got;
            written_ += got;
            kick_writeback();
            if (got < chunk) break;  // the file ended early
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

    // Writes what is buffered and waits for the writeback helper to stop.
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
    static constexpr std::size_t buffer_size = std::size_t{1} << 20;
    const os::Handle& out_;
    std::string path_;
    std::unique_ptr<char[]> buf_;
    std::size_t used_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t synced_ = 0;  // writeback has been asked for below this offset
    Writeback writeback_;
};

// The archive file being written: unnamed (or under a hidden temporary name)
// until commit() puts it in place of `dest` in one step.
class PendingArchive {
public:
    PendingArchive(std::string dest, const os::Info& existing)
        : dest_(std::move(dest)), dir_(os::parent_path(dest_)), existing_(existing) {
        std::error_code ec;
        handle_ = os::open_unnamed(dir_, ec);
        if (ec == std::errc::not_supported) {
            handle_ = create_temp_name(ec);
        }
        if (ec) io::fail(ec, "Cannot write " + dest_);
        if (existing_.kind == os::Kind::regular) {
            // A replaced archive keeps its permissions; a new one gets the
            // ordinary ones the process's umask allows.
            os::set_mode(handle_, existing_.mode & 07777, ec);
        }
    }

    PendingArchive(const PendingArchive&) = delete;
    PendingArchive& operator=(const PendingArchive&) = delete;

    ~PendingArchive() {
        handle_.reset();
        if (!temp_.empty()) {
            std::error_code ec;
            os::remove_file(temp_, ec);
        }
    }

    [[nodiscard]] const os::Handle& handle() const { return handle_; }

    void commit() {
        std::error_code ec;
        os::fsync(handle_, ec);
        if (ec) io::fail(ec, "Cannot write " + dest_);
        if (temp_.empty()) {
            // An unnamed file: link it straight to `dest` when nothing is
            // there, otherwise under a temporary name that then replaces it.
            if (existing_.kind == os::Kind::none) {
                os::link_unnamed(handle_, dest_, ec);
                if (!ec) {
                    sync_dir();
                    return;
                }
                if (ec != std::errc::file_exists) io::fail(ec, "Cannot write " + dest_);
            }
            std::string temp;
            for (int attempt = 0;; ++attempt) {
                temp = temp_name();
                os::link_unnamed(handle_, temp, ec);
                if (ec != std::errc::file_exists || attempt == 16) break;
            }
            if (ec) io::fail(ec, "Cannot write " + dest_);
            temp_ = temp;
        }
        os::rename(temp_, dest_, ec);
        if (ec) io::fail(ec, "Cannot write " + dest_);
        temp_.clear();
        sync_dir();
    }

private:
    std::string temp_name() const {
        static thread_local std::mt19937_64 rng{std::random_device{}()};
        static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
        std::string suffix;
        for (int i = 0; i < 10; ++i) suffix += digits[rng() % 36];
        return os::join(dir_, "." + os::file_name(dest_) + "." + suffix + ".tmp");
    }

    os::Handle create_temp_name(std::error_code& ec) {
        for (int attempt = 0; attempt < 16; ++attempt) {
            std::string temp = temp_name();
            os::Handle h = os::create_exclusive(temp, ec);
            if (!ec) {
                temp_ = temp;
                return h;
            }
            if (ec != std::errc::file_exists) break;
        }
        return {};
    }

    // Makes the new name durable. A failure here leaves a complete archive
    // in place, so it is not reported.
    void sync_dir() {
        std::error_code ec;
        os::Handle d = os::open_dir(dir_, ec);
        if (!ec) os::fsync(d, ec);
    }

    std::string dest_;
    std::string dir_;
    os::Info existing_;
    os::Handle handle_;
    std::string temp_;  // the named temporary file, while there is one
};

}  // namespace

void create_varn(const std::string& source, const std::string& dest,
                 const ProgressCallback& progress,
                 const ByteProgressCallback& bytes) {
    (void)bytes;  // reported once the copy loops report chunks
    const std::string root = source.empty() ? std::string(".") : source;

    std::error_code ec;
    os::Info src = os::stat(root, true, ec);
    if (ec || (src.kind != os::Kind::regular && src.kind != os::Kind::directory))
        throw NotFoundError("Source not found: " + source);

    std::error_code dest_ec;
    os::Info existing = os::stat(dest, true, dest_ec);
    if (dest_ec) existing = {};

    std::vector<Entry> entries;
    if (src.kind == os::Kind::regular) {
        if (src.same_file(existing))
            throw InvalidValueError("The archive would replace its own source: " + source);
        entries.push_back({os::file_name(root)});
    } else {
        entries = walk(root, Excluded{existing});
        sort_entries(entries, [](const Entry& e) -> const std::string& { return e.name; },
                     native_path_rule);
    }

    if (entries.empty()) throw InvalidValueError("No files found to compress.");
    if (entries.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::range_error("Too many files for one archive: " +
                               std::to_string(entries.size()) + " (at most 4294967295)");
    for (const Entry& e : entries) {
        if (!is_valid_utf8(e.name))
            throw EncodingError("File name is not valid UTF-8: " + escape_name(e.name));
        if (e.name.size() > std::numeric_limits<std::uint32_t>::max())
            throw std::range_error("File name too long for the archive: " + e.name.substr(0, 64) + "…");
    }
    const auto total = static_cast<std::uint32_t>(entries.size());

    os::create_directories(os::parent_path(dest), ec);
    if (ec) io::fail(ec, "Cannot create folder " + os::parent_path(dest));
    if (existing.kind == os::Kind::directory)
        io::fail(std::make_error_code(std::errc::is_a_directory), "Cannot write " + dest);

    {
        PendingArchive archive(dest, existing);
        ArchiveWriter out(archive.handle(), dest);
        out.put(MAGIC.data(), MAGIC.size());
        unsigned char field[8];
        wire::put_u32(field, total);
        out.put(field, 4);

        // Sorted entries mostly share their folder: files are opened
        // relative to it rather than by their whole path each time.
        std::string folder_rel = "\n";  // no folder open yet
        os::Handle folder;
        for (std::uint32_t i = 0; i < total; ++i) {
            const Entry& e = entries[i];
            if (progress) progress(i, total, e.name);
            const std::string path =
                src.kind == os::Kind::regular ? root : os::join(root, e.name);
            os::Handle in;
            if (src.kind == os::Kind::regular) {
                in = os::open_read(path, ec);
            } else {
                const std::size_t slash = e.name.rfind('/');
                const std::string_view rel =
                    slash == std::string::npos ? std::string_view() : std::string_view(e.name).substr(0, slash);
                if (rel != folder_rel) {
                    folder_rel = rel;
                    folder = os::open_dir(rel.empty() ? root : os::join(root, folder_rel), ec);
                }
                in = folder.valid() ? os::open_read_at(folder, e.name.substr(slash + 1), ec)
                                    : os::open_read(path, ec);
            }
            if (ec) io::fail(ec, "Cannot open " + path);
            os::Info info = os::fstat(in, ec);
            if (ec) io::fail(ec, "Cannot read " + path);
            // Swapped since the walk for a folder, a pipe or a device.
            if (info.kind == os::Kind::directory)
                io::fail(std::make_error_code(std::errc::is_a_directory), "Cannot read " + path);
            if (info.kind != os::Kind::regular)
                throw InvalidValueError("Cannot read " + path + ": not a regular file");

            wire::put_u32(field, static_cast<std::uint32_t>(e.name.size()));
            out.put(field, 4);
            out.put(e.name.data(), e.name.size());
            // The size taken now is a first guess: the length stored is
            // what was actually read, so a file that shrank meanwhile still
            // gives a record whose length tells the truth.
            const std::uint64_t length_at = out.offset();
            wire::put_u64(field, info.size);
            out.put(field, 8);
            std::uint64_t got = out.put_file(in, path, info.size);
            if (got != info.size) {
                wire::put_u64(field, got);
                out.patch(length_at, field);
            }
        }
        out.finish();
        archive.commit();
    }

    if (progress) progress(total, total, "Complete");
}

}  // namespace varn
