#include "safe_files/run_lock.hpp"

#include <map>
#include <utility>
#include <vector>

#include "system/io.hpp"
#include "system/text.hpp"

namespace varn {
namespace {

std::uint64_t this_process() {
    static const std::uint64_t pid = os::process_id();  // a system call each time otherwise
    return pid;
}

}  // namespace

// Holds a handle or two at any depth: the way back up is "..".
void remove_tree_at(const os::Handle& dir, const std::string& name) {
    std::error_code ec;
    std::vector<std::string> path{name};
    os::Handle cur = os::open_dir_at(dir, name, ec);
    if (ec) return;
    std::vector<os::DirEntry> entries;
    for (;;) {
        entries.clear();
        if (!os::list_dir_at(cur, entries, ec)) return;
        bool down = false;
        for (const os::DirEntry& e : entries) {
            os::unlink_at(cur, e.name, ec);
            if (!ec || ec == std::errc::no_such_file_or_directory) continue;
            os::Handle sub = os::open_dir_at(cur, e.name, ec);
            if (ec) return;
            path.push_back(e.name);
            cur = std::move(sub);
            down = true;
            break;
        }
        if (down) continue;
        const std::string leaf = std::move(path.back());
        path.pop_back();
        if (path.empty()) {
            cur.reset();
            os::remove_dir_at(dir, leaf, ec);
            return;
        }
        os::Handle parent = os::open_parent(cur, ec);
        if (ec) return;
        cur = std::move(parent);
        os::remove_dir_at(cur, leaf, ec);
        if (ec) return;
    }
}

// The lock file is made exclusively under a fresh name, then locked. A
// clean-up of another run may meet it in between, find it free and remove
// it: then the lock taken is on a file without a name, or is refused, and
// another name is tried.
RunLock::RunLock(std::shared_ptr<const os::Handle> dir, const std::string& message)
    : dir_(std::move(dir)) {
    std::error_code ec;
    bool made = false;
    for (int tries = 0; tries < 16; ++tries) {
        id_ = random_suffix(temp_suffix_length);
        name_ = lock_name(this_process(), id_);
        file_ = os::create_at(*dir_, name_, ec);
        if (ec == std::errc::file_exists) continue;
        if (ec) break;
        made = true;
        const bool locked = os::try_lock(file_, ec);
        // Where the file system keeps no locks, the lock file's being there
        // is all: a clean-up that cannot lock it takes it for a live run's.
        if (ec)
            ec.clear();
        else if (!locked) {
            // Whoever holds it is a clean-up that removes it.
            file_.reset();
            made = false;
            ec = std::make_error_code(std::errc::file_exists);
            continue;
        }
        // Gone meanwhile: a clean-up took it for a dead run's.
        os::stat_at(*dir_, name_, ec);
        if (ec != std::errc::no_such_file_or_directory) return;
        made = false;
        ec = std::make_error_code(std::errc::file_exists);
    }
    file_.reset();
    if (made) {
        std::error_code ignored;
        os::unlink_at(*dir_, name_, ignored);
    }
    io::fail(ec, message);
}

// The lock is let go first, so that the file goes at once where a removal
// waits for the last handle (Windows); a clean-up that takes the file for a
// dead run's meanwhile only removes it first. A lock file that cannot be
// removed is tried once more; one left behind is free, and the next clean-up
// there removes it. (No lock file is made where no file can be removed: see
// TargetFile.)
RunLock::~RunLock() {
    file_.reset();
    std::error_code ec;
    os::unlink_at(*dir_, name_, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) os::unlink_at(*dir_, name_, ec);
}

std::string RunLock::temp_name(std::string_view head) const {
    return varn::temp_name(head, this_process(), id_);
}

std::shared_ptr<RunLock> RunLocks::hold(const std::shared_ptr<const os::Handle>& dir,
                                        const std::string& message) {
    std::lock_guard guard(mutex_);
    std::weak_ptr<RunLock>& slot = held_[dir.get()];
    std::shared_ptr<RunLock> lock = slot.lock();
    if (!lock) {
        lock = std::make_shared<RunLock>(dir, message);
        slot = lock;
        if (held_.size() > 4 * kept)
            std::erase_if(held_, [](const auto& kv) { return kv.second.expired(); });
    }
    if (recent_.empty() || recent_.back() != lock) {
        recent_.push_back(lock);
        if (recent_.size() > kept) recent_.pop_front();
    }
    return lock;
}

void remove_dead_temporaries(const os::Handle& dir, std::string_view head) {
    std::vector<os::DirEntry> entries;
    std::error_code ec;
    if (!os::list_dir_at(dir, entries, ec)) return;
    // Each lock met, once: free (held here now, or gone) or held by a run.
    struct Verdict {
        bool dead = false;
        os::Handle held;
    };
    std::map<std::string, Verdict> locks;
    auto judge = [&](const std::string& name) -> Verdict& {
        auto [it, fresh] = locks.try_emplace(name);
        if (!fresh) return it->second;
        Verdict& v = it->second;
        os::Handle h = os::open_read_at(dir, name, ec);
        if (ec) {
            // No lock file: its run has ended (a live run holds it for as
            // long as its temporaries exist). Any other answer: kept.
            v.dead = ec == std::errc::no_such_file_or_directory;
            return v;
        }
        const bool free = os::try_lock(h, ec);
        v.dead = free && !ec;
        if (v.dead) v.held = std::move(h);
        return v;
    };
    for (const os::DirEntry& e : entries) {
        std::uint64_t pid = 0;
        std::string lock;
        if (!parse_temp_name(e.name, head, pid, lock)) continue;
        const bool dead = lock.empty() ? pid != this_process() && !os::process_running(pid)
                                       : judge(lock_name(pid, lock)).dead;
        if (!dead) continue;
        // A folder made under a hidden name goes with what it holds.
        os::unlink_at(dir, e.name, ec);
        if (ec && ec != std::errc::no_such_file_or_directory) remove_tree_at(dir, e.name);
    }
    // Lock files of dead runs, once their temporaries are gone; the lock is
    // held while its file is removed.
    for (const os::DirEntry& e : entries)
        if (is_lock_name(e.name)) judge(e.name);
    for (auto& [name, v] : locks)
        if (v.held.valid()) os::unlink_at(dir, name, ec);
}

}  // namespace varn
