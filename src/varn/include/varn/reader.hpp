// Streaming reader of .varn archives, shared by listing and extraction.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace varn {

namespace os {
class Handle;
}

struct RecordHeader {
    std::string name;     // valid UTF-8, as stored
    std::uint64_t size;   // data length as declared
};

class ArchiveReader {
public:
    // Opens the archive and reads its magic and file count.
    // Throws InvalidValueError ("Not a valid VARN file (bad magic bytes).", or
    // an incomplete count) and std::system_error.
    explicit ArchiveReader(const std::string& path);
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

    // Writes the current record's data to `out`, streaming, calling
    // `on_chunk` with the bytes written so far after each few MiB; returns
    // its length. Throws InvalidValueError, naming the record, when the file
    // ends before the data does (what was there has been written).
    std::uint64_t copy_data(const os::Handle& out, const std::string& out_path,
                            const std::function<void(std::uint64_t)>& on_chunk = {});

    // The open archive, so that a caller can tell whether a file is it.
    [[nodiscard]] const os::Handle& handle() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace varn
