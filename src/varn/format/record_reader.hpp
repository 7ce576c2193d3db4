// The reading half of the format as the engine uses it: an archive's records
// read in order from a handle the engine may look at, to tell whether a file
// it would replace is the archive itself. ArchiveReader is its public face.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "system/os.hpp"
#include "system/tuning.hpp"
#include "varn/archive_index.hpp"
#include "varn/reader.hpp"
#include "varn/varn.hpp"

namespace varn {

class RecordReader {
public:
    // The calls are ArchiveReader's, which says what each does.
    explicit RecordReader(const std::string& path);
    explicit RecordReader(StandardInput in);

    [[nodiscard]] std::uint32_t count() const { return count_; }
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] const os::Handle& handle() const { return in_; }
    // The archive's file as fstat describes it; for standard input, where
    // the system cannot tell which file it is, its kind and size alone
    // (os::describe_stream).
    [[nodiscard]] os::Info describe(std::error_code& ec) const;
    [[nodiscard]] std::uint32_t position() const { return index_; }

    RecordHeader next();
    std::uint64_t skip_data();
    void read_data(std::string& out);
    void read_chunk(void* out, std::size_t n);
    void seek_record(std::uint32_t record, std::uint64_t offset);

    // The head of record `record` as the archive's table `index` holds it,
    // seeking there unless the reader stands there already. Throws
    // InvalidValueError saying the archive has changed when it holds
    // another record there.
    RecordHeader next_in(const ArchiveIndex& index, std::uint32_t record);

    // Reads what is left of the current record's data, comparing it with the
    // next bytes of `file` (`path` in messages), block by block, calling
    // `block_done` with each block's length; at the first difference passes
    // over the rest. Whether all were equal.
    bool data_equals(const os::Handle& file, const std::string& path,
                     const std::function<void(std::uint64_t)>& block_done = {});

private:
    static constexpr std::size_t buffer_size = tuning::block_size;

    std::size_t take(void* dst, std::size_t n);
    // Reads until `n` bytes are in or the input ends; input that may stall
    // is waited for a moment at a time, so that a stop ends the wait.
    std::size_t read_in(void* dst, std::size_t n);
    [[noreturn]] void incomplete(const std::string& field) const;
    [[noreturn]] void data_cut_short(std::uint64_t got) const;
    void read_head();

    os::Handle in_;
    std::string path_;
    std::stop_token stop_;  // for standard input
    std::uint32_t count_ = 0;
    std::uint32_t index_ = 0;     // records whose header has been read
    std::uint64_t pending_ = 0;   // data bytes of the current record not yet consumed
    std::uint64_t declared_ = 0;  // the current record's data length
    std::string name_;            // the current record's name, for messages
    bool seekable_ = false;       // a regular file, not a pipe
    bool standard_ = false;       // standard input
    std::unique_ptr<char[]> buf_{new char[buffer_size]};
    std::size_t begin_ = 0;  // unread bytes are buf_[begin_, end_)
    std::size_t end_ = 0;
};

}  // namespace varn
