#include "safe_files/extraction_writer.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

#include "format/message.hpp"
#include "pipeline/pipeline.hpp"
#include "safe_files/run_lock.hpp"
#include "system/io.hpp"
#include "system/text.hpp"
#include "system/tuning.hpp"
#include "varn/names.hpp"
#include "varn/varn.hpp"

namespace varn {

// Whether files can be renamed and removed in each folder written to
// (os::renames_at), asked once for each folder's handle: the answer is kept
// for as long as that handle lives.
class RenamingFolders {
public:
    bool renames(const std::shared_ptr<const os::Handle>& dir) {
        std::lock_guard guard(mutex_);
        Known& known = known_[dir.get()];
        if (known.handle.lock() != dir) {
            known = {dir, os::renames_at(*dir)};
            if (known_.size() > sweep)
                std::erase_if(known_, [](const auto& kv) { return kv.second.handle.expired(); });
        }
        return known.renames;
    }

private:
    static constexpr std::size_t sweep = 64;
    struct Known {
        std::weak_ptr<const os::Handle> handle;
        bool renames = true;
    };
    std::mutex mutex_;
    std::unordered_map<const os::Handle*, Known> known_;
};

// The file one record is written to, beside its target: an unnamed file
// where the system has them (nothing stays behind even after a kill; and
// linking one in costs less than renaming a named one), otherwise under a
// hidden temporary name, held by the run's lock in that folder (the next
// extraction into the folder removes one that no live run holds). It is put
// under its own name
// only when every record before it is in place, never over anything there
// unless asked to replace it (and then by renaming over it, replacing a link
// there, never following it). Unless placed, whatever was created is removed
// again. Its path, for messages, is made only when one is needed.
//
// In a folder where no file can be renamed or removed (os::renames_at: wine,
// past the host's path limit), nothing is made beside the target, since it
// could never go again: the bytes wait in a scratch file of the system's
// folder for temporary files (gone once closed, a kill included), and are
// copied into the target when it is placed, made new by handle; a replace
// copies the old bytes into another scratch file first and writes the new
// ones over the old file, putting the old ones back should that fail.
class TargetFile {
public:
    // `unnamed` says whether the system had unnamed files so far; it is
    // cleared when it has none, so that later files do not ask again.
    // In a `fresh` folder (see Folder) the file is made under its own name
    // at once, unless that name is taken (a name the archive repeats, or two
    // that the file system takes for one): then as anywhere else. `dev` is
    // the folder's device where known, so that the identities of its files
    // are told by their handles alone (see os::stat_beneath).
    TargetFile(std::shared_ptr<const os::Handle> dir, std::optional<std::uint64_t> dev,
               std::string name, const std::string& root, std::string entry,
               std::atomic<bool>& unnamed, RunLocks& locks, bool fresh, RenamingFolders& renaming)
        : locks_(locks),
          dir_(std::move(dir)),
          dev_(dev),
          name_(std::move(name)),
          root_(root),
          entry_(std::move(entry)) {
        std::error_code ec;
        if (fresh) {
            handle_ = os::create_at(*dir_, name_, ec);
            if (!ec) {
                state_ = State::direct;
                return;
            }
            if (ec != std::errc::file_exists) fail(ec);
        }
        if (unnamed.load(std::memory_order_relaxed)) {
            handle_ = os::open_unnamed_at(*dir_, ec);
            if (!ec) {
                state_ = State::unnamed;
                return;
            }
            if (ec != std::errc::not_supported) fail(ec);
            unnamed.store(false, std::memory_order_relaxed);
        }
        if (!renaming.renames(dir_)) {
            handle_ = os::open_scratch(ec);
            if (ec) fail(ec);
            state_ = State::scratch;
            return;
        }
        hold_lock();
        std::string temp = try_fresh_names([this] { return lock_->temp_name(temp_head); },
                                           [&](const std::string& n) {
                                               std::error_code e;
                                               handle_ = os::create_at(*dir_, n, e);
                                               return e;
                                           },
                                           ec);
        if (ec) fail(ec);
        temp_ = std::move(temp);
        state_ = State::temp;
    }
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    ~TargetFile() {
        handle_.reset();  // a scratch file goes with its handle
        uncount();
        std::error_code ec;
        if (state_ == State::temp) os::unlink_at(*dir_, temp_, ec);
        if (state_ == State::direct) os::unlink_at(*dir_, name_, ec);
    }

    // Counts the open unnamed file in `open` until it is closed.
    void count_open(std::atomic<std::size_t>& open) {
        open_count_ = &open;
        ++open;
    }

    [[nodiscard]] const os::Handle& handle() const { return handle_; }
    [[nodiscard]] bool holds_descriptor() const { return handle_.valid(); }
    [[nodiscard]] const os::Handle& dir() const { return *dir_; }
    [[nodiscard]] const std::shared_ptr<const os::Handle>& dir_shared() const { return dir_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] const std::string& entry() const { return entry_; }
    // The file's identity, known once it is finished.
    [[nodiscard]] const os::Info& identity() const { return identity_; }

    void write(const char* data, std::size_t n) {
        if (std::error_code ec = io::try_write_all(handle_, data, n)) fail(ec);
    }

    // All bytes are written: notes the file's identity (where the system
    // tells it) and closes it, which
    // may report that they could not be stored. An unnamed file stays open
    // until it is placed.
    void finish() {
        std::error_code ec;
        if (state_ == State::scratch) {
            // Only its size tells anything of the file it becomes.
            const os::Info scratch = os::fstat(handle_, ec);
            if (ec) fail(ec);
            identity_ = {};
            identity_.kind = os::Kind::regular;
            identity_.size = scratch.size;
            return;
        }
        identity_ = describe(handle_, ec);
        // Where the system cannot tell (Windows past the host's path limit,
        // or in a folder moved meanwhile under wine), the file's identity is
        // unknown: it is placed all the same, never taken for another.
        if (ec) identity_ = {};
        if (state_ != State::unnamed) close();
    }

    // Gives an unnamed file a hidden temporary name and closes it.
    // A scratch file keeps its handle: it has no name to reopen it by.
    void name_temporary() {
        if (state_ != State::unnamed) return;
        hold_lock();
        std::error_code ec;
        std::string temp = try_fresh_names([this] { return lock_->temp_name(temp_head); },
                                           [&](const std::string& n) {
                                               std::error_code e;
                                               os::link_unnamed_at(handle_, *dir_, n, e);
                                               return e;
                                           },
                                           ec);
        if (ec) fail(ec);
        temp_ = std::move(temp);
        state_ = State::temp;
        close();
    }

    // Puts the file under `as` in its folder unless anything is there;
    // false when something is.
    bool place(const std::string& as) {
        if (state_ == State::direct) {  // there already
            state_ = State::done;
            return true;
        }
        std::error_code ec;
        if (state_ == State::scratch) return place_scratch(as);
        if (state_ == State::unnamed)
            os::link_unnamed_at(handle_, *dir_, as, ec);
        else
            os::rename_at(*dir_, temp_, as, ec, false);
        if (ec == std::errc::bad_file_descriptor) copy_to(as, ec);
        if (ec == std::errc::file_exists) return false;
        if (ec) fail(ec);
        handle_.reset();
        uncount();
        state_ = State::done;
        return true;
    }

    // Puts the file under its name in place of the file that this run put
    // there for an earlier record of that name: that one is removed first,
    // as a plain unpacker does. A rename over a file costs far more (ext4
    // writes the new file's data out before it, to keep the replaced file's
    // contents safe across a crash, which this run's own earlier file has no
    // need of). The name shows the earlier record's file, then for a moment
    // nothing, then this one: never a part of either.
    void replace_own() {
        std::error_code ec;
        os::unlink_at(*dir_, name_, ec);
        if (!ec && place(name_)) return;
        replace();
    }

    // Puts the file under its name, replacing what is there.
    void replace() {
        if (state_ == State::scratch) return replace_scratch();
        name_temporary();
        std::error_code ec;
        os::rename_at(*dir_, temp_, name_, ec);
        if (ec == std::errc::bad_file_descriptor) replace_by_copy(ec);
        if (ec) fail(ec);
        state_ = State::done;
    }

    // Where no rename can be had (see copy_to), the old file's bytes are
    // first copied aside under a hidden temporary name: should the copy of
    // the new bytes fail, they are put back, so that the old file is never
    // lost before its replacement is whole. (Should putting them back fail
    // too, they stay in that temporary.)
    void replace_by_copy(std::error_code& ec) {
        const std::string aside = try_fresh_names([this] { return lock_->temp_name(temp_head); },
                                                  [&](const std::string& n) {
                                                      std::error_code e;
                                                      copy_bytes(name_, n, e);
                                                      return e;
                                                  },
                                                  ec);
        if (ec) return;
        std::error_code ignored;
        os::unlink_at(*dir_, name_, ec);
        if (!ec) copy_to(name_, ec);
        if (!ec) {
            os::unlink_at(*dir_, aside, ignored);
            return;
        }
        std::error_code back;
        copy_bytes(aside, name_, back);
        if (!back) os::unlink_at(*dir_, aside, ignored);
    }

    // Where a rename by the folder's handle cannot be had (wine, once the
    // folder has moved or lies past the host's path limit: it resolves the
    // handle by its name) the bytes are copied into a new file of that
    // name, by handle, and the temporary removed: the name then shows the
    // file before it is whole, for as long as the copy takes.
    void copy_to(const std::string& as, std::error_code& ec) {
        copy_bytes(temp_, as, ec);
        if (ec) return;
        os::unlink_at(*dir_, temp_, ec);
        ec.clear();
        state_ = State::done;
    }

    // Copies the file `from` of the folder into a new file `as` there, by
    // handle; on failure removes what it made of `as`.
    void copy_bytes(const std::string& from_name, const std::string& as, std::error_code& ec) {
        os::Handle from = os::open_read_at(*dir_, from_name, ec);
        if (ec) return;
        os::Handle to = os::create_at(*dir_, as, ec);
        if (ec) return;
        std::vector<char> buf(1 << 16);
        for (;;) {
            const std::ptrdiff_t n = os::read(from, buf.data(), buf.size(), ec);
            if (n < 0) break;
            if (n == 0) {
                os::close(to, ec);
                break;
            }
            if ((ec = io::try_write_all(to, buf.data(), static_cast<std::size_t>(n)))) break;
        }
        if (ec) {
            to.reset();
            std::error_code ignored;
            os::unlink_at(*dir_, as, ignored);
        }
    }

    [[noreturn]] void fail(std::error_code ec) const {
        io::fail(ec, "Cannot write " + os::join_entry(root_, entry_));
    }

    // Whether the file `other` (of `size` bytes, as this one) in the same
    // folder holds exactly this file's bytes. Names an unnamed file first.
    bool same_bytes_as(const std::string& other, std::uint64_t size) {
        name_temporary();
        std::error_code ec;
        os::Handle reopened;
        if (state_ == State::scratch)
            ec = rewind(handle_);
        else
            reopened = os::open_read_at(*dir_, temp_, ec);
        if (ec) fail(ec);
        const os::Handle& mine = state_ == State::scratch ? handle_ : reopened;
        const os::Handle theirs = os::open_read_at(*dir_, other, ec);
        if (ec) return false;
        const std::string path = os::join_entry(root_, entry_);
        std::vector<char> a(std::min<std::uint64_t>(size, 1 << 16)), b(a.size());
        for (std::uint64_t left = size; left > 0;) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, a.size()));
            if (io::read_full(mine, a.data(), n, path) != n ||
                io::read_full(theirs, b.data(), n, path) != n ||
                std::memcmp(a.data(), b.data(), n) != 0)
                return false;
            left -= n;
        }
        return true;
    }

    // Its temporaries' names start so (see temp_name); kept short so that
    // a long name still has a temporary one that fits.
    static constexpr std::string_view temp_head = ".varn-";

    // What is now at `name` in the folder, told by its handle where the
    // folder's device is known.
    [[nodiscard]] os::Info stat_there(const std::string& name, std::error_code& ec) const {
        return dev_ ? os::stat_beneath(*dir_, name, *dev_, ec) : os::stat_at(*dir_, name, ec);
    }

private:
    // direct: made under its own name in a fresh folder, removed unless
    // placed; scratch: its bytes wait outside the folder (see above).
    enum class State { unnamed, temp, direct, scratch, done };

    [[nodiscard]] os::Info describe(const os::Handle& h, std::error_code& ec) const {
        return dev_ ? os::fstat_beneath(h, *dev_, ec) : os::fstat(h, ec);
    }

    static std::error_code rewind(const os::Handle& h) {
        std::error_code ec;
        const std::int64_t at = os::seek_relative(h, 0, ec);
        if (!ec && at != 0) os::seek_relative(h, -at, ec);
        return ec;
    }

    // Copies all of the open file `from`, from its start, to where `to`
    // stands.
    static std::error_code copy_into(const os::Handle& from, const os::Handle& to) {
        if (std::error_code ec = rewind(from)) return ec;
        std::error_code ec;
        std::vector<char> buf(1 << 16);
        for (;;) {
            const std::ptrdiff_t n = os::read(from, buf.data(), buf.size(), ec);
            if (n < 0) return ec;
            if (n == 0) return {};
            if ((ec = io::try_write_all(to, buf.data(), static_cast<std::size_t>(n)))) return ec;
        }
    }

    // Makes the bytes of the open file `to` those of `from`.
    static std::error_code overwrite(const os::Handle& to, const os::Handle& from) {
        std::error_code ec = rewind(to);
        if (!ec) os::truncate(to, 0, ec);
        if (!ec) ec = copy_into(from, to);
        return ec;
    }

    // The scratch file's bytes into a new file `as`; false when anything is
    // there. A copy that fails leaves what it made of `as` to be removed,
    // which where this way is taken the system does not do.
    bool place_scratch(const std::string& as) {
        std::error_code ec;
        os::Handle to = os::create_at(*dir_, as, ec);
        if (ec == std::errc::file_exists) return false;
        if (ec) fail(ec);
        ec = copy_into(handle_, to);
        if (!ec) placed_identity(to);
        if (!ec) os::close(to, ec);
        if (ec) {
            to.reset();
            std::error_code ignored;
            os::unlink_at(*dir_, as, ignored);
            fail(ec);
        }
        done();
        return true;
    }

    // The old file's bytes are copied into a scratch file of their own
    // before the new ones are written over them, and put back should that
    // fail: the old file stays whole until its replacement is. (A link
    // there is refused: it cannot be replaced where nothing is removed.)
    void replace_scratch() {
        std::error_code ec;
        os::Handle old = os::open_write_at(*dir_, name_, ec);
        if (ec) fail(ec);
        os::Handle aside = os::open_scratch(ec);
        if (!ec) ec = copy_into(old, aside);
        if (ec) fail(ec);
        ec = overwrite(old, handle_);
        if (!ec) placed_identity(old);
        if (!ec) os::close(old, ec);
        if (ec) {
            if (old.valid() && !overwrite(old, aside)) {
                std::error_code ignored;
                os::close(old, ignored);
            }
            fail(ec);
        }
        done();
    }

    // The identity of the file placed, open as `h`, with the size written.
    void placed_identity(const os::Handle& h) {
        std::error_code ec;
        const std::uint64_t size = identity_.size;
        identity_ = describe(h, ec);
        if (ec) identity_ = {};  // unknown: placed all the same
        identity_.size = size;
    }

    void done() {
        handle_.reset();
        uncount();
        state_ = State::done;
    }

    // The run's lock in the folder, before a temporary is named there.
    void hold_lock() {
        if (!lock_) lock_ = locks_.hold(dir_, "Cannot write " + os::join_entry(root_, entry_));
    }

    void close() {
        std::error_code ec;
        os::close(handle_, ec);
        uncount();
        if (ec) fail(ec);
    }

    void uncount() {
        if (open_count_ == nullptr) return;
        --*open_count_;
        open_count_ = nullptr;
    }

    RunLocks& locks_;
    // Let go after the temporary is gone (members go after the destructor's
    // body has removed it).
    std::shared_ptr<RunLock> lock_;
    std::shared_ptr<const os::Handle> dir_;
    std::optional<std::uint64_t> dev_;
    std::string name_;
    const std::string& root_;
    std::string entry_;
    std::string temp_;  // the hidden name, once it has one
    os::Handle handle_;
    os::Info identity_;
    State state_ = State::done;
    std::atomic<std::size_t>* open_count_ = nullptr;  // counted there while open
};

// The names of the records an extraction has put in place, whole, each
// with its record's number, found again by where it was added. The older
// part waits in a scratch file (or in memory where none can be had), so
// that a million names cost no memory.
class NameLog {
public:
    struct Entry {
        std::uint64_t record = 0;
        std::string name;
    };

    std::uint64_t add(std::uint64_t record, std::string_view name) {
        const std::uint64_t at = base_ + tail_.size();
        put32(static_cast<std::uint32_t>(record));
        put32(static_cast<std::uint32_t>(name.size()));
        tail_ += name;
        if (tail_.size() >= spill_at) spill();
        return at;
    }

    [[nodiscard]] Entry get(std::uint64_t at) {
        char head[8];
        read(at, head, sizeof head);
        Entry e;
        e.record = get32(head);
        e.name.resize(get32(head + 4));
        read(at + sizeof head, e.name.data(), e.name.size());
        return e;
    }

private:
    static constexpr std::size_t spill_at = std::size_t{1} << 20;

    void put32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) tail_ += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    static std::uint32_t get32(const char* p) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<unsigned char>(p[i])} << (8 * i);
        return v;
    }

    // Moves the names held in memory to the scratch file; where none can be
    // opened or written, they stay in memory.
    void spill() {
        if (!scratch_ok_) return;
        std::error_code ec;
        if (!file_.valid()) file_ = os::open_scratch(ec);
        if (!ec) ec = io::try_write_all(file_, tail_.data(), tail_.size());
        if (ec) {
            scratch_ok_ = false;
            return;
        }
        base_ += tail_.size();
        tail_.clear();
    }

    void read(std::uint64_t at, char* out, std::size_t n) {
        if (at >= base_) {
            if (at - base_ + n > tail_.size()) throw std::logic_error("NameLog: read past the end");
            std::memcpy(out, tail_.data() + (at - base_), n);
            return;
        }
        std::error_code ec;
        std::size_t got = 0;
        while (got < n) {
            const std::ptrdiff_t r = os::pread(file_, out + got, n - got, at + got, ec);
            if (r <= 0)
                io::fail(ec ? ec : std::make_error_code(std::errc::io_error),
                         "Cannot read the list of files written");
            got += static_cast<std::size_t>(r);
        }
    }

    os::Handle file_;
    bool scratch_ok_ = true;
    std::uint64_t base_ = 0;  // bytes in the scratch file
    std::string tail_;
};

// The files an extraction has put in place, found again when a name turns
// out to be taken. By the file's identity where the file system gives each
// file one number; where it need not (FUSE without use_ino, network file
// systems), also by the record's whole name folded as file systems that
// fold letter case fold it. A find is a candidate until the names are
// compared whole: a digest only says where to look. Each table slot holds
// a digest and where the record's name is in the log, 16 bytes a file.
class PlacedFiles {
public:
    struct Found {
        std::uint64_t record = ExtractionWriter::none;
        bool same_name = false;  // that record had the same name
        std::string name;        // that record's name
    };

    // `by_name` when the file system may number one file twice.
    void add(const os::Info& file, std::uint64_t record, std::string_view entry, bool by_name) {
        if (file.ino == 0 && !by_name) return;
        const std::uint64_t at = log_.add(record, entry);
        if (file.ino != 0) insert(identity_key(file), at, {});
        if (by_name) {
            const std::string folded = fold_case(entry);
            insert(name_key(folded), at, folded);
        }
    }

    [[nodiscard]] Found find(const os::Info& there, std::string_view entry, bool by_name) {
        if (slots_.empty()) return {};
        if (there.ino != 0) {
            const std::uint64_t key = identity_key(there);
            for (std::size_t i = key & mask();; i = (i + 1) & mask()) {
                if (slots_[i].key == 0) break;
                if (slots_[i].key != key) continue;
                NameLog::Entry e = log_.get(slots_[i].at);
                const bool same = e.name == entry;
                return {e.record, same, std::move(e.name)};
            }
        }
        if (!by_name) return {};
        const std::string folded = fold_case(entry);
        const std::uint64_t key = name_key(folded);
        for (std::size_t i = key & mask();; i = (i + 1) & mask()) {
            if (slots_[i].key == 0) return {};
            if (slots_[i].key != key) continue;
            NameLog::Entry e = log_.get(slots_[i].at);
            if (fold_case(e.name) != folded) continue;  // the digests met by chance
            const bool same = e.name == entry;
            return {e.record, same, std::move(e.name)};
        }
    }

private:
    struct Slot {
        std::uint64_t key = 0;  // 0: empty; identities have the top bit clear, names set
        std::uint64_t at = 0;   // the record's name in the log
    };

    static std::uint64_t mix(std::uint64_t x) {
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }
    static std::uint64_t identity_key(const os::Info& f) {
        const std::uint64_t d = mix(f.ino ^ mix(f.dev + 0x9E3779B97F4A7C15ull)) >> 1;
        return d == 0 ? 1 : d;
    }
    static std::uint64_t name_key(std::string_view folded) {
        return mix(std::hash<std::string_view>()(folded)) | (std::uint64_t{1} << 63);
    }
    [[nodiscard]] std::size_t mask() const { return slots_.size() - 1; }

    // A later file of one identity, or of one folded name, takes the
    // earlier one's slot; names whose digests merely meet keep a slot each.
    void insert(std::uint64_t key, std::uint64_t at, const std::string& folded) {
        if ((used_ + 1) * 4 > slots_.size() * 3) grow();
        std::size_t i = key & mask();
        for (; slots_[i].key != 0; i = (i + 1) & mask()) {
            if (slots_[i].key != key) continue;
            if (folded.empty() || fold_case(log_.get(slots_[i].at).name) == folded) break;
        }
        if (slots_[i].key == 0) ++used_;
        slots_[i] = {key, at};
    }

    void grow() {
        std::vector<Slot> old(slots_.empty() ? 1024 : slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& s : old) {
            if (s.key == 0) continue;
            std::size_t i = s.key & mask();
            while (slots_[i].key != 0) i = (i + 1) & mask();
            slots_[i] = s;
        }
    }

    NameLog log_;
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

void note_blocked(ExtractTally& tally, const std::string& entry) {
    ++tally.skipped;
    ++tally.blocked;
    if (tally.blocked_names.size() < ExtractTally::blocked_names_kept)
        tally.blocked_names.push_back(entry);
}

// `leaf` numbered as a second copy is: "report (2).txt", ".profile (2)".
std::string numbered_name(std::string_view leaf, std::uint64_t n) {
    std::size_t dot = leaf.rfind('.');
    if (dot == 0 || dot == std::string_view::npos) dot = leaf.size();
    std::string out(leaf.substr(0, dot));
    out += " (";
    out += std::to_string(n);
    out += ")";
    out += leaf.substr(dot);
    return out;
}

void remove_leftovers(const os::Handle& dir) {
    remove_dead_temporaries(dir, TargetFile::temp_head);
}

namespace {

constexpr std::size_t batch_files = tuning::extract_batch_files;
constexpr std::size_t batch_limit = tuning::extract_batch_bytes;
constexpr std::size_t lane_batches = tuning::extract_lane_batches;
constexpr int block_count = tuning::block_count;
constexpr std::size_t last_sweep = 4096;
// Files written ahead of the first one not yet in place.
constexpr std::uint64_t max_ahead = tuning::extract_ahead;

}  // namespace

struct ExtractionWriter::Job {
    enum class Kind { small, open_large, block, commit_large };
    Job(Kind k, std::uint64_t i) : kind(k), index(i) {}
    Kind kind;
    std::uint64_t index;  // the file's number
    std::shared_ptr<const os::Handle> dir;
    std::optional<std::uint64_t> dev;  // the folder's device, where known
    bool fresh = false;
    std::string leaf, entry, data;
    std::uint64_t size = 0;
    std::unique_ptr<char[]> block;
};

std::size_t ExtractionWriter::default_lanes() {
    if (pipeline::serial()) return 0;
    // One lane more than there are cores, two to four: creating files often
    // waits inside the kernel, and a spare lane keeps the cores busy
    // meanwhile. Each lane holds a file open, and the folders queued need a
    // few descriptors more.
    const std::size_t lanes =
        std::clamp<std::size_t>(std::thread::hardware_concurrency() + 1, 2, 4);
    return std::min(lanes, pipeline::spare_descriptors() / 4);
}

ExtractionWriter::ExtractionWriter(std::string root, const os::Info& archive,
                                   std::uint64_t total_bytes, std::size_t lanes,
                                   std::uint64_t first, const ExtractOptions& options,
                                   ExtractTally* tally, std::shared_ptr<PlacedFiles> placed,
                                   std::shared_ptr<RunLocks> locks)
    : root_(std::move(root)),
      archive_(archive),
      total_bytes_(total_bytes),
      existing_(options.existing),
      leave_identical_(options.leave_identical),
      tally_(tally),
      placed_name_(options.placed),
      placed_(placed ? std::move(placed) : std::make_shared<PlacedFiles>()),
      locks_(locks ? std::move(locks) : std::make_shared<RunLocks>()),
      renaming_(std::make_unique<RenamingFolders>()),
      next_index_(first),
      blocks_(block_count, block_size, failure_.token()),
      lanes_(lanes, lane_batches, first, max_ahead, failure_.token()) {
    const std::size_t spare = pipeline::spare_descriptors();
    const std::size_t left = spare > lanes ? spare - lanes : 1;
    // Every file written waits unnamed, holding its descriptor, until it is
    // placed; past the cap the lanes name them (a link and a rename more).
    open_cap_ = std::clamp<std::size_t>(left / 3, 1, 1024);
    // A folder queued holds its handle, and the run's lock there while a
    // file in it has a hidden name.
    folder_budget_ =
        std::clamp<std::size_t>(left > open_cap_ ? (left - open_cap_) / 2 : 1, 1, 1024);
    large_.resize(lanes);
    // Nothing may throw once a thread runs: fewer threads start if the
    // system has no more.
    lanes_.keep(workers_.start(lanes, [this](std::size_t i) { run(i); }));
}

ExtractionWriter::~ExtractionWriter() {
    if (stopped_) return;
    // Whatever was not drained is undone.
    failed(large_open_ ? next_index_ - 1 : next_index_, nullptr, false);
    stop();
}

std::uint64_t ExtractionWriter::committed() {
    return lanes_.back().next();
}

// The lane for a file of `folder`: the lane where files of that folder still
// wait, so that they are written one after the other; otherwise the lane
// with the least work waiting, so that the lanes work different folders at
// the same time.
std::size_t ExtractionWriter::lane_of(const Folder& folder) {
    if (lanes_.size() == 1) return 0;
    if (current_lane_ != no_lane && folder.id == current_folder_) return current_lane_;
    std::size_t lane = 0;
    const auto it = last_.find(folder.id);
    if (it != last_.end() && lanes_.done(it->second.lane) < it->second.seq) {
        lane = it->second.lane;
    } else {
        std::uint64_t least = UINT64_MAX;
        for (std::size_t l = 0; l < lanes_.size(); ++l) {
            const std::uint64_t waiting = lanes_.queued(l) - lanes_.done(l);
            if (waiting < least) {
                least = waiting;
                lane = l;
            }
        }
    }
    // The files left for the previous folder's lane need not wait for
    // more to come there.
    if (current_lane_ != no_lane && current_lane_ != lane) lanes_.hand_over_if_room(current_lane_);
    current_folder_ = folder.id;
    current_lane_ = lane;
    return lane;
}

// Waits, before a file is added to `folder`, until it is few enough files
// and folders ahead of the first file not yet in place.
void ExtractionWriter::make_room(const Folder& folder) {
    if (lanes_.empty()) return;
    const bool new_folder =
        last_dir_.owner_before(folder.handle) || folder.handle.owner_before(last_dir_);
    if (new_folder) {
        last_dir_ = folder.handle;
        marks_.emplace_back(next_index_, ++folder_seq_);
    }
    auto roomy = [&] {
        const std::uint64_t next = committed();
        while (marks_.size() > 1 && marks_[1].first <= next) marks_.pop_front();
        const std::uint64_t folders = folder_seq_ - marks_.front().second + 1;
        return next_index_ - next < max_ahead && folders <= folder_budget_;
    };
    advance();
    if (failing()) stop_and_throw();
    if (roomy()) return;
    wait_until(roomy);
}

// The lanes' wait hands every lane its batch before it sleeps, since files
// are put in place in record order: one left in any batch would stop the
// order there, and the wait with it.
template <class Done>
void ExtractionWriter::wait_until(Done done, const std::stop_token* stop) {
    const bool over = lanes_.wait_until([&] {
        advance();
        if (failing()) stop_and_throw();
        // The caller's stop is looked at each time the lanes hand files
        // back, on this thread: no callback runs on the thread that asks it.
        // It comes before the check for the end, so that a stop asked before
        // the wait cancels however far the helpers have got meanwhile.
        if (stop != nullptr && stop->stop_requested()) {
            failed(committed(), std::make_exception_ptr(CancelledError()), false);
            stop_and_throw();
        }
        return done();
    });
    if (!over) stop_and_throw();
}

// The job of the next file, once there is room for it.
template <class Kind>
ExtractionWriter::Job ExtractionWriter::next_job(Kind kind, const Folder& folder, std::string leaf,
                                                 std::string entry) {
    make_room(folder);
    Job job(kind, next_index_++);
    job.dir = folder.handle;
    // The destination itself has no identity here (see FolderCursor::id).
    if (folder.id != FolderId{0, 0}) job.dev = folder.id.first;
    job.fresh = folder.fresh;
    job.leaf = std::move(leaf);
    job.entry = std::move(entry);
    return job;
}

// With no lanes: writes the file on this thread and puts it in place.
void ExtractionWriter::run_inline(Job& job) {
    Written written;
    run_job(inline_large_, job, written);
    lanes_.back().hand_back(written);
    advance();
    if (failing()) stop_and_throw();
}

void ExtractionWriter::add(const Folder& folder, std::string leaf, std::string entry,
                           std::string data) {
    Job job = next_job(Job::Kind::small, folder, std::move(leaf), std::move(entry));
    job.data = std::move(data);
    if (lanes_.empty()) {
        run_inline(job);
        return;
    }
    const std::uint64_t index = job.index;
    const std::size_t lane = lane_of(folder);
    enqueue(lane, std::move(job), false);
    if (last_.size() >= last_sweep) {
        const std::uint64_t next = committed();
        std::erase_if(last_, [next](const auto& kv) { return kv.second.file < next; });
    }
    last_[folder.id] = {lane, lanes_.queued(lane), index};
}

void ExtractionWriter::open_large(const Folder& folder, std::string leaf, std::string entry,
                                  std::uint64_t size) {
    Job job = next_job(Job::Kind::open_large, folder, std::move(leaf), std::move(entry));
    job.size = size;
    large_open_ = true;
    if (lanes_.empty()) {
        Written none_yet;  // the file stays in inline_large_ until its commit
        run_job(inline_large_, job, none_yet);
        if (failing()) stop_and_throw();
        return;
    }
    large_lane_ = lane_of(folder);
    large_folder_ = folder.id;
    enqueue(large_lane_, std::move(job), false);
}

pipeline::BlockPool::Block ExtractionWriter::take_block() {
    auto b = blocks_.take();
    if (!b) stop_and_throw();
    return b;
}

void ExtractionWriter::add_block(pipeline::BlockPool::Block block, std::size_t n) {
    Job job(Job::Kind::block, next_index_ - 1);
    job.block = std::move(block);
    job.size = n;
    if (lanes_.empty()) {
        Written none_yet;  // the file stays in inline_large_ until its commit
        run_job(inline_large_, job, none_yet);
        if (failing()) stop_and_throw();
        return;
    }
    enqueue(large_lane_, std::move(job), true);
}

void ExtractionWriter::commit_large() {
    large_open_ = false;
    Job job(Job::Kind::commit_large, next_index_ - 1);
    if (lanes_.empty()) {
        run_inline(job);
        return;
    }
    enqueue(large_lane_, std::move(job), false);
    last_[large_folder_] = {large_lane_, lanes_.queued(large_lane_), next_index_ - 1};
}

bool ExtractionWriter::settle(const Folder& folder) {
    const auto it = last_.find(folder.id);
    if (it == last_.end()) return false;
    const Last last = it->second;
    last_.erase(it);
    if (committed() > last.file) return true;
    wait_until([&] { return committed() > last.file; });
    return true;
}

void ExtractionWriter::drain(std::stop_token stop) {
    // A cancel undoes the files not yet in place: the one in progress and
    // those after it.
    wait_until([&] { return committed() == next_index_; }, &stop);
    last_.clear();
}

void ExtractionWriter::abandon(std::exception_ptr e) {
    failed(large_open_ ? next_index_ - 1 : next_index_, std::move(e), false);
    stop_and_throw();
}

void ExtractionWriter::enqueue(std::size_t lane, Job job, bool hand_over_now) {
    const std::size_t bytes = job.data.size();
    lanes_.gather(lane, std::move(job), bytes);
    if (!hand_over_now && lanes_.gathered(lane) < batch_files &&
        lanes_.gathered_bytes(lane) < batch_limit)
        return;
    hand_over(lane);
    // A lane that has run dry gets what is waiting for it too.
    for (std::size_t other = 0; other < lanes_.size(); ++other)
        if (other != lane) lanes_.hand_over_if_idle(other);
}

// Queues the lane's batch once the lane has room for it.
void ExtractionWriter::hand_over(std::size_t lane) {
    if (!lanes_.hand_over(lane)) stop_and_throw();
}

// Does one job; returns the file it finished writing, if any.
std::unique_ptr<TargetFile> ExtractionWriter::write(std::unique_ptr<TargetFile>& large, Job& job) {
    switch (job.kind) {
        case Job::Kind::small: {
            auto file = std::make_unique<TargetFile>(
                std::move(job.dir), job.dev, std::move(job.leaf), root_, std::move(job.entry),
                unnamed_, *locks_, job.fresh, *renaming_);
            file->write(job.data.data(), job.data.size());
            file->finish();
            return file;
        }
        case Job::Kind::open_large:
            large = std::make_unique<TargetFile>(std::move(job.dir), job.dev, std::move(job.leaf),
                                                 root_, std::move(job.entry), unnamed_, *locks_,
                                                 job.fresh, *renaming_);
            // No more than the archive holds: a declared length may lie.
            os::preallocate(large->handle(), std::min(job.size, total_bytes_));
            break;
        case Job::Kind::block:
            large->write(job.block.get(), static_cast<std::size_t>(job.size));
            break;
        case Job::Kind::commit_large:
            large->finish();
            return std::move(large);
    }
    return nullptr;
}

// A file finished is added to `written`, to be handed back with the rest of
// its batch; an unnamed one is counted among those open, or named when
// too many are.
void ExtractionWriter::run_job(std::unique_ptr<TargetFile>& large, Job& job, Written& written) {
    // A file at or after one that failed is passed over, as is the rest of
    // a large file whose start failed.
    if (job.index < failure_.at()) {
        try {
            std::unique_ptr<TargetFile> file = write(large, job);
            if (file && file->holds_descriptor()) {
                if (open_waiting_.load() >= open_cap_)
                    file->name_temporary();  // throws as a failure of this file
                else
                    file->count_open(open_waiting_);
            }
            if (file) written.emplace_back(job.index, std::move(file));
        } catch (...) {
            failed(job.index, std::current_exception(), true);
        }
    }
    job.dir.reset();
    blocks_.give(std::move(job.block));
}

void ExtractionWriter::run(std::size_t lane) {
    std::vector<Job> jobs;
    Written written;
    std::unique_ptr<TargetFile>& large = large_[lane];
    while (lanes_.take(lane, jobs)) {
        for (Job& job : jobs) run_job(large, job, written);
        const std::size_t n = jobs.size();
        jobs.clear();
        lanes_.finished(lane, written, n);
    }
    large.reset();  // removes a large file left unfinished
}

// Puts in place, in record order, the files the lanes have handed back.
void ExtractionWriter::advance() {
    auto& written = lanes_.back();
    written.advance(failure_.at(), [&](std::uint64_t index, std::unique_ptr<TargetFile>& file) {
        try {
            place(*file, index);
            return true;
        } catch (...) {
            failed(index, std::current_exception(), true);
            return false;
        }
    });
    if (failing()) written.drop_from(failure_.at());
}

// Puts file `index` in place, in record order: under its own name when
// nothing is there; otherwise as the policy for existing files says, unless
// what is there is a file this extraction placed, which is a collision.
void ExtractionWriter::place(TargetFile& file, std::uint64_t index) {
    std::string as = file.name();
    bool placed = file.place(as);
    for (int again = 0; !placed && again < 2; ++again) {
        std::error_code ec;
        const os::Info there = file.stat_there(file.name(), ec);
        if (ec == std::errc::no_such_file_or_directory) {  // gone meanwhile
            placed = file.place(file.name());
            continue;
        }
        if (ec) file.fail(ec);
        if (there.same_file(archive_))
            refuse_entry(file.entry(), "it would overwrite the archive being read");
        if (there.kind == os::Kind::directory) {
            // A folder in the way: numbered beside it, passed over, or a
            // stop; never removed for a file.
            if (existing_ == OnExisting::skip) {
                if (tally_ != nullptr) note_blocked(*tally_, file.entry());
                return;
            }
            if (existing_ == OnExisting::stop)
                throw ConflictError(os::join_entry(root_, file.entry()) + " already exists");
            if (existing_ != OnExisting::keep_both)
                file.fail(std::make_error_code(std::errc::is_a_directory));
        }
        const PlacedFiles::Found earlier =
            placed_->find(there, file.entry(), !keeps_file_numbers(file));
        // A name the archive holds twice is replaced by its later record, as
        // it would be written one after the other; two names that are one
        // file are two files the disk would keep one of.
        if (earlier.same_name) {
            file.replace_own();
            placed = true;
            break;
        }
        if (earlier.record == none && leave_identical_ && there.kind == os::Kind::regular &&
            there.size == file.identity().size && file.same_bytes_as(file.name(), there.size)) {
            if (tally_ != nullptr) ++tally_->skipped;
            return;
        }
        if (earlier.record != none && existing_ != OnExisting::keep_both)
            throw Collision(earlier.record, earlier.name, file.entry());
        if (earlier.record != none || existing_ == OnExisting::keep_both) {
            for (std::uint64_t n = 2; !placed; ++n) {
                if (n > 9999) file.fail(std::make_error_code(std::errc::file_exists));
                as = numbered_name(file.name(), n);
                placed = file.place(as);
            }
        } else if (existing_ == OnExisting::replace) {
            file.replace();
            placed = true;
        } else if (existing_ == OnExisting::skip) {
            if (tally_ != nullptr) ++tally_->skipped;
            return;
        } else {
            throw ConflictError(os::join_entry(root_, file.entry()) + " already exists");
        }
    }
    if (!placed) file.fail(std::make_error_code(std::errc::file_exists));
    placed_->add(file.identity(), index, file.entry(), !keeps_file_numbers(file));
    if (tally_ != nullptr) ++tally_->written;
    if (placed_name_) {
        // The record's folders, as its name gives them, and the file's own
        // name as placed.
        std::vector<std::string_view> parts = name_components(file.entry());
        std::string shown;
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            shown += parts[i];
            shown += '/';
        }
        shown += as;
        placed_name_(file.entry(), shown);
    }
}

// Whether the file system of the file's folder numbers each file once,
// asked again only when the folder changes.
bool ExtractionWriter::keeps_file_numbers(const TargetFile& file) {
    const auto& dir = file.dir_shared();
    if (numbers_dir_.owner_before(dir) || dir.owner_before(numbers_dir_) ||
        numbers_dir_.expired()) {
        numbers_dir_ = dir;
        numbers_kept_ = os::keeps_file_numbers(*dir);
    }
    return numbers_kept_;
}

// Records the failure of file `index` unless an earlier one failed.
void ExtractionWriter::failed(std::uint64_t index, std::exception_ptr e, bool file) {
    failure_.fail(index, std::move(e), file);
}

void ExtractionWriter::stop_and_throw() {
    stop();
    const pipeline::Failure::Earliest earliest = failure_.earliest();
    failed_file_ = earliest.own ? earliest.at : none;
    if (earliest.error) std::rethrow_exception(earliest.error);
    throw CancelledError();  // not reached: every failure has its error
}

// Lets the lanes write what is queued before the failed file, stops them,
// puts those files in place and removes the rest, on this thread.
void ExtractionWriter::stop() {
    if (stopped_) return;
    stopped_ = true;
    lanes_.close();
    workers_.join();
    inline_large_.reset();
    advance();
    lanes_.back().drop_from(0);
}

}  // namespace varn
