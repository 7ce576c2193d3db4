#include "walk.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include "folder_cursor.hpp"
#include "io.hpp"
#include "pipeline.hpp"
#include "varn/varn.hpp"

namespace varn {
namespace {

// A folder or file that is gone (or was swapped for something else) by the
// time it is reached: the walk packs what is there, not what was.
bool vanished(const std::error_code& ec) {
    return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory ||
           ec == std::errc::too_many_symbolic_link_levels;
}

std::string child(const std::string& rel, const std::string& name) {
    return rel.empty() ? name : rel + "/" + name;
}

// How often the files found so far are reported, and how many entries of a
// folder are listed between two looks at the clock and the stop token.
constexpr auto report_every = std::chrono::milliseconds(250);
constexpr std::size_t entries_between_looks = 256;

// The folders still to list, shared by the threads that walk. Each thread
// takes the folder found last, so that it mostly steps down from where its
// cursor stands.
class Walk {
public:
    Walk(const std::string& root_path, const os::Info& excluded, std::stop_token stop,
         const ScanCallback& scan)
        : root_path_(root_path),
          excluded_(excluded),
          stop_(std::move(stop)),
          scan_(scan),
          last_report_(std::chrono::steady_clock::now()) {}

    // Lists the folder `rel` where `cursor` stands: adds its files to
    // `files` and its sub-folders to the folders to list. Returns false
    // when it vanished, or when it is the root and cannot be listed.
    // `caller` tells the thread that called walk, which alone reports.
    bool list(FolderCursor& cursor, const std::string& rel, EntryList::Part& files,
              std::vector<os::DirEntry>& listing, bool caller) {
        look(caller);
        listing.clear();
        std::error_code ec;
        if (!os::list_dir_at(cursor.handle(), listing, ec)) {
            if (rel.empty()) return false;  // the root itself: nothing to pack
            if (vanished(ec)) return false;
            io::fail(ec, "Cannot list " + os::join(root_path_, rel));
        }
        std::vector<std::string> folders;
        std::string name;
        std::uint64_t found = 0, found_bytes = 0;  // not yet counted in the shared totals
        std::size_t seen = 0;
        for (os::DirEntry& d : listing) {
            if (++seen % entries_between_looks == 0) {
                count(found, found_bytes);
                look(caller);
            }
            if (d.kind == os::Kind::directory) {
                folders.push_back(child(rel, d.name));
                continue;
            }
            if (d.kind == os::Kind::other) continue;
            os::Info own = os::stat_at(cursor.handle(), d.name, ec);
            if (ec) {
                if (vanished(ec)) continue;
                io::fail(ec, "Cannot list " + os::join(root_path_, child(rel, d.name)));
            }
            if (own.kind == os::Kind::symlink) {
                // A link counts as what it points to; links to folders and
                // broken links are dropped.
                own = os::stat_at(cursor.handle(), d.name, ec, true);
                if (ec) continue;
                if (own.kind != os::Kind::regular) continue;
            } else if (own.kind == os::Kind::directory) {
                folders.push_back(child(rel, d.name));
                continue;
            } else if (own.kind != os::Kind::regular) {
                continue;
            }
            if (own.same_file(excluded_)) continue;
            name.assign(rel);
            if (!rel.empty()) name += '/';
            name += d.name;
            check_entry_name(name, [&] { return os::join(root_path_, name); });
            files.add(name, own.size);
            ++found;
            found_bytes += own.size;
        }
        count(found, found_bytes);
        std::lock_guard lock(mutex_);
        // Pushed in reverse so that they are taken in the order listed.
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            todo_.push_back(std::move(*it));
        if (!folders.empty()) more_.notify_all();
        return true;
    }

    // Lists folders until none are left (or another thread failed). The
    // caller's thread reports also while it waits for folders to list.
    void work(FolderCursor& cursor, EntryList::Part& files, bool caller) {
        std::vector<os::DirEntry> listing;
        try {
            for (;;) {
                std::string rel;
                {
                    std::unique_lock lock(mutex_);
                    const auto ready = [this] { return failed_ || !todo_.empty() || busy_ == 0; };
                    if (caller) {
                        while (!more_.wait_for(lock, report_every, ready)) {
                            lock.unlock();
                            look(caller);
                            lock.lock();
                        }
                    } else {
                        more_.wait(lock, ready);
                    }
                    if (failed_ || todo_.empty()) return;
                    rel = std::move(todo_.back());
                    todo_.pop_back();
                    ++busy_;
                }
                if (enter(cursor, rel)) list(cursor, rel, files, listing, caller);
                std::lock_guard lock(mutex_);
                if (--busy_ == 0 && todo_.empty()) more_.notify_all();
            }
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!error_) error_ = std::current_exception();
            failed_ = true;
            more_.notify_all();
        }
    }

    // Throws the failure of any thread.
    void rethrow() {
        if (error_) std::rethrow_exception(error_);
    }

    // The last report, once the walk is over.
    void report_end() {
        if (scan_) scan_({files_.load(), bytes_.load()});
    }

private:
    void count(std::uint64_t& files, std::uint64_t& bytes) {
        if (files == 0) return;
        files_.fetch_add(files, std::memory_order_relaxed);
        bytes_.fetch_add(bytes, std::memory_order_relaxed);
        files = bytes = 0;
    }

    // Ends the walk once a stop is asked for; on the caller's thread,
    // reports the files found when the last report is old enough.
    void look(bool caller) {
        if (stop_.stop_requested()) throw CancelledError();
        if (!caller || !scan_) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_report_ < report_every) return;
        last_report_ = now;
        scan_({files_.load(std::memory_order_relaxed), bytes_.load(std::memory_order_relaxed)});
    }

    // Moves the cursor to the folder `rel`; false when it vanished.
    bool enter(FolderCursor& cursor, const std::string& rel) {
        std::error_code ec;
        if (cursor.move_to(entry_components(rel), ec)) return true;
        if (vanished(ec)) return false;
        io::fail(ec, "Cannot list " + os::join(root_path_, rel));
    }

    const std::string& root_path_;
    const os::Info& excluded_;
    std::stop_token stop_;
    const ScanCallback& scan_;
    std::chrono::steady_clock::time_point last_report_;  // the caller's thread's alone
    std::atomic<std::uint64_t> files_{0}, bytes_{0};     // found so far
    std::mutex mutex_;
    std::condition_variable more_;  // folders to list, the last one listed, or a failure
    std::vector<std::string> todo_;
    int busy_ = 0;  // threads listing a folder
    bool failed_ = false;
    std::exception_ptr error_;
};

// A second handle on the root for a second thread, when the path still
// names the same folder.
os::Handle second_root(const os::Handle& root, const std::string& root_path) {
    std::error_code ec;
    const os::Info first = os::fstat(root, ec);
    if (ec) return {};
    os::Handle again = os::open_dir(root_path, ec);
    if (ec) return {};
    const os::Info second = os::fstat(again, ec);
    if (ec || !second.same_file(first)) return {};
    return again;
}

}  // namespace

std::vector<std::string_view> entry_components(std::string_view name) {
    std::vector<std::string_view> parts;
    if (name.empty()) return parts;
    for (std::size_t slash; (slash = name.find('/')) != std::string_view::npos;) {
        parts.push_back(name.substr(0, slash));
        name.remove_prefix(slash + 1);
    }
    parts.push_back(name);
    return parts;
}

void walk(os::Handle root, const std::string& root_path, const os::Info& excluded, EntryList& list,
          std::stop_token stop, const ScanCallback& scan) {
    Walk w(root_path, excluded, std::move(stop), scan);
    os::Handle other_root = second_root(root, root_path);
    FolderCursor cursor(std::move(root));
    std::vector<os::DirEntry> listing;
    if (!w.list(cursor, std::string(), list.part(0), listing, true)) {
        w.report_end();
        return;
    }

    // Two threads list the folders beneath, each with its own cursor.
    std::thread helper;
    // No thread to be had (or serial mode): one walks alone.
    if (other_root.valid() && !pipeline::serial()) {
        helper = pipeline::try_start([&] {
            FolderCursor other(std::move(other_root));
            w.work(other, list.part(1), false);
        });
    }
    w.work(cursor, list.part(0), true);
    if (helper.joinable()) helper.join();
    w.rethrow();
    w.report_end();
}

}  // namespace varn
