// The engine's one thin layer over the operating system. Every system call the
// engine makes goes through here, so that tests can make the N-th call fail
// (see set_fault_injector). Nothing here throws: failures come back as an
// error_code and callers decide what they mean.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace varn::os {

// The kinds of system call, as the fault injector sees them.
enum class Call { open, read, write, fsync, rename, mkdir, stat, list, unlink, seek, close, mode };

// What the injector asks of one call: fail with `error` (an errno value), or,
// for read and write, move at most `limit` bytes.
struct Fault {
    int error = 0;
    std::size_t limit = static_cast<std::size_t>(-1);
};
using FaultInjector = std::function<Fault(Call)>;

// Installs (or, with an empty function, removes) the injector. For tests.
// Safe while engine threads make calls.
void set_fault_injector(FaultInjector injector);

// For tests: makes the system look as if it had no unnamed files
// (open_unnamed and open_unnamed_at fail with errc::not_supported), as on
// FAT, exFAT, NFSv3 and many FUSE mounts.
void set_unnamed_files(bool available);

// For tests: makes folds_names say yes of every folder, as of one with the
// case-folding attribute (which a kernel without Unicode tables offers on
// no file system), so that what follows from it can be tested anywhere.
void set_folding_names(bool fold);

// Whether a new folder may be filled under a hidden name and renamed to its
// own once whole: everywhere but on Windows, where any handle inside it (a
// virus scanner's, the search indexer's) makes the rename fail. Tests may
// turn it off to take the way of folders that existed.
bool staged_folders();
void set_staged_folders(bool available);

// How many descriptors (handles) the process may hold at once; a large
// number where the system sets no limit.
std::uint64_t open_file_limit();

// This process's number, and whether the process numbered `pid` still runs
// (a number the system does not know is not running).
std::uint64_t process_id();
bool process_running(std::uint64_t pid);

#ifdef _WIN32
using native_t = void*;
#else
using native_t = int;
#endif

// An open file or folder, closed when it goes out of scope.
class Handle {
public:
    Handle() = default;
    explicit Handle(native_t h) : h_(h) {}
    Handle(Handle&& o) noexcept : h_(o.release()) {}
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = o.release();
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }

    [[nodiscard]] bool valid() const { return h_ != invalid(); }
    [[nodiscard]] native_t get() const { return h_; }
    native_t release() {
        native_t h = h_;
        h_ = invalid();
        return h;
    }
    void reset();

private:
    static native_t invalid();
    native_t h_ = invalid();
};

enum class Kind { none, regular, directory, symlink, other };

// What a file of Kind::other is, where the system tells.
enum class Special { unknown, fifo, socket, device };

struct Info {
    Kind kind = Kind::none;
    Special special = Special::unknown;  // for Kind::other
    std::uint64_t size = 0;
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    unsigned mode = 0;

    [[nodiscard]] bool same_file(const Info& o) const {
        return kind != Kind::none && o.kind != Kind::none && dev == o.dev && ino == o.ino;
    }
};

struct DirEntry {
    std::string name;
    Kind kind = Kind::none;  // none when the listing does not say
    std::uint64_t ino = 0;   // 0 when the listing does not say
};

// --- paths -----------------------------------------------------------------
Info stat(const std::string& path, bool follow, std::error_code& ec);
// Creates the folder `path`; its parent must exist.
void mkdir(const std::string& path, std::error_code& ec);
// Creates `path` and every missing folder above it.
// Makes the folder `path` and those above it that are missing; each folder
// made is added to `made` when given, the highest first. On Windows "." and
// ".." are resolved in the path's text first, as the system does, so that
// "p\\sub\\.." makes no "sub".
void create_directories(const std::string& path, std::error_code& ec,
                        std::vector<std::string>* made = nullptr);
// Removes the folders `made` (as create_directories gave them) that are
// still empty, the deepest first; the others stay.
void remove_made_directories(const std::vector<std::string>& made);
Handle open_read(const std::string& path, std::error_code& ec);
Handle open_dir(const std::string& path, std::error_code& ec);
// A new file with no name in folder `dir`, to be named by link_unnamed.
// Fails with errc::not_supported where the system has no such files.
Handle open_unnamed(const std::string& dir, std::error_code& ec);
// Gives the unnamed file `h` the name `path`; fails if `path` exists.
void link_unnamed(const Handle& h, const std::string& path, std::error_code& ec);
// Gives the unnamed file `h` the name `path` in one step, replacing the file
// there. Fails with errc::not_supported where the system cannot (POSIX links
// never replace), and the caller links a temporary name and renames that.
void replace_unnamed(const Handle& h, const std::string& path, std::error_code& ec);
// A file to read and write scratch data in, in the system's folder for
// temporary files, with no name there (or none for long): it is gone once
// its handle is closed. Where TMPDIR names a folder that cannot take it, the
// system's own (/tmp) is tried. `folder` is set to the folder tried last.
Handle open_scratch(std::error_code& ec, std::string* folder = nullptr);
// The process's standard input and output, as handles of their own: closing
// them leaves the standard ones open.
Handle standard_input(std::error_code& ec);
Handle standard_output(std::error_code& ec);
// Creates a new file at `path`, failing if anything exists there.
Handle create_exclusive(const std::string& path, std::error_code& ec);
void rename(const std::string& from, const std::string& to, std::error_code& ec);
void remove_file(const std::string& path, std::error_code& ec);

// --- relative to an open folder, never following a link -------------------
// Lists the open folder `dir` ("." and ".." left out), appending to `out`;
// `dir` stays open and usable, and may be listed again, by one thread at a
// time. False with `ec` set when it cannot be listed.
bool list_dir_at(const Handle& dir, std::vector<DirEntry>& out, std::error_code& ec);
// Describes `name` in `dir`; with `follow`, what a link there points to.
Info stat_at(const Handle& dir, const std::string& name, std::error_code& ec, bool follow = false);
// Describes `name` in `dir` as stat_at does without `follow`, where `dir`
// lies on the device `dev`. A name that is no link or mount point lies on its
// folder's device, so where the system tells a volume's number only through
// a separate question (Windows), that question is spared and `dev` is taken;
// for a link, ask stat_at what it points to. Elsewhere this is stat_at.
Info stat_beneath(const Handle& dir, const std::string& name, std::uint64_t dev,
                  std::error_code& ec);
// The folder that holds the open folder `dir` (its "..").
Handle open_parent(const Handle& dir, std::error_code& ec);
Handle open_dir_at(const Handle& dir, const std::string& name, std::error_code& ec);
// Opens the folder that the junction `name` in `dir` leads to: a directory
// junction, or a volume mounted on a folder, which the system's own tools
// walk as folders (a symbolic link is not one). Fails with ELOOP for any
// other link or reparse point, and with errc::not_supported where the system
// has no junctions (POSIX).
Handle open_junction_at(const Handle& dir, const std::string& name, std::error_code& ec);
// Creates the folder `name` in `dir` and opens it, as open_dir_at would.
// Where the system can, the handle comes from the creation itself, so it is
// the new folder whatever happens to the name meanwhile.
Handle make_dir_at(const Handle& dir, const std::string& name, std::error_code& ec);
// Opens `name` in `dir` for reading, following a link as a path would.
Handle open_read_at(const Handle& dir, const std::string& name, std::error_code& ec);
void mkdir_at(const Handle& dir, const std::string& name, std::error_code& ec);
Handle create_at(const Handle& dir, const std::string& name, std::error_code& ec);
// Opens the existing file `name` in `dir` for reading and writing its bytes
// in place, never through a link (ELOOP for one).
Handle open_write_at(const Handle& dir, const std::string& name, std::error_code& ec);
// A new file with no name in the open folder `dir`, to be named by
// link_unnamed_at. Fails with errc::not_supported where the system has none.
Handle open_unnamed_at(const Handle& dir, std::error_code& ec);
// Gives the unnamed file `h` the name `name` in `dir`; fails if it exists.
void link_unnamed_at(const Handle& h, const Handle& dir, const std::string& name,
                     std::error_code& ec);
// Removes the empty folder `name` in `dir`.
void remove_dir_at(const Handle& dir, const std::string& name, std::error_code& ec);
void unlink_at(const Handle& dir, const std::string& name, std::error_code& ec);
// Renames `from` to `to` within `dir`, replacing a file (or link) at `to`
// without following it; without `replace`, fails with errc::file_exists when
// anything is at `to`.
void rename_at(const Handle& dir, const std::string& from, const std::string& to,
               std::error_code& ec, bool replace = true);

// --- open files ------------------------------------------------------------
Info fstat(const Handle& h, std::error_code& ec);
// Closes `h`, reporting what the system says: for a file just written, a
// failure here may be the first sign that its data could not be stored.
void close(Handle& h, std::error_code& ec);
// What can be told of the open handle `h` where fstat cannot tell which
// file it is (wine answers no identity for a handle on a host descriptor,
// such as a redirected standard stream): its kind and size, with dev and
// ino 0. POSIX: fstat.
Info describe_stream(const Handle& h, std::error_code& ec);
// Whether the file system of the open folder `h` compares names without
// letter case, as Windows does: always on Windows; on Linux a folder with
// the case-folding attribute, or a FAT, exFAT, NTFS or SMB file system. False
// when it cannot tell.
bool folds_names(const Handle& h);
// Describes the folder `h`, opened by name (open_dir_at, never through a link
// or mount point) from a folder on the device `dev`, which it therefore
// shares. Where the system tells a volume's number only through a separate
// question (Windows, and there under wine at a cost that grows with the
// depth, and past the host's path limit not at all), that question is spared;
// elsewhere this is fstat.
Info fstat_beneath(const Handle& h, std::uint64_t dev, std::error_code& ec);
// Where the open folder `h` really is: the system's final path of the handle
// (Windows), after every link and junction on the way. Fails with
// errc::not_supported where handles opened relative to a folder without
// following links need no such check (POSIX).
std::string final_path(const Handle& h, std::error_code& ec);
// These return the bytes moved, 0 at the end of the file, or -1 with `ec`
// set. Interrupted calls are retried here, never reported.
std::ptrdiff_t read(const Handle& h, void* buf, std::size_t n, std::error_code& ec);
// Waits up to `ms` milliseconds until `h` (a pipe, a terminal, a socket)
// has something to read, or its end; true when it has. A regular file
// always has. For reading input that may stall without holding up a stop.
bool wait_readable(const Handle& h, int ms, std::error_code& ec);
// As read, but moves only what the system's cache holds, without waiting for
// the disk: -1 with `ec` set to errc::operation_would_block when it holds
// none of it. Where the system cannot tell, it reads as read does.
std::ptrdiff_t read_cached(const Handle& h, void* buf, std::size_t n, std::error_code& ec);
// Whether read_cached can tell a read that would wait (Linux, where the file
// systems met so far could); false where it reads as read does.
bool reads_tell_waiting();
std::ptrdiff_t write(const Handle& h, const void* buf, std::size_t n, std::error_code& ec);
std::ptrdiff_t pwrite(const Handle& h, const void* buf, std::size_t n, std::uint64_t offset,
                      std::error_code& ec);
// Reads up to `n` bytes at `offset`, leaving the file offset as it was.
std::ptrdiff_t pread(const Handle& h, void* buf, std::size_t n, std::uint64_t offset,
                     std::error_code& ec);
// Copies up to `n` bytes of `from` at `offset` to `to` at its position, which
// moves past them, inside the kernel where the system can (copy_file_range;
// a reflink or a server-side copy where the file system offers one).
// Returns the bytes copied; -1 with `ec` set on failure, and with
// std::errc::function_not_supported where the system cannot copy so
// between these files (Windows, another file system, an old kernel): the
// caller reads and writes instead.
std::ptrdiff_t copy_range(const Handle& from, std::uint64_t offset, const Handle& to, std::size_t n,
                          std::error_code& ec);
void fsync(const Handle& h, std::error_code& ec);
// Starts writing `length` bytes from `offset` to the disk without waiting, so
// that a later fsync has less left to do. Advisory: failures are ignored.
void start_writeback(const Handle& h, std::uint64_t offset, std::uint64_t length);
// Asks the system to start reading the first `length` bytes of `h` into
// its cache, without waiting. Advisory: failures are ignored.
void read_ahead(const Handle& h, std::uint64_t length);
// Sets aside `size` bytes for the file `h` from its start, so that it is laid
// out in one piece and writes need not extend it; on Linux this also makes
// `size` its size, so callers cut the file to what they wrote. Advisory:
// where the system cannot, nothing happens.
void preallocate(const Handle& h, std::uint64_t size);
// Cuts or extends the file `h` to `size` bytes.
void truncate(const Handle& h, std::uint64_t size, std::error_code& ec);
// Moves the file offset by `delta` (which may pass the end of the file);
// returns the new offset, or -1 with `ec` set.
std::int64_t seek_relative(const Handle& h, std::int64_t delta, std::error_code& ec);
void set_mode(const Handle& h, unsigned mode, std::error_code& ec);
// Takes an exclusive lock on the open file `h` without waiting: true when
// taken, false when another open of the file holds it (another process, or
// another open in this one). The lock lasts until `h` is closed, and the
// system releases it however the process ends, a kill included. Where the
// file system keeps no locks, `ec` says so.
bool try_lock(const Handle& h, std::error_code& ec);
// Whether the file system of the open folder `dir` is one known to rename
// a folder with all it holds in one step (the local disk file systems):
// FUSE file systems need not (fusefat loses what the folder held), nor
// need network ones.
bool renames_folders_whole(const Handle& dir);
// Whether the file system of the open folder `dir` gives each file one
// number, whatever name it is reached by (the local disk file systems, and
// Windows). FUSE file systems mounted without `use_ino` number each name
// they are asked for, and network ones need not keep numbers: there two
// spellings of one file can show two numbers.
bool keeps_file_numbers(const Handle& dir);
// For tests: makes every file system look as if it numbered each name
// (false), or asks it again (true).
void set_file_numbers_trusted(bool trusted);

// Whether files in the open folder `dir` can be renamed and removed. Always,
// but under wine in a folder whose host path leaves no room for one more
// name within the host's path limit: wine makes, opens, writes and reads a
// file there by the folder's handle, but renames and removes files by their
// host path, which it keeps no further, so that a rename fails and a removal
// does nothing.
bool renames_at(const Handle& dir);

// The path's parent folder ("." for a bare name) and last component, and
// `dir` and `name` joined with the platform's separator: the path grammar
// (varn/path_grammar.hpp) under this platform's rule.
std::string parent_path(const std::string& path);
std::string file_name(const std::string& path);
std::string join(const std::string& dir, const std::string& name);
// The entry `entry` (components separated by "/") beneath `dir`, written
// with the platform's separator, as a message names it.
std::string join_entry(const std::string& dir, std::string_view entry);

}  // namespace varn::os
