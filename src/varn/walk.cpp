#include "walk.hpp"

#include <condition_variable>
#include <exception>
#include <iterator>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include "folder_cursor.hpp"
#include "io.hpp"
#include "pipeline.hpp"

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

// The folders still to list, shared by the threads that walk. Each thread
// takes the folder found last, so that it mostly steps down from where its
// cursor stands.
class Walk {
public:
    Walk(const std::string& root_path, const os::Info& excluded)
        : root_path_(root_path), excluded_(excluded) {}

    // Lists the folder `rel` where `cursor` stands: adds its files to
    // `files` and its sub-folders to the folders to list. Returns false
    // when it vanished, or when it is the root and cannot be listed.
    bool list(FolderCursor& cursor, const std::string& rel, std::vector<Entry>& files,
              std::vector<os::DirEntry>& listing) {
        listing.clear();
        std::error_code ec;
        if (!os::list_dir_at(cursor.handle(), listing, ec)) {
            if (rel.empty()) return false;  // the root itself: nothing to pack
            if (vanished(ec)) return false;
            io::fail(ec, "Cannot list " + os::join(root_path_, rel));
        }
        std::vector<std::string> folders;
        for (os::DirEntry& d : listing) {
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
            files.push_back({child(rel, d.name), own.size});
        }
        std::lock_guard lock(mutex_);
        // Pushed in reverse so that they are taken in the order listed.
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            todo_.push_back(std::move(*it));
        if (!folders.empty()) more_.notify_all();
        return true;
    }

    // Lists folders until none are left (or another thread failed).
    void work(FolderCursor& cursor, std::vector<Entry>& files) {
        std::vector<os::DirEntry> listing;
        for (;;) {
            std::string rel;
            {
                std::unique_lock lock(mutex_);
                more_.wait(lock, [this] { return failed_ || !todo_.empty() || busy_ == 0; });
                if (failed_ || todo_.empty()) return;
                rel = std::move(todo_.back());
                todo_.pop_back();
                ++busy_;
            }
            try {
                if (enter(cursor, rel)) list(cursor, rel, files, listing);
            } catch (...) {
                std::lock_guard lock(mutex_);
                if (!error_) error_ = std::current_exception();
                failed_ = true;
                more_.notify_all();
                return;
            }
            std::lock_guard lock(mutex_);
            if (--busy_ == 0 && todo_.empty()) more_.notify_all();
        }
    }

    // Throws the failure of any thread.
    void rethrow() {
        if (error_) std::rethrow_exception(error_);
    }

private:
    // Moves the cursor to the folder `rel`; false when it vanished.
    bool enter(FolderCursor& cursor, const std::string& rel) {
        std::error_code ec;
        if (cursor.move_to(entry_components(rel), ec)) return true;
        if (vanished(ec)) return false;
        io::fail(ec, "Cannot list " + os::join(root_path_, rel));
    }

    const std::string& root_path_;
    const os::Info& excluded_;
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

std::vector<Entry> walk(os::Handle root, const std::string& root_path, const os::Info& excluded) {
    std::vector<Entry> files;
    Walk w(root_path, excluded);
    os::Handle other_root = second_root(root, root_path);
    FolderCursor cursor(std::move(root));
    std::vector<os::DirEntry> listing;
    if (!w.list(cursor, std::string(), files, listing)) return files;

    // Two threads list the folders beneath, each with its own cursor.
    std::vector<Entry> other_files;
    std::thread helper;
    // No thread to be had (or serial mode): one walks alone.
    if (other_root.valid() && !pipeline::serial()) {
        helper = pipeline::try_start([&] {
            FolderCursor other(std::move(other_root));
            w.work(other, other_files);
        });
    }
    w.work(cursor, files);
    if (helper.joinable()) helper.join();
    w.rethrow();
    files.insert(files.end(), std::make_move_iterator(other_files.begin()),
                 std::make_move_iterator(other_files.end()));
    return files;
}

}  // namespace varn
