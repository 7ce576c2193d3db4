// The walk that collects the files to pack beneath a folder.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "format/name_pattern.hpp"
#include "safe_files/entry_list.hpp"
#include "system/os.hpp"
#include "varn/varn.hpp"

namespace varn {

// Folders deep below the root that hold files, kept open by the walk as it
// found them, each with its device: packing opens their files from there.
class KeptFolders {
public:
    struct Folder {
        std::shared_ptr<const os::Handle> handle;
        std::uint64_t dev = 0;
    };

    explicit KeptFolders(std::size_t capacity = 0) : capacity_(capacity) {}

    // Keeps `folder` as the folder `rel` unless as many are kept already.
    void keep(const std::string& rel, Folder folder) {
        std::lock_guard lock(mutex_);
        if (kept_.size() < capacity_ && kept_.emplace(rel, std::move(folder)).second)
            any_.store(true, std::memory_order_release);
    }

    // The folder `rel`, or none (a null handle). Asked for every folder whose
    // files are packed: costs no lock while none is kept, as in a tree of
    // ordinary depth.
    [[nodiscard]] Folder find(std::string_view rel) const {
        if (!any_.load(std::memory_order_acquire)) return {};
        std::lock_guard lock(mutex_);
        const auto it = kept_.find(rel);
        return it == kept_.end() ? Folder{} : it->second;
    }

private:
    std::size_t capacity_;
    std::atomic<bool> any_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Folder, std::less<>> kept_;
};

// What a walk takes beyond its folder.
struct WalkScope {
    // Put before every name found: a folder's own name and "/" when it is
    // one of several sources.
    std::string prefix;
    // Names the walk passes over, folders with all beneath them.
    const NamePatterns* exclude = nullptr;
    // What the walk met that packing leaves out, added in no fixed order.
    std::vector<LeftOut>* left_out = nullptr;
};

// What packing leaves out of a thing of the kind of `info` (a link
// followed already): none for a file or a folder.
bool left_out_kind(const os::Info& info, LeftOutKind& kind);

// A second handle on the folder `folder`, opened by its path `path`, for a
// second thread, when the path still names that folder; none otherwise.
os::Handle second_handle(const os::Handle& folder, const std::string& path);

// Adds to `list` every regular file beneath the folder `root` (whose path,
// for messages, is `root_path`), refusing a name that cannot be packed (see
// check_entry_name); links to files count, under their own names. Links to
// folders are not descended and broken links are dropped, as is `excluded`
// (the archive about to be replaced). Two threads list folders side by
// side, each adding to its own part of `list` (which has two) and
// descending relative to each folder's handle with a cursor of its own, so
// depth is bounded only by the file system, holding two descriptors a
// thread. A folder or file that vanishes during the walk is passed over; any
// other failure to list a folder beneath the root throws std::system_error
// naming it. When the root itself cannot be listed, nothing is added.
// The thread that calls walk reports the files and bytes found so far to
// `scan` every quarter of a second or so, and once at the end; a stop asked
// on `stop` ends the walk with CancelledError. Folders that hold files and
// lie deep below the root are kept in `kept`, when given, as it has room,
// under their names with the scope's prefix. The scope's exclusions are
// passed over without a word; empty folders, links to folders, broken
// links and anything else that is not a file are told in its `left_out`.
void walk(os::Handle root, const std::string& root_path, const os::Info& excluded, EntryList& list,
          std::stop_token stop = {}, const ScanCallback& scan = {}, KeptFolders* kept = nullptr,
          const WalkScope& scope = {});

// For tests: how often the walks that begin from now on report the files
// found so far (250 ms unless set; zero: at every look at the clock).
// Returns the interval set before.
std::chrono::milliseconds set_scan_report_interval(std::chrono::milliseconds every);

}  // namespace varn
