// The writing half of the archive format: the header, then one record per
// file, streamed through a buffer. The reading half is ArchiveReader.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "os.hpp"

namespace varn {

class ArchiveWriter {
public:
    // Writes to `out`, whose path `path` names it in messages.
    ArchiveWriter(const os::Handle& out, std::string path);
    ~ArchiveWriter();
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // The magic and the file count.
    void begin(std::uint32_t count);

    // Called with the bytes of the current file stored so far, after each
    // chunk of a file that does not fit the buffer.
    using ChunkObserver = std::function<void(std::uint64_t file_done)>;

    // Appends the record of `name` with up to `size` bytes read from
    // `source` (named `source_path` in messages). The data length stored is
    // what was actually read: a file that shrank since `size` was taken
    // still gives a record that tells the truth. Returns that length.
    std::uint64_t add_record(const std::string& name, const os::Handle& source,
                             const std::string& source_path, std::uint64_t size,
                             const ChunkObserver& on_chunk = {});

    // Writes what is buffered and waits for the writeback started so far.
    void finish();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// The bytes a record of `name` with `size` data bytes takes.
inline std::uint64_t record_size(const std::string& name, std::uint64_t size) {
    return 4 + name.size() + 8 + size;
}

}  // namespace varn
