// What tells a live run's temporaries from a dead run's: a lock file beside
// them that the run holds locked for as long as any of them exists. The
// system releases the lock however the run ends, so a temporary whose lock
// is free (or gone) belongs to nobody, whatever process number its name
// carries; that number may be another machine's, another container's, or
// reused since.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "system/os.hpp"

namespace varn {

// A lock held in one folder: its lock file made there and locked, removed
// again when the lock is let go.
class RunLock {
public:
    // Makes and locks a lock file in `dir`; a failure is thrown as the
    // system's error with `message`.
    RunLock(std::shared_ptr<const os::Handle> dir, const std::string& message);
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;
    // Removes the lock file, then lets the lock go.
    ~RunLock();

    // A fresh name for a temporary named after `head` that this lock holds.
    [[nodiscard]] std::string temp_name(std::string_view head) const;

private:
    std::shared_ptr<const os::Handle> dir_;
    std::string id_;
    std::string name_;
    os::Handle file_;
};

// The locks of one run, one per folder it makes temporaries in, each held
// while a temporary there needs it and a little longer, so that a folder
// written file after file does not make a lock for each.
class RunLocks {
public:
    // The lock for temporaries in `dir` (the handle, not the folder, is the
    // key: two handles on one folder make two locks there, which is no harm).
    std::shared_ptr<RunLock> hold(const std::shared_ptr<const os::Handle>& dir,
                                  const std::string& message);

private:
    static constexpr std::size_t kept = 2;  // each holds a descriptor
    std::mutex mutex_;
    std::unordered_map<const os::Handle*, std::weak_ptr<RunLock>> held_;
    std::deque<std::shared_ptr<RunLock>> recent_;
};

// Removes the folder `name` in `dir` with everything in it, never following
// a link (one inside goes as the link); stops at the first thing it cannot
// remove.
void remove_tree_at(const os::Handle& dir, const std::string& name);

// Removes from the open folder `dir` the temporaries named after `head` (see
// temp_name) that no live run holds, files or folders with all they hold,
// and lock files that no live run holds; those of a run before locks go when
// their process no longer runs.
void remove_dead_temporaries(const os::Handle& dir, std::string_view head);

}  // namespace varn
