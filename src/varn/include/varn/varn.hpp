// The VARN archive engine: packing a file or folder into a .varn archive and
// unpacking one again. Paths and entry names are UTF-8 text on every platform.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "varn/path_rule.hpp"

// Marks a call replaced by one that takes the operation's options: it is
// kept for one minor version of the library, then goes. A program that has
// not moved yet may define VARN_ALLOW_DEPRECATED to build without the
// warning.
#ifdef VARN_ALLOW_DEPRECATED
#define VARN_DEPRECATED(why)
#else
#define VARN_DEPRECATED(why) [[deprecated(why)]]
#endif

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

// Two records of one archive would be one file in the destination (one
// name twice, or names the file system takes as one: letter case, Unicode
// normalisation), or, when existing files are to stop the run, a record's
// file exists. Its message names both.
class ConflictError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What an extraction does with a record whose file already exists in the
// destination (a file that was there before it began; two records that
// would be one file are a conflict, see ConflictError):
// A folder where a record's file goes, or a file where a folder of its name
// goes, is in its way: replace fails there (no folder is removed for a file,
// nor a file for a folder), skip passes the record over, keep_both numbers
// the record's file or the folder ("docs (2)"), and stop stops.
enum class OnExisting {
    replace,    // the record's bytes replace it
    skip,       // it stays as it is and the record is passed over
    keep_both,  // the record is written beside it as "name (2).ext", " (3)" …;
                // so is a record that would be the same file as an earlier one
    stop,       // the extraction stops with ConflictError naming it
};

// What an extraction has done so far, kept up to date as it goes, so that
// it is right after a failure or a cancel too.
struct ExtractTally {
    std::uint64_t records = 0;  // records in the archive
    std::uint64_t written = 0;  // files put in place: new, replacing or beside one
    std::uint64_t skipped = 0;  // existing files left as they were
    // Of those skipped, the records passed over because a folder stands at
    // their name or a file at a folder of it; the names of the first
    // `blocked_names_kept` of them.
    std::uint64_t blocked = 0;
    std::vector<std::string> blocked_names{};
    static constexpr std::size_t blocked_names_kept = 100;
};

struct Selection;  // varn/archive_index.hpp

// How extract_varn goes about it, reports and is stopped; every field may
// stay as it is.
struct ExtractOptions {
    OnExisting existing = OnExisting::replace;
    // Only these records are unpacked, each with the folders of its name,
    // when given; progress counts them alone.
    const Selection* selection = nullptr;
    // An existing file that holds exactly the record's bytes is left as it
    // is (counted as skipped), whatever `existing` says: a second run over
    // the same folder writes nothing, and keep_both makes no copies of
    // files that are the same. False treats such a file as any other.
    bool leave_identical = true;
    ExtractTally* tally = nullptr;  // filled in when given
    // Called on the extraction's own thread for each record's file once it
    // is in place, with the record's name and the name it was placed under
    // ("a (2).txt" where keep_both numbered it, with the record's folders
    // before it, "/" between); never for a record skipped, left as it was,
    // or undone after a failure.
    std::function<void(const std::string& entry, const std::string& placed)> placed;
    ProgressCallback progress;
    ByteProgressCallback bytes;
    // A stop requested here ends it with CancelledError: the records already
    // complete stay, the one in progress is removed, and no temporary file
    // is left.
    std::stop_token stop;
};

// A record whose file exists in the destination, as extract_preview finds
// it: whether the file holds exactly the record's bytes.
// What stands in a record's way in the destination, where it is no file to
// replace: a folder at the record's name, or a file (anything but a folder)
// at the name of a folder on its way.
enum class InTheWay { nothing, folder, file };

struct ExistingFile {
    std::uint64_t record;  // the record's place in the archive, from 0
    std::string entry;     // its name
    bool identical;
    InTheWay in_the_way = InTheWay::nothing;
    std::string blocker{};  // with something in the way: its name ("docs" for docs/a)
};

// Two records that would be one file in the destination, as extract_preview
// foresees them: the extraction would stop at the later with ConflictError
// naming both (or, keeping both, write it beside the earlier).
struct SameFile {
    std::uint64_t earlier;      // the earlier record's place in the archive
    std::string earlier_entry;  // its name
    std::uint64_t record;       // the later record's place
    std::string entry;          // its name
};

struct PreviewSummary {
    std::uint64_t records = 0;
    std::uint64_t existing = 0;   // records whose file exists
    std::uint64_t differ = 0;     // of those, the files that differ from their record
    std::uint64_t same_file = 0;  // records that would be one file with an earlier one
    std::uint64_t blocked = 0;    // records with a folder or file in the way (not counted above)
};

// The process's standard input or output, given where a function takes the
// archive's path: the archive is read from, or written to, whatever the
// process was given there (a pipe, a file, a device). Messages name it "-".
// The engine reads and writes the system's handle itself, so no text mode of
// the C runtime applies.
struct StandardInput {
    // A stop requested here ends a wait for input that does not come (a
    // pipe whose writer stalls) within a moment, with CancelledError.
    std::stop_token stop;
};
struct StandardOutput {};

// What packing passed over or took as it found it: the format holds
// regular files alone, and their bytes as read.
enum class LeftOutKind {
    empty_folder,        // a folder with nothing in it
    folder_link,         // a link to a folder, not followed
    broken_link,         // a link that leads nowhere
    device,              // a device
    fifo,                // a named pipe
    socket,              // a socket
    special,             // something else that is not a file
    changed_while_read,  // packed, but its size changed between the walk and its reading
};
struct LeftOut {
    LeftOutKind kind;
    std::string name;  // as it would be named in the archive
};
// Called on the caller's thread for each thing passed over: those the walk
// met once it is over (before the first file is packed), those that changed
// while read once the archive is written.
using LeftOutCallback = std::function<void(const LeftOut&)>;

// How create_varn reports and is stopped; every field may stay empty.
struct CreateOptions {
    ProgressCallback progress;
    ByteProgressCallback bytes;
    ScanCallback scan;
    // A stop requested here ends the operation with CancelledError; it is
    // looked at during the walk, between files and between blocks of a
    // file.
    std::stop_token stop;
    // Names left out, with all beneath a folder left out: `*` does not
    // cross "/", `**` does, a trailing "/" matches folders alone, a pattern
    // without "/" matches a name's last component at any depth and one with
    // "/" the whole name.
    std::vector<std::string> exclude{};
    // What the walk passed over, and files that changed while read.
    LeftOutCallback left_out{};
};

// What extract_preview looks at, what it hands on, and how it reports and
// is stopped; every field may stay as it is.
struct PreviewOptions {
    // Each record whose file exists in the destination, in archive order.
    std::function<void(const ExistingFile&)> each;
    // Each record that would be one file with an earlier one.
    std::function<void(const SameFile&)> same;
    ProgressCallback progress;
    std::stop_token stop;
    // Only these records are looked at, when given.
    const Selection* selection = nullptr;
    // The destination's rule for names.
    PathRule rule = native_path_rule;
};

// Packs `source` (a file, or a folder with everything beneath it) into the
// archive `dest`. The archive appears at `dest` only once it is complete; on
// failure or cancel an existing file there keeps its bytes, and no temporary
// file is left.
// Reports and the stop are `options`'.
// Throws NotFoundError, InvalidValueError, EncodingError, std::range_error,
// CancelledError and std::system_error (file-system failures, naming the
// path).
void create_varn(const std::string& source, const std::string& dest,
                 const CreateOptions& options = {});

// Packs `source` as above, writing the archive to standard output as it is
// made. What is written there cannot be taken back: on failure or cancel the
// output holds the start of an archive, which a reader refuses as
// incomplete. A file that grows shorter once its record is written out
// fails the operation with InvalidValueError naming it, since its data
// length can no longer be mended. When standard output is a file, the walk
// passes over it as it passes over an archive at `dest`.
void create_varn(const std::string& source, StandardOutput out, const CreateOptions& options = {});

// Packs several sources into one archive, each named relative to its own
// parent: a file by its own name, a folder's files beneath the folder's name
// (`a.txt` and `photos/…` for `~/a.txt` and `~/photos`). Sources that would
// give one name (two of the same name, under this system's rule) are
// refused with InvalidValueError naming both, before anything is written.
// One source packs as create_varn above: a folder's files under their names
// beneath it.
void create_varn(const std::vector<std::string>& sources, const std::string& dest,
                 const CreateOptions& options = {});
void create_varn(const std::vector<std::string>& sources, StandardOutput out,
                 const CreateOptions& options = {});
// Unpacks every record of the archive `source` into the folder `dest`, which
// is created if needed. Nothing outside `dest` is ever created or replaced.
// A stop requested on `options.stop` ends it with CancelledError: the records
// already complete stay, the one in progress is removed, and no temporary
// file is left.
// Every file is written beside its target, unnamed or under a hidden
// temporary name, and appears under its own name only once it is complete
// and every record before it is in place, so that even after a crash each
// file under a record's name holds that record's bytes or what was there
// before. A hidden temporary left by a crash is removed by the next
// extraction into its folder. An existing file is dealt with as
// `options.existing` says (replaced by default); two records that would be
// one file stop the extraction with ConflictError naming both, unless
// existing files are kept beside.
void extract_varn(const std::string& source, const std::string& dest,
                  const ExtractOptions& options = {});

// Unpacks the archive read from standard input as above. The input is read
// only once: a record that finds the disk full is not tried again alone, as
// it is when the archive is a named file that can be read afresh.
void extract_varn(StandardInput in, const std::string& dest, const ExtractOptions& options = {});

// What extracting `source` into `dest` would meet, without writing anything:
// each record whose file exists there is handed to `options.each`, in
// archive order, with whether the file is identical to it (a stat per
// record, and a comparison of the bytes only where the sizes match). A
// folder of the destination that is a link ends it with InvalidValueError,
// as the extraction would. `progress` and `stop` are as for extract_varn;
// with `selection`, only those records are looked at.
// Each record that would be one file with an earlier one is handed to
// `same`: under the Windows `rule`, names that file system takes for one
// (windows_upcase); under the POSIX rule one name twice, records that reach
// one existing file, and, where the destination's file system compares
// names without letter case, names that upper-case alike as on Windows.
PreviewSummary extract_preview(const std::string& source, const std::string& dest,
                               const PreviewOptions& options = {});

// The calls before the options, each the call above with the options made
// of its arguments.
VARN_DEPRECATED("pass CreateOptions")
void create_varn(const std::string& source, const std::string& dest,
                 const ProgressCallback& progress, const ByteProgressCallback& bytes = {},
                 std::stop_token stop = {}, const ScanCallback& scan = {});
VARN_DEPRECATED("pass CreateOptions")
void create_varn(const std::string& source, StandardOutput out, const ProgressCallback& progress,
                 const ByteProgressCallback& bytes = {}, std::stop_token stop = {},
                 const ScanCallback& scan = {});
VARN_DEPRECATED("pass the reports and the stop in ExtractOptions")
void extract_varn(const std::string& source, const std::string& dest,
                  const ProgressCallback& progress, const ByteProgressCallback& bytes = {},
                  std::stop_token stop = {}, const ExtractOptions& options = {});
VARN_DEPRECATED("pass the reports and the stop in ExtractOptions")
void extract_varn(StandardInput in, const std::string& dest, const ProgressCallback& progress,
                  const ByteProgressCallback& bytes = {}, std::stop_token stop = {},
                  const ExtractOptions& options = {});
VARN_DEPRECATED("pass PreviewOptions")
PreviewSummary extract_preview(const std::string& source, const std::string& dest,
                               const std::function<void(const ExistingFile&)>& each,
                               const ProgressCallback& progress = {}, std::stop_token stop = {},
                               const Selection* selection = nullptr,
                               const std::function<void(const SameFile&)>& same = {},
                               PathRule rule = native_path_rule);

}  // namespace varn
