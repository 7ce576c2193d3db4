// Writing unpacked files on helper threads while the caller reads the
// archive on, with the effects put in place in the archive's order.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pipeline/pipeline.hpp"
#include "safe_files/run_lock.hpp"
#include "system/folder_cursor.hpp"
#include "system/os.hpp"
#include "system/tuning.hpp"
#include "varn/varn.hpp"

namespace varn {

// A folder files are written into: its open handle and its identity, so
// that two spellings of one folder (letter case on Windows) are known to be
// the same folder; `fresh` when this run made it under a hidden name that
// nobody else looks in, so that its files are made there under their own
// names at once, each removed again unless put in place.
struct Folder {
    std::shared_ptr<const os::Handle> handle;
    FolderId id;
    bool fresh = false;
};

class TargetFile;
class PlacedFiles;
class RenamingFolders;

// `leaf` numbered as a further copy of it is: "report (2).txt" for n = 2,
// ".profile (2)", "notes (3)".
std::string numbered_name(std::string_view leaf, std::uint64_t n);

// Counts the record `entry` as passed over for a folder or file in its way.
void note_blocked(ExtractTally& tally, const std::string& entry);

// Removes from the folder `dir` the hidden temporary files that extractions
// which no longer run left there (a kill, a crash).
void remove_leftovers(const os::Handle& dir);

// A record's file would be the file an earlier record (number `earlier`)
// was put in place as.
struct Collision : ConflictError {
    Collision(std::uint64_t earlier_record, std::string earlier_entry, std::string later_entry)
        : ConflictError("two records are the same file"),
          earlier(earlier_record),
          earlier_name(std::move(earlier_entry)),
          later(std::move(later_entry)) {}
    std::uint64_t earlier;
    std::string earlier_name;
    std::string later;
};

// Writes files on a few helper threads ("lanes"), or on the caller's thread
// when it has none. The files of a folder go to the lane where files of
// that folder still wait, in the order they are added, so a later record of
// a name replaces an earlier one as it would written one after the other; a
// folder with none waiting goes to the lane with the least work, so that
// different folders are written side by side. Small records are handed over
// whole, in batches (a few may wait per lane), so that the threads wake each
// other rarely; large ones as a file opened, then blocks of its data from a
// few reused buffers, then the file committed. A lane puts the files of a
// batch in place together.
//
// Each file is numbered in the order added (its record's place), written
// beside its target (unnamed, or under a hidden temporary name), and put in
// place in that order: under its name when nothing is there, otherwise as
// `existing` says. A file met there that this writer placed for an earlier
// record is a Collision (or, keeping both, the later one gets a numbered
// name). When a file fails, the files before it are still put in place;
// every file after it is undone (removed, never placed), and the failure of
// the earliest file is what is thrown. The bytes, files and folders waiting
// stay bounded, the folders within the process's descriptor limit.
class ExtractionWriter {
public:
    static constexpr std::uint64_t small_record = tuning::small_file;
    static constexpr std::size_t block_size = tuning::block_size;
    static constexpr std::uint64_t none = pipeline::Failure::none;

    // The lanes to write on here: one more than the cores, two to four, fewer
    // under a low descriptor limit, none in serial mode.
    static std::size_t default_lanes();

    // `root` is the destination's path, which a record's name (its entry)
    // is joined to for messages; `archive` is the archive being read (never
    // to be overwritten); `total_bytes` bounds the space set aside for a
    // large file. The files are numbered from `first`. When fewer than
    // `lanes` threads can be started, it writes on fewer (or on the caller's
    // thread).
    ExtractionWriter(std::string root, const os::Info& archive, std::uint64_t total_bytes,
                     std::size_t lanes, std::uint64_t first = 0, const ExtractOptions& options = {},
                     ExtractTally* tally = nullptr, std::shared_ptr<PlacedFiles> placed = {},
                     std::shared_ptr<RunLocks> locks = {});
    ExtractionWriter(const ExtractionWriter&) = delete;
    ExtractionWriter& operator=(const ExtractionWriter&) = delete;
    // Writes what is queued, then stops; what is not yet in place is undone.
    ~ExtractionWriter();

    // Adds a small file, `data` being all of it. `entry` is the record's
    // name, for messages.
    void add(const Folder& folder, std::string leaf, std::string entry, std::string data);
    // Starts a large file of `size` bytes, whose blocks follow.
    void open_large(const Folder& folder, std::string leaf, std::string entry, std::uint64_t size);
    // A buffer of block_size bytes for the next block, once one is free.
    pipeline::BlockPool::Block take_block();
    void add_block(pipeline::BlockPool::Block block, std::size_t n);
    void commit_large();

    // Waits until every file added to the folder so far is written, so that
    // the caller may make a folder there without racing a file of that name;
    // false when none was added since the last settle there.
    bool settle(const Folder& folder);
    // Waits until every file added is written and in place; throws the
    // earliest failure. A stop requested meanwhile undoes the files not yet
    // in place and throws CancelledError.
    void drain(std::stop_token stop = {});
    // The caller failed with `e` on the record it is adding (the large file
    // open, or the next one): writes the files before it, undoes the rest
    // and throws the earliest failure.
    [[noreturn]] void abandon(std::exception_ptr e);

    // After a throw: the number of the file whose writing failed, or none
    // when the failure thrown was the caller's or a cancel.
    [[nodiscard]] std::uint64_t failed_file() const { return failed_file_; }
    // Every file numbered below this is in place.
    [[nodiscard]] std::uint64_t committed();
    // The files this writer placed, for a writer that carries on after it.
    [[nodiscard]] std::shared_ptr<PlacedFiles> placed() const { return placed_; }
    // The run's locks on its temporaries, which hold its hidden folders too.
    [[nodiscard]] const std::shared_ptr<RunLocks>& locks() const { return locks_; }

private:
    struct Job;
    using Written = std::vector<std::pair<std::uint64_t, std::unique_ptr<TargetFile>>>;
    static constexpr std::size_t no_lane = SIZE_MAX;

    std::size_t lane_of(const Folder& folder);
    void make_room(const Folder& folder);
    template <class Kind>
    Job next_job(Kind kind, const Folder& folder, std::string leaf, std::string entry);
    void enqueue(std::size_t lane, Job job, bool hand_over_now);
    void hand_over(std::size_t lane);
    void run_job(std::unique_ptr<TargetFile>& large, Job& job, Written& written);
    void run_inline(Job& job);
    std::unique_ptr<TargetFile> write(std::unique_ptr<TargetFile>& large, Job& job);
    void run(std::size_t lane);
    // The caller's: puts in place what the lanes have written, in order.
    void advance();
    void place(TargetFile& file, std::uint64_t index);
    bool keeps_file_numbers(const TargetFile& file);
    // Waits for the lanes, putting their files in place, until `done()`;
    // with `stop`, a stop asked meanwhile cancels.
    template <class Done>
    void wait_until(Done done, const std::stop_token* stop = nullptr);
    void failed(std::uint64_t index, std::exception_ptr e, bool file);
    [[noreturn]] void stop_and_throw();
    void stop();
    [[nodiscard]] bool failing() const { return failure_.failed(); }

    // The earliest failed file's number and its failure (the caller's
    // failure or a cancel count as the file it was adding, but not as its
    // own).
    pipeline::Failure failure_;
    std::uint64_t failed_file_ = none;
    bool stopped_ = false;

    const std::string root_;
    const os::Info archive_;
    const std::uint64_t total_bytes_;
    const OnExisting existing_;
    const bool leave_identical_;
    ExtractTally* const tally_;
    const std::function<void(const std::string&, const std::string&)> placed_name_;
    std::shared_ptr<PlacedFiles> placed_;
    // The folder last asked whether its file system numbers each file once.
    std::weak_ptr<const os::Handle> numbers_dir_;
    bool numbers_kept_ = true;
    // The run's locks on its temporaries, one per folder that has any; the
    // files written hold theirs.
    std::shared_ptr<RunLocks> locks_;
    std::unique_ptr<RenamingFolders> renaming_;
    std::uint64_t next_index_;  // the number of the next file added
    std::size_t large_lane_ = no_lane;
    FolderId large_folder_;
    bool large_open_ = false;
    std::unique_ptr<TargetFile> inline_large_;  // a large file, without lanes

    // Per folder, the lane, the queued-job count after its last file and
    // that file's number, so that settle() waits for that folder only.
    // Entries whose lane is done are swept out now and then.
    struct Last {
        std::size_t lane;
        std::uint64_t seq;
        std::uint64_t file;
    };
    struct IdHash {
        std::size_t operator()(const FolderId& id) const noexcept {
            return std::hash<std::uint64_t>()(id.first * 0x9E3779B97F4A7C15ull ^ id.second);
        }
    };
    std::unordered_map<FolderId, Last, IdHash> last_;
    // The folder files were last added to, and its lane.
    FolderId current_folder_;
    std::size_t current_lane_ = no_lane;

    // How far the caller may run ahead of the files in place: in files, and
    // in folders (each queued folder holds a descriptor).
    std::size_t folder_budget_ = 1;
    std::weak_ptr<const os::Handle> last_dir_;
    std::uint64_t folder_seq_ = 0;
    std::deque<std::pair<std::uint64_t, std::uint64_t>> marks_;  // (first file, folder number)

    pipeline::BlockPool blocks_;

    // The jobs handed to the lanes (none: the caller writes), and the files
    // written, handed back by the lanes and put in place in record order on
    // the caller's thread (lanes_.back()). Unnamed files waiting there hold
    // a descriptor each: at most open_cap_ of them, the rest are named.
    pipeline::Lanes<Job, std::unique_ptr<TargetFile>> lanes_;
    std::vector<std::unique_ptr<TargetFile>> large_;  // each lane's large file being written
    std::atomic<std::size_t> open_waiting_{0};
    std::atomic<bool> unnamed_{true};  // the system has unnamed files, so far
    std::size_t open_cap_ = 1;

    pipeline::Workers workers_;  // one per lane
};

}  // namespace varn
