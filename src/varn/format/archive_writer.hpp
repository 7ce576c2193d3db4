// The writing half of the archive format: the header, then one record per
// file. The reading half is ArchiveReader.
//
// Records are written on a helper thread while the caller opens the next
// files. A small file comes either open (after the caller's progress report),
// for the helper to read and close while the caller goes on, or among whole
// records the caller has read already (add_records), whose buffers the
// helper hands back once written (spare). The data of large files is read by
// the caller into a few reused blocks, so that the caller can report the
// bytes as they go. Memory and open descriptors stay bounded: small files
// are handed over in batches of 16 (fewer under a low descriptor limit), and
// at most three batches are out at a time. Without a helper thread (serial
// mode, or none to be had) the caller writes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "format/wire.hpp"
#include "system/os.hpp"

namespace varn {

class ArchiveWriter {
public:
    // How the archive's handle may be written: a file, where a data length
    // written already can be mended in place, or a stream (a pipe, standard
    // output), written front to back only.
    enum class Output { file, stream };

    // Names the file of the record `name` in messages.
    using SourcePath = std::function<std::string(std::string_view name)>;

    // Writes to `out`, whose path `path` names it in messages; the records'
    // files are named by `source_path` (by the records' names without it).
    ArchiveWriter(const os::Handle& out, std::string path, Output kind = Output::file,
                  SourcePath source_path = {});
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // The magic and the file count.
    void begin(std::uint32_t count);

    // Called with the bytes of the current file read so far, after each
    // chunk of a large file.
    using ChunkObserver = std::function<void(std::uint64_t file_done)>;

    // Appends the record of `name` with up to `size` bytes read from
    // `source`, which it takes over. The
    // data length stored is what was actually read: a file that shrank since
    // `size` was taken still gives a record that tells the truth (on a
    // stream, a large file that shrank fails with InvalidValueError once its
    // data length has gone out). A failure of an earlier record may be thrown
    // here.
    // A stop requested on `stop` ends a large file's record between blocks
    // with CancelledError.
    // Whether a small file about to be added should be asked to be read
    // ahead (os::read_ahead): files read lately were not in the cache.
    [[nodiscard]] bool wants_read_ahead() const;

    void add_record(const std::string& name, os::Handle source, std::uint64_t size,
                    const ChunkObserver& on_chunk = {}, const std::stop_token& stop = {});

    // Appends `length` bytes of the archive `from` (named `from_path` in
    // messages) from `offset`: whole records of it, copied as they are, by
    // the system alone where it can. `from` stays open until finish().
    void add_copy(const os::Handle& from, std::uint64_t offset, std::uint64_t length,
                  const std::string& from_path);

    // The names of the records whose files ended before their size, so far
    // (all of them once finish() has returned).
    [[nodiscard]] std::vector<std::string> shortened() const;

    // Appends the record of `name` holding `data`, read already.
    void add_record_data(const std::string& name, std::string_view data);

    // Appends whole records read already, one after another, taking them
    // over.
    void add_records(std::string records);

    // An empty string whose room once held records given to add_records and
    // now written, to be filled again (a fresh one when none is spare): the
    // same few buffers serve a whole archive.
    std::string spare();

    // Small files just read were not in the system's cache: the next ones
    // are to be read ahead (see wants_read_ahead).
    void note_uncached();

    // Writes everything still queued and waits for the writeback started so
    // far; throws the first failure of any record. Returns the archive's size.
    std::uint64_t finish();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

using wire::record_size;

}  // namespace varn
