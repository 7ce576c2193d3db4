// The VARN archive engine: packing a file or folder into a .varn archive and
// unpacking one again. Paths and entry names are UTF-8 text on every platform.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>

namespace varn {

// The four bytes every archive starts with.
inline constexpr std::string_view MAGIC{"VARN", 4};

// The longest entry name, in bytes, that creation writes and extraction and
// listing accept: above the longest path Windows allows (32,767 UTF-16
// units, at most 98,301 bytes of UTF-8) and far below what would strain
// memory. A longer declared name is refused before it is read.
inline constexpr std::uint32_t MAX_NAME_LENGTH = 256 * 1024;

// The most bytes packed from a file that reports a size of 0, as the files
// of /proc and /sys do: such a file is read to its end, in memory, and
// stored with the length read. One that holds more is refused with a
// std::range_error naming it, before its record is written.
inline constexpr std::uint64_t MAX_UNSIZED_FILE = std::uint64_t{16} << 20;

// Called synchronously on the caller's thread: once per file with its
// zero-based position, the number of files and its entry name, and once at
// the end with (total, total, "Complete").
using ProgressCallback =
    std::function<void(std::uint64_t done, std::uint64_t total, const std::string& name)>;

// The finer, optional report of bytes moved, for a bar that moves inside a
// large file. Called on the caller's thread between the ProgressCallback
// report of a file and the next one: after each chunk (a MiB or a few) of a
// large file, and once when the file's bytes are all handed on, with
// file_done == file_size. It leaves the ProgressCallback reports exactly as
// they are.
struct ByteProgress {
    std::uint64_t file_done;  // bytes of the current file written so far
    std::uint64_t file_size;  // that file's size
    std::uint64_t done;       // bytes written of all files, this one included
    std::uint64_t total;      // bytes of all files (of the archive, when extracting)
};
using ByteProgressCallback = std::function<void(const ByteProgress&)>;

// The optional report of a folder's walk, before the first file is packed:
// the files and bytes found so far. Called on the caller's thread, at most a
// few times a second, and once when the walk is over. It leaves the
// ProgressCallback reports exactly as they are.
struct ScanReport {
    std::uint64_t files;
    std::uint64_t bytes;
};
using ScanCallback = std::function<void(const ScanReport&)>;

// The operation was cancelled through its stop token. Its message is
// "Cancelled".
class CancelledError : public std::runtime_error {
public:
    CancelledError() : std::runtime_error("Cancelled") {}
};

// The source to pack does not exist (or its kind cannot be read).
class NotFoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The input is unusable: nothing to pack, not an archive, a name that would
// leave the destination, a truncated field.
class InvalidValueError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A name that is not valid UTF-8.
class EncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The process's standard input or output, given where a function takes the
// archive's path: the archive is read from, or written to, whatever the
// process was given there (a pipe, a file, a device). Messages name it "-".
// The engine reads and writes the system's handle itself, so no text mode of
// the C runtime applies.
struct StandardInput {};
struct StandardOutput {};

// Packs `source` (a file, or a folder with everything beneath it) into the
// archive `dest`. The archive appears at `dest` only once it is complete; on
// failure or cancel an existing file there keeps its bytes, and no temporary
// file is left.
// A stop requested on `stop` ends the operation with CancelledError; it is
// checked during the walk, between files and between blocks of a file.
// Throws NotFoundError, InvalidValueError, EncodingError, std::range_error,
// CancelledError and std::system_error (file-system failures, naming the
// path).
void create_varn(const std::string& source, const std::string& dest,
                 const ProgressCallback& progress = {}, const ByteProgressCallback& bytes = {},
                 std::stop_token stop = {}, const ScanCallback& scan = {});

// Packs `source` as above, writing the archive to standard output as it is
// made. What is written there cannot be taken back: on failure or cancel the
// output holds the start of an archive, which a reader refuses as
// incomplete. A file that grows shorter once its record is written out
// fails the operation with InvalidValueError naming it, since its data
// length can no longer be mended. When standard output is a file, the walk
// passes over it as it passes over an archive at `dest`.
void create_varn(const std::string& source, StandardOutput out,
                 const ProgressCallback& progress = {}, const ByteProgressCallback& bytes = {},
                 std::stop_token stop = {}, const ScanCallback& scan = {});

// Unpacks every record of the archive `source` into the folder `dest`, which
// is created if needed. Nothing outside `dest` is ever created or replaced.
// A stop requested on `stop` ends it with CancelledError: the records already
// complete stay, the one in progress is removed, and no temporary file is left.
void extract_varn(const std::string& source, const std::string& dest,
                  const ProgressCallback& progress = {}, const ByteProgressCallback& bytes = {},
                  std::stop_token stop = {});

// Unpacks the archive read from standard input as above. The input is read
// only once: a record that finds the disk full is not tried again alone, as
// it is when the archive is a named file that can be read afresh.
void extract_varn(StandardInput in, const std::string& dest, const ProgressCallback& progress = {},
                  const ByteProgressCallback& bytes = {}, std::stop_token stop = {});

}  // namespace varn
