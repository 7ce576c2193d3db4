#include "operations/walk.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "format/name_check.hpp"
#include "pipeline/pipeline.hpp"
#include "system/folder_cursor.hpp"
#include "system/io.hpp"
#include "system/tuning.hpp"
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

// How often the files found so far are reported (see
// set_scan_report_interval), and how many entries of a folder are listed
// between two looks at the clock and the stop token.
std::atomic<std::chrono::milliseconds::rep> report_interval{250};
constexpr std::size_t entries_between_looks = 256;

// One walk: lists folders, on as many threads as call work(), each with a
// cursor of its own.
class Walk {
public:
    Walk(const std::string& root_path, const os::Info& excluded, std::stop_token stop,
         const ScanCallback& scan, KeptFolders* kept, const WalkScope& scope)
        : root_path_(root_path),
          excluded_(excluded),
          scope_(scope),
          stop_(std::move(stop)),
          scan_(scan),
          kept_(kept),
          report_every_(report_interval.load()),
          last_report_(std::chrono::steady_clock::now()) {}

    // Lists the folder `rel` where `cursor` stands: adds its files to
    // `files` and its sub-folders to the folders to list, except the first
    // when `next` is given: that one goes to `next`, for the same thread to
    // list, one step down from where its cursor stands. Returns false
    // when it vanished, or when it is the root and cannot be listed.
    // `caller` tells the thread that called walk, which alone reports.
    bool list(FolderCursor& cursor, const std::string& rel, EntryList::Part& files,
              std::vector<os::DirEntry>& listing, bool caller, std::string* next = nullptr) {
        look(caller);
        listing.clear();
        std::error_code ec;
        if (!os::list_dir_at(cursor.handle(), listing, ec)) {
            if (rel.empty()) return false;  // the root itself: nothing to pack
            if (vanished(ec)) return false;
            io::fail(ec, "Cannot list " + os::join_entry(root_path_, rel));
        }
        const std::uint64_t dev = cursor.device(ec);
        if (ec) io::fail(ec, "Cannot list " + os::join_entry(root_path_, rel));
        std::vector<std::string> folders;
        std::string name;
        std::uint64_t found = 0, found_bytes = 0;  // not yet counted in the shared totals
        std::size_t seen = 0;
        bool holds_files = false;
        if (listing.empty() && (!rel.empty() || !scope_.prefix.empty()))
            pass_over(LeftOutKind::empty_folder, rel);
        for (os::DirEntry& d : listing) {
            if (++seen % entries_between_looks == 0) {
                count(found, found_bytes);
                look(caller);
            }
            if (d.kind == os::Kind::directory) {
                std::string sub = child(rel, d.name);
                if (!excluded(sub, true)) folders.push_back(std::move(sub));
                continue;
            }
            if (d.kind == os::Kind::other && scope_.left_out == nullptr) continue;
            os::Info own = os::stat_beneath(cursor.handle(), d.name, dev, ec);
            if (ec) {
                if (vanished(ec)) continue;
                io::fail(ec, "Cannot read " + os::join_entry(root_path_, child(rel, d.name)));
            }
            if (own.kind == os::Kind::symlink) {
                // A link counts as what it points to; links to folders and
                // broken links are passed over.
                own = os::stat_at(cursor.handle(), d.name, ec, true);
                if (ec) {
                    pass_over(LeftOutKind::broken_link, child(rel, d.name), false);
                    continue;
                }
                if (own.kind == os::Kind::directory) {
                    pass_over(LeftOutKind::folder_link, child(rel, d.name), true);
                    continue;
                }
            } else if (own.kind == os::Kind::directory) {
                std::string sub = child(rel, d.name);
                if (!excluded(sub, true)) folders.push_back(std::move(sub));
                continue;
            }
            if (LeftOutKind kind{}; left_out_kind(own, kind)) {
                pass_over(kind, child(rel, d.name), false);
                continue;
            }
            if (own.same_file(excluded_)) continue;
            name.assign(scope_.prefix);
            name += rel;
            if (!rel.empty()) name += '/';
            name += d.name;
            if (scope_.exclude != nullptr && scope_.exclude->excludes(name, false)) continue;
            check_entry_name(name, [&] {
                return os::join_entry(root_path_,
                                      std::string_view(name).substr(scope_.prefix.size()));
            });
            files.add(name, own.size);
            holds_files = true;
            ++found;
            found_bytes += own.size;
        }
        if (holds_files && kept_ != nullptr && cursor.depth() >= tuning::deep_folder_levels)
            kept_->keep(scope_.prefix + rel, {cursor.shared(), dev});
        count(found, found_bytes);
        // The first folder found is listed next by this thread, one step
        // below where its cursor stands: a chain of single folders is walked
        // by one thread, one open a level.
        if (next != nullptr && !folders.empty()) {
            *next = std::move(folders.front());
            folders.erase(folders.begin());
        }
        todo_.add(folders);
        return true;
    }

    // Lists folders until none are left (or another thread failed). The
    // caller's thread reports also while it waits for folders to list.
    void work(FolderCursor& cursor, EntryList::Part& files, bool caller) {
        std::vector<os::DirEntry> listing;
        try {
            std::string rel;
            // The caller looks at least every millisecond while it waits.
            const auto every = std::max(report_every_, std::chrono::milliseconds(1));
            while (caller ? todo_.take(rel, every, [&] { look(true); }) : todo_.take(rel)) {
                while (!rel.empty() && !failure_.failed()) {
                    look(caller);
                    std::string next;
                    if (enter(cursor, rel)) list(cursor, rel, files, listing, caller, &next);
                    rel = std::move(next);
                }
                todo_.finished();
            }
        } catch (...) {
            failure_.fail(0, std::current_exception());
        }
    }

    // Throws the failure of any thread.
    void rethrow() const { failure_.rethrow(); }

    // The last report, once the walk is over.
    void report_end() {
        if (scan_) scan_({files_.load(), bytes_.load()});
    }

private:
    // Whether the folder (or file) `rel` is one the caller leaves out.
    bool excluded(const std::string& rel, bool folder) const {
        return scope_.exclude != nullptr && !scope_.exclude->empty() &&
               scope_.exclude->excludes(scope_.prefix + rel, folder);
    }

    // Notes `rel` as passed over, unless the caller leaves it out anyway.
    void pass_over(LeftOutKind kind, const std::string& rel, std::optional<bool> folder = {}) {
        if (scope_.left_out == nullptr) return;
        std::string name = scope_.prefix + rel;
        if (rel.empty() && !name.empty()) name.pop_back();  // the source folder itself
        if (folder && scope_.exclude != nullptr && scope_.exclude->excludes(name, *folder)) return;
        std::lock_guard lock(left_out_mutex_);
        scope_.left_out->push_back({kind, std::move(name)});
    }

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
        if (now - last_report_ < report_every_) return;
        last_report_ = now;
        scan_({files_.load(std::memory_order_relaxed), bytes_.load(std::memory_order_relaxed)});
    }

    // Moves the cursor to the folder `rel`; false when it vanished.
    bool enter(FolderCursor& cursor, const std::string& rel) {
        std::error_code ec;
        if (cursor.move_to(name_components(rel, PathRule::posix), ec)) return true;
        if (vanished(ec)) return false;
        io::fail(ec, "Cannot list " + os::join_entry(root_path_, rel));
    }

    const std::string& root_path_;
    const os::Info& excluded_;
    const WalkScope& scope_;
    std::mutex left_out_mutex_;
    std::stop_token stop_;
    const ScanCallback& scan_;
    KeptFolders* kept_;
    const std::chrono::milliseconds report_every_;
    std::chrono::steady_clock::time_point last_report_;        // the caller's thread's alone
    std::atomic<std::uint64_t> files_{0}, bytes_{0};           // found so far
    pipeline::Failure failure_;                                // the first failure of any thread
    pipeline::WorkStack<std::string> todo_{failure_.token()};  // the folders to list
};

}  // namespace

bool left_out_kind(const os::Info& info, LeftOutKind& kind) {
    switch (info.kind) {
        case os::Kind::regular:
        case os::Kind::directory:
            return false;
        case os::Kind::symlink:
            kind = LeftOutKind::broken_link;
            return true;
        case os::Kind::none:
        case os::Kind::other:
            break;
    }
    switch (info.special) {
        case os::Special::fifo:
            kind = LeftOutKind::fifo;
            break;
        case os::Special::socket:
            kind = LeftOutKind::socket;
            break;
        case os::Special::device:
            kind = LeftOutKind::device;
            break;
        case os::Special::unknown:
            kind = LeftOutKind::special;
            break;
    }
    return true;
}

std::chrono::milliseconds set_scan_report_interval(std::chrono::milliseconds every) {
    return std::chrono::milliseconds(report_interval.exchange(every.count()));
}

os::Handle second_handle(const os::Handle& folder, const std::string& path) {
    std::error_code ec;
    const os::Info first = os::fstat(folder, ec);
    if (ec) return {};
    os::Handle again = os::open_dir(path, ec);
    if (ec) return {};
    const os::Info second = os::fstat(again, ec);
    if (ec || !second.same_file(first)) return {};
    return again;
}

void walk(os::Handle root, const std::string& root_path, const os::Info& excluded, EntryList& list,
          std::stop_token stop, const ScanCallback& scan, KeptFolders* kept,
          const WalkScope& scope) {
    Walk w(root_path, excluded, std::move(stop), scan, kept, scope);
    os::Handle other_root = second_handle(root, root_path);
    FolderCursor cursor(std::move(root), FolderCursor::Confine::no, FolderCursor::Junctions::walk);
    std::vector<os::DirEntry> listing;
    if (!w.list(cursor, std::string(), list.part(0), listing, true)) {
        w.report_end();
        return;
    }

    // Two threads list the folders beneath, each with its own cursor; with
    // no second thread (or in serial mode) one walks alone.
    pipeline::Workers helper;
    if (other_root.valid()) {
        helper.start(1, [&](std::size_t) {
            FolderCursor other(std::move(other_root), FolderCursor::Confine::no,
                               FolderCursor::Junctions::walk);
            w.work(other, list.part(1), false);
        });
    }
    w.work(cursor, list.part(0), true);
    helper.join();
    w.rethrow();
    w.report_end();
}

}  // namespace varn
