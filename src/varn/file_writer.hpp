// Writing unpacked files on helper threads while the caller reads the
// archive on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "folder_cursor.hpp"
#include "os.hpp"

namespace varn {

// A folder files are written into: its open handle and its identity, so
// that two spellings of one folder (letter case on Windows) are known to be
// the same folder.
struct Folder {
    std::shared_ptr<const os::Handle> handle;
    FolderId id;
};

// Writes files on a few helper threads ("lanes": one more than the cores,
// two to four). All files of one folder
// go to the same lane, in the order they are added, so a later record of
// a name replaces an earlier one as it would written one after the other;
// different folders are written side by side. Small records are handed over
// whole, in batches, so that the threads wake each other rarely; large ones
// as a file opened, then blocks of its data from a few reused buffers, then
// the file committed. The bytes waiting stay bounded.
//
// When a file fails, the files added before it are still written, those
// after it are not (nor, where a lane had not reached them, left behind),
// and the failure of the earliest file is what is thrown.
class FileWriter {
public:
    static constexpr std::uint64_t small_record = std::uint64_t{256} << 10;
    static constexpr std::size_t block_size = std::size_t{1} << 20;

    // `archive` is the archive being read (never to be overwritten);
    // `total_bytes` bounds the space set aside for a large file.
    FileWriter(const os::Info& archive, std::uint64_t total_bytes);
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    // Writes what is queued (up to a failed file), then stops; a large file
    // not yet committed is removed.
    ~FileWriter();

    // Adds a small file, `data` being all of it. `entry` is the record's
    // name and `path` the file's path, for messages.
    void add(const Folder& folder, std::string leaf, std::string path, std::string entry,
             std::string data);
    // Starts a large file of `size` bytes, whose blocks follow.
    void open_large(const Folder& folder, std::string leaf, std::string path, std::string entry,
                    std::uint64_t size);
    // A buffer of block_size bytes for the next block, once one is free.
    std::unique_ptr<char[]> take_block();
    void add_block(std::unique_ptr<char[]> block, std::size_t n);
    void commit_large();

    // Waits until every file added to the folder so far is written, so that
    // the caller may make a folder there without racing a file of that name.
    void settle(const Folder& folder);
    // Waits until every file added is written; throws the earliest failure.
    void drain();

private:
    struct Job;
    struct Lane;

    Lane& lane_of(const Folder& folder);
    void enqueue(Lane& lane, Job job, bool hand_over_now);
    void hand_over(Lane& lane);
    void run(Lane& lane);
    void write(Lane& lane, Job& job);
    void failed(std::uint64_t index, std::exception_ptr e);
    [[noreturn]] void stop_and_throw();
    void stop();

    const os::Info archive_;
    const std::uint64_t total_bytes_;
    std::vector<std::unique_ptr<Lane>> lanes_;
    Lane* large_lane_ = nullptr;  // the lane of the large file being added
    FolderId large_folder_;
    std::uint64_t next_index_ = 0;

    // The last job queued in each folder, for settle(); entries whose job is
    // done are swept out now and then.
    struct Last {
        Lane* lane;
        std::uint64_t seq;
    };
    struct IdHash {
        std::size_t operator()(const FolderId& id) const noexcept {
            return std::hash<std::uint64_t>()(id.first * 0x9E3779B97F4A7C15ull ^ id.second);
        }
    };
    std::unordered_map<FolderId, Last, IdHash> last_;

    std::mutex blocks_mutex_;
    std::condition_variable block_freed_;
    std::vector<std::unique_ptr<char[]>> free_blocks_;

    // The earliest failed file's index (none: the largest value), and its
    // failure.
    std::atomic<std::uint64_t> failed_at_{UINT64_MAX};
    std::mutex failure_mutex_;
    std::exception_ptr failure_;
    bool stopped_ = false;
};

}  // namespace varn
