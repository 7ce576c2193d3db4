// POSIX side of the system layer (Linux first; other systems lose only
// unnamed temporary files and early writeback).
#ifndef _WIN32

#include "system/os.hpp"
#include "system/os_fault.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif
#include <sys/uio.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "system/text.hpp"

namespace varn::os {
namespace {

using detail::admit;

void set_errno(std::error_code& ec) {
    ec.assign(errno, std::system_category());
}

Kind kind_of(mode_t m) {
    if (S_ISREG(m)) return Kind::regular;
    if (S_ISDIR(m)) return Kind::directory;
    if (S_ISLNK(m)) return Kind::symlink;
    return Kind::other;
}

Special special_of(mode_t m) {
    if (S_ISFIFO(m)) return Special::fifo;
    if (S_ISSOCK(m)) return Special::socket;
    if (S_ISCHR(m) || S_ISBLK(m)) return Special::device;
    return Special::unknown;
}

Info info_of(const struct stat& st) {
    Info i;
    i.kind = kind_of(st.st_mode);
    i.special = special_of(st.st_mode);
    i.size = static_cast<std::uint64_t>(st.st_size);
    i.dev = static_cast<std::uint64_t>(st.st_dev);
    i.ino = static_cast<std::uint64_t>(st.st_ino);
    i.mode = static_cast<unsigned>(st.st_mode & 07777);
    return i;
}

std::string proc_fd(const Handle& h) {
    return "/proc/self/fd/" + std::to_string(h.get());
}

// A path or name as the system takes it, or null with `ec` set when it holds
// a NUL, where the system would cut it short. Every path and name reaches
// the system through here.
const char* c_name(const std::string& s, std::error_code& ec) {
    ec.clear();
    if (s.find('\0') != std::string::npos) {
        ec.assign(EINVAL, std::generic_category());
        return nullptr;
    }
    return s.c_str();
}

// The same for a path where "" means the current folder.
const char* c_path(const std::string& p, std::error_code& ec) {
    const char* c = c_name(p, ec);
    return c != nullptr && p.empty() ? "." : c;
}

// Makes one system call through the fault injector, retrying while it is
// interrupted. `call` returns the raw result: negative with errno set on
// failure. The injector may lower `*n` first, the bytes the call may move.
template <class F>
auto sys(Call c, std::error_code& ec, std::size_t* n, F&& call) -> decltype(call()) {
    ec.clear();
    for (;;) {
        if (!admit(c, ec, n)) {
            if (ec != std::errc::interrupted) return -1;
            ec.clear();
            continue;
        }
        auto r = call();
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) set_errno(ec);
        return r;
    }
}

Handle open_path(const std::string& path, int flags, mode_t mode, std::error_code& ec) {
    const char* p = c_path(path, ec);
    if (p == nullptr) return {};
    return Handle(sys(Call::open, ec, nullptr, [&] { return ::open(p, flags | O_CLOEXEC, mode); }));
}

}  // namespace

native_t Handle::invalid() {
    return -1;
}

void Handle::reset() {
    if (h_ >= 0) ::close(h_);
    h_ = -1;
}

Info stat(const std::string& path, bool follow, std::error_code& ec) {
    const char* p = c_path(path, ec);
    if (p == nullptr) return {};
    struct stat st {};
    int r = sys(Call::stat, ec, nullptr, [&] { return follow ? ::stat(p, &st) : ::lstat(p, &st); });
    return r != 0 ? Info{} : info_of(st);
}

void mkdir(const std::string& path, std::error_code& ec) {
    const char* p = c_name(path, ec);
    if (p != nullptr) sys(Call::mkdir, ec, nullptr, [&] { return ::mkdir(p, 0777); });
}

Handle open_read(const std::string& path, std::error_code& ec) {
    return open_path(path, O_RDONLY, 0, ec);
}

Handle open_dir(const std::string& path, std::error_code& ec) {
    return open_path(path, O_RDONLY | O_DIRECTORY, 0, ec);
}

Handle standard_input(std::error_code& ec) {
    return Handle(sys(Call::open, ec, nullptr, [] { return ::fcntl(0, F_DUPFD_CLOEXEC, 3); }));
}

Handle standard_output(std::error_code& ec) {
    return Handle(sys(Call::open, ec, nullptr, [] { return ::fcntl(1, F_DUPFD_CLOEXEC, 3); }));
}

#ifdef O_TMPFILE
// Checks the answer of an O_TMPFILE open: file systems without unnamed files
// answer with one of a few errors, and the file is named later through /proc
// (see link_unnamed), so without /proc (a chroot, a minimal container) it
// could never be named.
namespace {
Handle checked_unnamed(Handle h, std::error_code& ec) {
    if (ec == std::errc::operation_not_supported || ec == std::errc::is_a_directory ||
        ec == std::errc::invalid_argument)
        ec = std::make_error_code(std::errc::not_supported);
    if (ec) return h;
    // Linking needs /proc (see link_unnamed_at), looked at once: a lookup
    // there for every file costs as much as the file.
    static const bool proc_mounted = [&] {
        struct stat st {};
        return ::stat(proc_fd(h).c_str(), &st) == 0;
    }();
    if (!proc_mounted) {
        h.reset();
        ec = std::make_error_code(std::errc::not_supported);
    }
    return h;
}
}  // namespace
#endif

Handle open_unnamed(const std::string& dir, std::error_code& ec) {
#ifdef O_TMPFILE
    if (detail::unnamed_files()) {
        Handle h = open_path(dir, O_WRONLY | O_TMPFILE, 0666, ec);
        return checked_unnamed(std::move(h), ec);
    }
#endif
    (void)dir;
    ec = std::make_error_code(std::errc::not_supported);
    return {};
}

Handle open_unnamed_at(const Handle& dir, std::error_code& ec) {
#ifdef O_TMPFILE
    if (detail::unnamed_files()) {
        Handle h(sys(Call::open, ec, nullptr, [&] {
            return ::openat(dir.get(), ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
        }));
        return checked_unnamed(std::move(h), ec);
    }
#endif
    (void)dir;
    ec = std::make_error_code(std::errc::not_supported);
    return {};
}

void link_unnamed_at(const Handle& h, const Handle& dir, const std::string& name,
                     std::error_code& ec) {
    const char* n = c_name(name, ec);
    if (n == nullptr) return;
    // The file itself where the process may name a file by its descriptor
    // (CAP_DAC_READ_SEARCH), which spares the walk through /proc; otherwise
    // through /proc, which needs no privilege.
    static std::atomic<bool> by_descriptor{true};
    if (by_descriptor.load(std::memory_order_relaxed)) {
        sys(Call::rename, ec, nullptr,
            [&] { return ::linkat(h.get(), "", dir.get(), n, AT_EMPTY_PATH); });
        if (ec != std::errc::no_such_file_or_directory && ec != std::errc::operation_not_permitted)
            return;
        by_descriptor.store(false, std::memory_order_relaxed);
    }
    const std::string proc = proc_fd(h);
    sys(Call::rename, ec, nullptr,
        [&] { return ::linkat(AT_FDCWD, proc.c_str(), dir.get(), n, AT_SYMLINK_FOLLOW); });
}

namespace {

Handle open_scratch_in(const std::string& dir, std::error_code& ec) {
    Handle h;
#ifdef O_TMPFILE
    h = open_path(dir, O_RDWR | O_TMPFILE, 0600, ec);
    if (!ec) return h;
#endif
    // No unnamed files here: a named one, removed at once.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string path = join(dir, ".varn-" + random_suffix(12) + ".tmp");
        h = open_path(path, O_RDWR | O_CREAT | O_EXCL, 0600, ec);
        if (ec == std::errc::file_exists) continue;
        if (ec) return {};
        std::error_code ignored;
        remove_file(path, ignored);
        return h;
    }
    return {};
}

}  // namespace

Handle open_scratch(std::error_code& ec, std::string* folder) {
    const char* env = std::getenv("TMPDIR");
    std::string dir = env != nullptr && *env != '\0' ? env : "/tmp";
    Handle h = open_scratch_in(dir, ec);
    if (ec && dir != "/tmp") {
        dir = "/tmp";
        h = open_scratch_in(dir, ec);
    }
    if (folder != nullptr) *folder = dir;
    return h;
}

void link_unnamed(const Handle& h, const std::string& path, std::error_code& ec) {
    // Linking through /proc needs no privilege, unlike AT_EMPTY_PATH.
    const std::string proc = proc_fd(h);
    const char* p = c_name(path, ec);
    if (p == nullptr) return;
    sys(Call::rename, ec, nullptr,
        [&] { return ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, p, AT_SYMLINK_FOLLOW); });
}

void replace_unnamed(const Handle&, const std::string&, std::error_code& ec) {
    ec = std::make_error_code(std::errc::not_supported);
}

Handle create_exclusive(const std::string& path, std::error_code& ec) {
    return open_path(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666, ec);
}

void rename(const std::string& from, const std::string& to, std::error_code& ec) {
    const char* a = c_name(from, ec);
    const char* b = a != nullptr ? c_name(to, ec) : nullptr;
    if (b != nullptr) sys(Call::rename, ec, nullptr, [&] { return ::rename(a, b); });
}

void remove_file(const std::string& path, std::error_code& ec) {
    const char* p = c_name(path, ec);
    if (p != nullptr) sys(Call::unlink, ec, nullptr, [&] { return ::unlink(p); });
}

bool list_dir_at(const Handle& dir, std::vector<DirEntry>& out, std::error_code& ec) {
    // A fresh open of "." has its own offset, so `dir` is left as it was.
    int fd = sys(Call::list, ec, nullptr,
                 [&] { return ::openat(dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return false;
    std::unique_ptr<DIR, int (*)(DIR*)> d(::fdopendir(fd), &::closedir);
    if (!d) {
        set_errno(ec);
        ::close(fd);
        return false;
    }
    for (;;) {
        errno = 0;
        struct dirent* e = ::readdir(d.get());
        if (e == nullptr) {
            if (errno == 0) return true;
            set_errno(ec);
            return false;
        }
        std::string_view name(e->d_name);
        if (name == "." || name == "..") continue;
        DirEntry entry;
        entry.name.assign(name);
        entry.ino = static_cast<std::uint64_t>(e->d_ino);
        switch (e->d_type) {
            case DT_REG:
                entry.kind = Kind::regular;
                break;
            case DT_DIR:
                entry.kind = Kind::directory;
                break;
            case DT_LNK:
                entry.kind = Kind::symlink;
                break;
            case DT_UNKNOWN:
                entry.kind = Kind::none;
                break;
            default:
                entry.kind = Kind::other;
                break;
        }
        out.push_back(std::move(entry));
    }
}

Info stat_at(const Handle& dir, const std::string& name, std::error_code& ec, bool follow) {
    const char* n = c_name(name, ec);
    if (n == nullptr) return {};
    struct stat st {};
    int r = sys(Call::stat, ec, nullptr,
                [&] { return ::fstatat(dir.get(), n, &st, follow ? 0 : AT_SYMLINK_NOFOLLOW); });
    return r != 0 ? Info{} : info_of(st);
}

Info stat_beneath(const Handle& dir, const std::string& name, std::uint64_t, std::error_code& ec) {
    return stat_at(dir, name, ec);
}

Handle open_parent(const Handle& dir, std::error_code& ec) {
    return Handle(sys(Call::open, ec, nullptr, [&] {
        return ::openat(dir.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }));
}

Handle open_dir_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    const char* n = c_name(name, ec);
    if (n == nullptr) return {};
    return Handle(sys(Call::open, ec, nullptr, [&] {
        return ::openat(dir.get(), n, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }));
}

Handle open_junction_at(const Handle&, const std::string&, std::error_code& ec) {
    ec = std::make_error_code(std::errc::not_supported);
    return {};
}

// POSIX cannot create and open a folder in one step: the open that follows
// refuses a link put in its place meanwhile.
Handle make_dir_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    mkdir_at(dir, name, ec);
    if (ec) return {};
    return open_dir_at(dir, name, ec);
}

// O_NONBLOCK: a packed file swapped for a pipe after the walk must not block
// the open; the caller's fstat then refuses it. Regular files ignore it.
Handle open_read_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    const char* n = c_name(name, ec);
    if (n == nullptr) return {};
    return Handle(sys(Call::open, ec, nullptr,
                      [&] { return ::openat(dir.get(), n, O_RDONLY | O_NONBLOCK | O_CLOEXEC); }));
}

void mkdir_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    const char* n = c_name(name, ec);
    if (n == nullptr) return;
    sys(Call::mkdir, ec, nullptr, [&] { return ::mkdirat(dir.get(), n, 0777); });
}

Handle create_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    const char* n = c_name(name, ec);
    if (n == nullptr) return {};
    return Handle(sys(Call::open, ec, nullptr, [&] {
        return ::openat(dir.get(), n, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    }));
}

Handle open_write_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    const char* n = c_name(name, ec);
    if (n == nullptr) return {};
    return Handle(sys(Call::open, ec, nullptr,
                      [&] { return ::openat(dir.get(), n, O_RDWR | O_NOFOLLOW | O_CLOEXEC); }));
}

void unlink_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    const char* n = c_name(name, ec);
    if (n == nullptr) return;
    sys(Call::unlink, ec, nullptr, [&] { return ::unlinkat(dir.get(), n, 0); });
}

void remove_dir_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    const char* n = c_name(name, ec);
    if (n == nullptr) return;
    sys(Call::unlink, ec, nullptr, [&] { return ::unlinkat(dir.get(), n, AT_REMOVEDIR); });
}

void rename_at(const Handle& dir, const std::string& from, const std::string& to,
               std::error_code& ec, bool replace) {
    const char* a = c_name(from, ec);
    const char* b = a != nullptr ? c_name(to, ec) : nullptr;
    if (b == nullptr) return;
    if (replace) {
        sys(Call::rename, ec, nullptr, [&] { return ::renameat(dir.get(), a, dir.get(), b); });
        return;
    }
#ifdef RENAME_NOREPLACE
    sys(Call::rename, ec, nullptr,
        [&] { return ::renameat2(dir.get(), a, dir.get(), b, RENAME_NOREPLACE); });
    if (ec != std::errc::invalid_argument && ec != std::errc::function_not_supported) return;
#endif
    // File systems that cannot refuse in the rename itself: a hard link never
    // replaces; where there are none either (FAT), the name is looked at
    // first.
    sys(Call::rename, ec, nullptr, [&] { return ::linkat(dir.get(), a, dir.get(), b, 0); });
    if (!ec) {
        sys(Call::unlink, ec, nullptr, [&] { return ::unlinkat(dir.get(), a, 0); });
        return;
    }
    if (ec == std::errc::file_exists) return;
    struct stat st {};
    if (::fstatat(dir.get(), b, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        ec = std::make_error_code(std::errc::file_exists);
        return;
    }
    sys(Call::rename, ec, nullptr, [&] { return ::renameat(dir.get(), a, dir.get(), b); });
}

std::uint64_t process_id() {
    return static_cast<std::uint64_t>(::getpid());
}

bool process_running(std::uint64_t pid) {
    if (pid == 0 || pid > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max()))
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

Info fstat(const Handle& h, std::error_code& ec) {
    struct stat st {};
    return sys(Call::stat, ec, nullptr, [&] { return ::fstat(h.get(), &st); }) != 0 ? Info{}
                                                                                    : info_of(st);
}

Info describe_stream(const Handle& h, std::error_code& ec) {
    return fstat(h, ec);
}

namespace {

// Whether the folder `dir` takes its entry `name` and the same name with
// each ASCII letter in the other case for one file: 1 when it does, 0 when
// it does not, -1 when `name` tells nothing (no such letter, or no answer).
int folds_name(int dir, const char* name) {
    std::string other = name;
    bool letters = false;
    for (char& c : other) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            c = static_cast<char>(c ^ 0x20);
            letters = true;
        }
    }
    struct stat a {};
    struct stat b {};
    if (!letters || ::fstatat(dir, name, &a, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    if (::fstatat(dir, other.c_str(), &b, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : -1;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino ? 1 : 0;
}

// Asks the folder `dir` itself whether it folds names, without writing
// anything: of one of its first entries that has a letter, or else of its
// own name in its parent, where that lies on the same file system. False
// when neither tells.
bool asks_folding(int dir) {
    constexpr int looked_at = 64;
    const auto ask_entries = [](int folder, auto pick) -> int {
        const int copy = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (copy < 0) return -1;
        DIR* d = ::fdopendir(copy);
        if (d == nullptr) {
            ::close(copy);
            return -1;
        }
        int answer = -1;
        int n = 0;
        for (const dirent* e; answer < 0 && n < looked_at && (e = ::readdir(d)) != nullptr;) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            ++n;
            if (pick(folder, e->d_name)) answer = folds_name(folder, e->d_name);
        }
        ::closedir(d);
        return answer;
    };
    int answer = ask_entries(dir, [](int, const char*) { return true; });
    if (answer >= 0) return answer == 1;
    struct stat self {};
    struct stat up {};
    const int parent = ::openat(dir, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return false;
    if (::fstat(dir, &self) == 0 && ::fstat(parent, &up) == 0 && self.st_dev == up.st_dev) {
        answer = ask_entries(parent, [&](int folder, const char* name) {
            struct stat st {};
            return ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                   st.st_dev == self.st_dev && st.st_ino == self.st_ino;
        });
    }
    ::close(parent);
    return answer == 1;
}

}  // namespace

bool folds_names(const Handle& h) {
    if (detail::folding_names()) return true;
#ifdef __linux__
    constexpr long casefold_flag = 0x40000000;  // FS_CASEFOLD_FL
    long flags = 0;
    if (::ioctl(h.get(), FS_IOC_GETFLAGS, &flags) == 0 && (flags & casefold_flag) != 0) return true;
    struct statfs fs {};
    if (::fstatfs(h.get(), &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case 0x4d44:      // FAT
        case 0x2011BAB0:  // exFAT
        case 0x5346544e:  // NTFS (the kernel's old driver)
        case 0x7366746e:  // NTFS (ntfs3)
        case 0xFF534D42:  // CIFS
        case 0xFE534D42:  // SMB2
            return true;
        case 0xEF53:      // ext2, ext3, ext4 (without the attribute)
        case 0x58465342:  // XFS
        case 0x9123683E:  // Btrfs
        case 0x01021994:  // tmpfs
        case 0xF2F52010:  // F2FS
        case 0x794C7630:  // overlayfs
        case 0x858458F6:  // ramfs
            return false;
        default:
            // FUSE (fusefat, ntfs-3g), ZFS, network file systems: the folder
            // is asked.
            return asks_folding(h.get());
    }
#else
    (void)h;
    return false;
#endif
}

void close(Handle& h, std::error_code& ec) {
    ec.clear();
    if (!h.valid()) return;
    std::error_code injected;
    const bool admitted = admit(Call::close, injected);
    // The descriptor is gone whatever close answers, even when interrupted:
    // it is never closed twice.
    if (::close(h.release()) != 0 && errno != EINTR) set_errno(ec);
    if (!admitted && injected != std::errc::interrupted) ec = injected;
}

Info fstat_beneath(const Handle& h, std::uint64_t, std::error_code& ec) {
    return fstat(h, ec);
}

std::string final_path(const Handle&, std::error_code& ec) {
    ec = std::make_error_code(std::errc::not_supported);
    return {};
}

std::ptrdiff_t read(const Handle& h, void* buf, std::size_t n, std::error_code& ec) {
    return sys(Call::read, ec, &n, [&] { return ::read(h.get(), buf, n); });
}

namespace {
// A file system that cannot read without waiting says so once.
std::atomic<bool> nowait_unsupported{false};
}  // namespace

bool reads_tell_waiting() {
#if defined(__linux__) && defined(RWF_NOWAIT)
    return !nowait_unsupported.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

std::ptrdiff_t read_cached(const Handle& h, void* buf, std::size_t n, std::error_code& ec) {
#if defined(__linux__) && defined(RWF_NOWAIT)
    std::atomic<bool>& unsupported = nowait_unsupported;
    if (!unsupported.load(std::memory_order_relaxed)) {
        const std::ptrdiff_t r = sys(Call::read, ec, &n, [&] {
            iovec v{buf, n};
            return ::preadv2(h.get(), &v, 1, -1, RWF_NOWAIT);
        });
        if (r >= 0 || ec != std::errc::operation_not_supported) return r;
        unsupported.store(true, std::memory_order_relaxed);
    }
#endif
    return read(h, buf, n, ec);
}

std::ptrdiff_t write(const Handle& h, const void* buf, std::size_t n, std::error_code& ec) {
    return sys(Call::write, ec, &n, [&] { return ::write(h.get(), buf, n); });
}

std::ptrdiff_t pwrite(const Handle& h, const void* buf, std::size_t n, std::uint64_t offset,
                      std::error_code& ec) {
    return sys(Call::write, ec, &n,
               [&] { return ::pwrite(h.get(), buf, n, static_cast<off_t>(offset)); });
}

std::ptrdiff_t pread(const Handle& h, void* buf, std::size_t n, std::uint64_t offset,
                     std::error_code& ec) {
    return sys(Call::read, ec, &n,
               [&] { return ::pread(h.get(), buf, n, static_cast<off_t>(offset)); });
}

std::ptrdiff_t copy_range(const Handle& from, std::uint64_t offset, const Handle& to, std::size_t n,
                          std::error_code& ec) {
#if defined(__linux__)
    // Counted as a write: the fault injector fails it as it fails a write.
    auto at = static_cast<off_t>(offset);
    const std::ptrdiff_t r = sys(Call::write, ec, &n, [&] {
        return ::copy_file_range(from.get(), &at, to.get(), nullptr, n, 0);
    });
    if (r < 0 && (ec == std::errc::function_not_supported || ec == std::errc::cross_device_link ||
                  ec == std::errc::invalid_argument || ec == std::errc::operation_not_supported ||
                  ec == std::errc::bad_file_descriptor))
        ec = std::make_error_code(std::errc::function_not_supported);
    return r;
#else
    (void)from, (void)offset, (void)to, (void)n;
    ec = std::make_error_code(std::errc::function_not_supported);
    return -1;
#endif
}

void fsync(const Handle& h, std::error_code& ec) {
    sys(Call::fsync, ec, nullptr, [&] { return ::fsync(h.get()); });
}

void start_writeback(const Handle& h, std::uint64_t offset, std::uint64_t length) {
#ifdef __linux__
    ::sync_file_range(h.get(), static_cast<off_t>(offset), static_cast<off_t>(length),
                      SYNC_FILE_RANGE_WRITE);
#else
    (void)h, (void)offset, (void)length;
#endif
}

void read_ahead(const Handle& h, std::uint64_t length) {
#ifdef POSIX_FADV_WILLNEED
    (void)::posix_fadvise(h.get(), 0, static_cast<off_t>(length), POSIX_FADV_WILLNEED);
#else
    (void)h, (void)length;
#endif
}

void preallocate(const Handle& h, std::uint64_t size) {
#ifdef __linux__
    // Not posix_fallocate: where the file system cannot, it writes zeros.
    if (size > 0) (void)::fallocate(h.get(), 0, 0, static_cast<off_t>(size));
#else
    (void)h, (void)size;
#endif
}

void truncate(const Handle& h, std::uint64_t size, std::error_code& ec) {
    sys(Call::write, ec, nullptr, [&] { return ::ftruncate(h.get(), static_cast<off_t>(size)); });
}

std::int64_t seek_relative(const Handle& h, std::int64_t delta, std::error_code& ec) {
    return static_cast<std::int64_t>(sys(Call::seek, ec, nullptr, [&] {
        return ::lseek(h.get(), static_cast<off_t>(delta), SEEK_CUR);
    }));
}

void set_mode(const Handle& h, unsigned mode, std::error_code& ec) {
    sys(Call::mode, ec, nullptr, [&] { return ::fchmod(h.get(), static_cast<mode_t>(mode)); });
}

bool wait_readable(const Handle& h, int ms, std::error_code& ec) {
    ec.clear();
    pollfd p{};
    p.fd = h.get();
    p.events = POLLIN;
    const int r = ::poll(&p, 1, ms);
    if (r < 0 && errno != EINTR) set_errno(ec);
    return r > 0;
}

// Names relative to a descriptor have no length limit here.
bool renames_at(const Handle&) {
    return true;
}

namespace {
// The local disk file systems: each renames a folder with all it holds in
// one step, and gives each file one number whatever name it is reached by.
bool local_disk(const Handle& dir) {
#ifdef __linux__
    struct statfs st {};
    if (::fstatfs(dir.get(), &st) != 0) return false;
    switch (static_cast<unsigned long>(st.f_type)) {
        case 0xEF53UL:      // ext2, ext3, ext4
        case 0x58465342UL:  // XFS
        case 0x9123683EUL:  // Btrfs
        case 0x01021994UL:  // tmpfs
        case 0xF2F52010UL:  // F2FS
        case 0x2FC12FC1UL:  // ZFS
        case 0x4D44UL:      // FAT (the kernel's own)
        case 0x2011BAB0UL:  // exFAT
        case 0x794C7630UL:  // overlayfs (a folder made in its upper layer)
        case 0x858458F6UL:  // ramfs
            return true;
        default:
            return false;
    }
#else
    (void)dir;
    return true;
#endif
}
}  // namespace

bool renames_folders_whole(const Handle& dir) {
    return local_disk(dir);
}

namespace detail {
bool keeps_file_numbers(const Handle& dir) {
    return local_disk(dir);
}
}  // namespace detail

// flock: held by the open file description, so another open in this process
// is refused too; NFS clients carry it to the server as a lock on the whole
// file, so other machines see it.
bool try_lock(const Handle& h, std::error_code& ec) {
    if (sys(Call::mode, ec, nullptr, [&] { return ::flock(h.get(), LOCK_EX | LOCK_NB); }) == 0)
        return true;
    if (ec == std::errc::operation_would_block || ec == std::errc::resource_unavailable_try_again)
        ec.clear();
    return false;
}

std::uint64_t open_file_limit() {
    struct rlimit r {};
    if (::getrlimit(RLIMIT_NOFILE, &r) != 0 || r.rlim_cur == RLIM_INFINITY)
        return std::uint64_t{1} << 20;
    return static_cast<std::uint64_t>(r.rlim_cur);
}

}  // namespace varn::os

#endif  // !_WIN32
