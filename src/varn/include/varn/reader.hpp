// Streaming reader of .varn archives, shared by listing and extraction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "varn/varn.hpp"

namespace varn {

struct RecordHeader {
    std::string name;    // valid UTF-8, as stored
    std::uint64_t size;  // data length as declared
};

class ArchiveReader {
public:
    // Opens the archive and reads its magic and file count.
    // Throws InvalidValueError ("Not a valid VARN file (bad magic bytes).", or
    // an incomplete count) and std::system_error.
    explicit ArchiveReader(const std::string& path);
    // The same for the archive on standard input, named "-" in messages.
    explicit ArchiveReader(StandardInput in);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    [[nodiscard]] std::uint32_t count() const;
    [[nodiscard]] const std::string& path() const;

    // Reads the next record's name length, name and data length, skipping
    // whatever is left of the previous record's data. Throws
    // InvalidValueError for a field cut short by the end of the file and
    // EncodingError for a name that is not UTF-8. Never allocates more for a
    // name than the file actually holds.
    RecordHeader next();

    // Passes over the current record's data (reading past it where the
    // archive cannot seek); returns its length. Throws InvalidValueError,
    // naming the record, when the file ends before the data does.
    std::uint64_t skip_data();

    // Reads the current record's data whole into `out` (for small records).
    // Throws InvalidValueError, naming the record, when the file ends first.
    void read_data(std::string& out);

    // Reads the next `n` bytes of the current record's data into `out` (no
    // more than are left of it). Throws InvalidValueError, naming the
    // record, when the file ends first.
    void read_chunk(void* out, std::size_t n);

    // How many records' heads have been read: the place, from 0, of the
    // record that next() reads.
    [[nodiscard]] std::uint32_t position() const;

    // Moves to record `record` (from 0), whose head starts `offset` bytes
    // into the archive, so that next() reads it. Throws InvalidValueError
    // when the archive cannot seek (a pipe), or when `record` or `offset`
    // lies beyond what the archive holds.
    void seek_record(std::uint32_t record, std::uint64_t offset);

private:
    friend struct ReaderAccess;  // the engine's own view of the open archive
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace varn
