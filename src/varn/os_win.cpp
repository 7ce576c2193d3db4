// Windows side of the system layer. Paths arrive as UTF-8 and are converted
// to UTF-16 here, at the boundary; errors that have a POSIX meaning are
// mapped to it so that callers can test them with std::errc.
#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <winioctl.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "os.hpp"
#include "os_fault.hpp"

namespace varn::os {
namespace {

using detail::admit;

// Reads the thread's last Win32 error, so it must be called straight after the call that failed,
// before another API call can overwrite the value. The mapped codes land in the generic category,
// where tests such as `vanished` in the walk recognise them through std::errc.
std::error_code last_error() {
    DWORD e = ::GetLastError();
    switch (e) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE: return {ENOENT, std::generic_category()};
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS: return {EEXIST, std::generic_category()};
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return {EACCES, std::generic_category()};
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return {ENOSPC, std::generic_category()};
        case ERROR_DIRECTORY: return {ENOTDIR, std::generic_category()};
        case ERROR_DIR_NOT_EMPTY: return {ENOTEMPTY, std::generic_category()};
        case ERROR_NOT_SUPPORTED: return {ENOTSUP, std::generic_category()};
        case ERROR_INVALID_NAME: return {EINVAL, std::generic_category()};
        // Codes without a listed POSIX meaning keep their Win32 number in the system category, so
        // the message still names the real cause.
        default: return {static_cast<int>(e), std::system_category()};
    }
}

// UTF-8 to UTF-16. Text that is not UTF-8 (a name the engine refuses
// anyway) converts to nothing and the call fails with "invalid argument".
std::wstring wide(const std::string& s, std::error_code& ec) {
    // An empty path stands for the current folder. MultiByteToWideChar also fails on a length of
    // zero, so the case is settled before it is called.
    if (s.empty()) return L".";
    // Without MB_ERR_INVALID_CHARS bad bytes would turn into replacement characters, and the call
    // could then reach a file of another name. This first pass only measures.
    int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()),
                                  nullptr, 0);
    if (n <= 0) {
        ec.assign(EINVAL, std::generic_category());
        return {};
    }
    // The source length is passed explicitly, so `n` counts no terminator; the wstring supplies
    // its own for c_str().
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

// UTF-16 to UTF-8. An unpaired surrogate is kept as its three-byte form,
// which is not valid UTF-8, so the engine reports the name as not encodable.
std::string narrow(const wchar_t* w, std::size_t len) {
    std::string out;
    out.reserve(len);
    for (std::size_t i = 0; i < len; ++i) {
        std::uint32_t c = w[i];
        // A high surrogate followed by a low one forms a single code point: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written below as F0 9F 98 80. The bound on `i
        // + 1` comes first, so a high surrogate at the very end is not paired with what lies past
        // it.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < len && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint32_t>(w[i + 1]) - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Unpaired surrogates also take this branch, since they lie between 0x800 and 0xFFFF:
            // a lone D800 becomes ED A0 80.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

Kind kind_of(DWORD attributes, DWORD reparse_tag) {
    // The link test goes first because a symbolic link to a folder carries the directory attribute
    // too. Other reparse tags fall through and are judged by that attribute alone.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && reparse_tag == IO_REPARSE_TAG_SYMLINK)
        return Kind::symlink;
    // A junction counts as the folder it leads to.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Kind::directory;
    return Kind::regular;
}

// Describes whatever object the handle is open on. Whether that is a link or its target was
// decided by the flags of the open, not here.
Info info_of(HANDLE h, std::error_code& ec) {
    BY_HANDLE_FILE_INFORMATION bhi{};
    if (!::GetFileInformationByHandle(h, &bhi)) {
        ec = last_error();
        return {};
    }
    FILE_ATTRIBUTE_TAG_INFO tag{};
    // Stays 0 when the tag cannot be read, and the object then counts as a plain file or folder
    // instead of failing the call.
    DWORD reparse = 0;
    if (::GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag)) reparse = tag.ReparseTag;
    Info i;
    i.kind = kind_of(bhi.dwFileAttributes, reparse);
    // The size comes in two 32-bit halves. The high one is widened before the shift, so a high
    // half of 1 and a low half of 0 give 4 GiB.
    i.size = (static_cast<std::uint64_t>(bhi.nFileSizeHigh) << 32) | bhi.nFileSizeLow;
    // Volume serial and file index together identify the file whatever path led to it; two hard
    // links to one file give the same pair.
    i.dev = bhi.dwVolumeSerialNumber;
    i.ino = (static_cast<std::uint64_t>(bhi.nFileIndexHigh) << 32) | bhi.nFileIndexLow;
    // Windows has no POSIX permission bits, so a fixed value is reported; set_mode accordingly
    // changes nothing.
    i.mode = 0666;
    return i;
}

// Shares reading, writing and deletion, so a handle held here does not stop others from opening,
// renaming or deleting the file. Null security attributes keep the handle from being inherited by
// child processes.
HANDLE open_raw(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags) {
    return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         disposition, flags, nullptr);
}

Handle open_path(const std::string& path, DWORD access, DWORD disposition, DWORD flags, std::error_code& ec) {
    ec.clear();
    // A fault injector, when installed, can fail the call here, before the system is touched;
    // admit has then set `ec`.
    if (!admit(Call::open, ec)) return {};
    std::wstring w = wide(path, ec);
    if (ec) return {};
    HANDLE h = open_raw(w, access, disposition, flags);
    // On failure `h` is INVALID_HANDLE_VALUE, the same value Handle uses for "none", so it can be
    // wrapped and returned as it is.
    if (h == INVALID_HANDLE_VALUE) ec = last_error();
    return Handle(h);
}

// The full path of an open folder joined with `name`: the *_at calls below
// open relative to a folder this way and then refuse what is a link.
std::wstring path_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    DWORD n = ::GetFinalPathNameByHandleW(dir.get(), nullptr, 0, FILE_NAME_NORMALIZED);
    if (n == 0) {
        ec = last_error();
        return {};
    }
    std::wstring p(n, L'\0');
    n = ::GetFinalPathNameByHandleW(dir.get(), p.data(), n, FILE_NAME_NORMALIZED);
    // The first call counted the terminating null, the second returns the length without it; the
    // resize drops that extra character.
    p.resize(n);
    std::wstring w = wide(name, ec);
    if (ec) return {};
    // The root of a drive already ends in a backslash, other folders do not.
    if (!p.empty() && p.back() != L'\\') p += L'\\';
    return p + w;
}

bool is_sep(char c) { return c == '/' || c == '\\'; }

// Length of the root of `path`: "C:", "C:\", "\\server\share\" or "\".
std::size_t root_length(const std::string& path) {
    // "C:\x" gives 3 and "C:x" gives 2: without the separator the path is relative to the current
    // folder of that drive, so the two roots must stay distinct.
    if (path.size() >= 2 && path[1] == ':') return path.size() >= 3 && is_sep(path[2]) ? 3 : 2;
    if (path.size() >= 2 && is_sep(path[0]) && is_sep(path[1])) {
        std::size_t at = 2;
        // Steps over server and share, each with the separator after it: for "\\server\share\dir"
        // `at` goes from 2 to 9 and then to 15, where "dir" begins. A path that ends early is root
        // as a whole.
        for (int part = 0; part < 2 && at < path.size(); ++part) {
            while (at < path.size() && !is_sep(path[at])) ++at;
            if (at < path.size()) ++at;
        }
        return at;
    }
    return !path.empty() && is_sep(path[0]) ? 1 : 0;
}

}  // namespace

native_t Handle::invalid() { return INVALID_HANDLE_VALUE; }

// Marking the handle as none after closing makes a second reset harmless. Closing the old value
// again could hit an unrelated handle, as Windows reuses the numbers.
void Handle::reset() {
    if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
}

Info stat(const std::string& path, bool follow, std::error_code& ec) {
    ec.clear();
    if (!admit(Call::stat, ec)) return {};
    std::wstring w = wide(path, ec);
    if (ec) return {};
    // Folders can be opened only with FILE_FLAG_BACKUP_SEMANTICS. FILE_FLAG_OPEN_REPARSE_POINT
    // opens a link itself instead of what it leads to.
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    // Asking for attributes alone works even on a file that another process has open without
    // sharing it.
    HANDLE h = open_raw(w, FILE_READ_ATTRIBUTES, OPEN_EXISTING, flags);
    if (h == INVALID_HANDLE_VALUE) {
        ec = last_error();
        return {};
    }
    // Closes the handle on return, also when info_of fails.
    Handle owner(h);
    return info_of(h, ec);
}

// Appends to `out` without clearing it, so a caller that reuses the vector empties it first, as
// the walk does. When a listing fails halfway, the entries read until then remain in `out`.
bool list_dir_at(const Handle& dir, std::vector<DirEntry>& out, std::error_code& ec) {
    ec.clear();
    if (!admit(Call::list, ec)) return false;
    std::wstring w = path_at(dir, "*", ec);
    if (ec) return false;
    WIN32_FIND_DATAW fd{};
    HANDLE find = ::FindFirstFileExW(w.c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        ec = last_error();
        return false;
    }
    do {
        std::wstring_view name(fd.cFileName);
        // In a do-while loop `continue` goes to the condition, so skipping these two still
        // advances to the next entry.
        if (name == L"." || name == L"..") continue;
        DirEntry d;
        d.name = narrow(fd.cFileName, name.size());
        // dwReserved0 holds the reparse tag only when the reparse attribute is set; otherwise its
        // content is undefined.
        DWORD tag = (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? fd.dwReserved0 : 0;
        d.kind = kind_of(fd.dwFileAttributes, tag);
        out.push_back(std::move(d));
    } while (::FindNextFileW(find, &fd));
    // The loop ends both at the last entry and on an error, and only this code tells them apart.
    // It is read before FindClose, which could overwrite it.
    DWORD last = ::GetLastError();
    ::FindClose(find);
    if (last == ERROR_NO_MORE_FILES) return true;
    ec.assign(static_cast<int>(last), std::system_category());
    return false;
}

void create_directories(const std::string& path, std::error_code& ec) {
    ec.clear();
    // A root cannot be created, and stopping here also ends the recursion: for "C:\a\b" the call
    // for "C:\a" calls for "C:\", which returns at once; then "a" is made, then "b".
    if (path.empty() || path.size() <= root_length(path)) return;
    std::error_code sec;
    Info i = stat(path, true, sec);
    if (!sec && i.kind == Kind::directory) return;
    std::string parent = parent_path(path);
    // parent_path returns a root unchanged and "." for a bare name; neither leaves a parent to
    // create.
    if (parent != path && parent != ".") {
        create_directories(parent, ec);
        if (ec) return;
    }
    if (!admit(Call::mkdir, ec)) return;
    std::wstring w = wide(path, ec);
    if (ec) return;
    if (!::CreateDirectoryW(w.c_str(), nullptr)) {
        ec = last_error();
        // Another process may have made the folder since the first look, which counts as success.
        // If the name belongs to something else, such as a file, the error becomes "not a
        // directory".
        if (ec == std::errc::file_exists) {
            Info again = stat(path, true, sec);
            ec = !sec && again.kind == Kind::directory ? std::error_code()
                                                         : std::make_error_code(std::errc::not_a_directory);
        }
    }
}

Handle open_read(const std::string& path, std::error_code& ec) {
    // FILE_FLAG_SEQUENTIAL_SCAN tells the cache manager to read ahead; it is a hint and does not
    // forbid seeking.
    return open_path(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, ec);
}

// Follows a link at the end of the path, unlike open_dir_at.
Handle open_dir(const std::string& path, std::error_code& ec) {
    return open_path(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, ec);
}

Handle open_unnamed(const std::string&, std::error_code& ec) {
    // Windows has no unnamed files: the caller uses a hidden temporary name.
    ec = std::make_error_code(std::errc::not_supported);
    return {};
}

void link_unnamed(const Handle&, const std::string&, std::error_code& ec) {
    ec = std::make_error_code(std::errc::not_supported);
}

// CREATE_NEW fails with "file exists" when the name is taken, so an existing file is never opened
// or truncated. The file stays hidden until rename clears the attribute.
Handle create_exclusive(const std::string& path, std::error_code& ec) {
    return open_path(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW,
                     FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, ec);
}

void rename(const std::string& from, const std::string& to, std::error_code& ec) {
    ec.clear();
    if (!admit(Call::rename, ec)) return;
    std::wstring a = wide(from, ec);
    // The second conversion is skipped once the first has failed, and `ec` then tells of the
    // first.
    std::wstring b = ec ? std::wstring() : wide(to, ec);
    if (ec) return;
    // MoveFileExW refuses an existing target unless told to replace it, which a POSIX rename does
    // by itself. Write-through makes it return only when the move has reached the disk. As copying
    // is not allowed, a move to another volume fails.
    if (!::MoveFileExW(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ec = last_error();
        return;
    }
    // The temporary file was hidden; the archive is not.
    DWORD attributes = ::GetFileAttributesW(b.c_str());
    // By now the file has its final name, so trouble with the attribute is not reported as a
    // failed rename.
    if (attributes != INVALID_FILE_ATTRIBUTES)
        ::SetFileAttributesW(b.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
}

void remove_file(const std::string& path, std::error_code& ec) {
    ec.clear();
    if (!admit(Call::unlink, ec)) return;
    std::wstring w = wide(path, ec);
    if (ec) return;
    if (!::DeleteFileW(w.c_str())) ec = last_error();
}

// Unlike stat, this calls every reparse point a symlink when `follow` is false, junctions
// included, because the kind set by info_of is overridden at the end.
Info stat_at(const Handle& dir, const std::string& name, std::error_code& ec, bool follow) {
    ec.clear();
    if (!admit(Call::stat, ec)) return {};
    std::wstring w = path_at(dir, name, ec);
    if (ec) return {};
    HANDLE h = open_raw(w, FILE_READ_ATTRIBUTES, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT));
    if (h == INVALID_HANDLE_VALUE) {
        ec = last_error();
        return {};
    }
    Handle owner(h);
    Info i = info_of(h, ec);
    // Unlike the walk, extraction treats a junction as the link it is.
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!ec && !follow && ::GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag) &&
        (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        i.kind = Kind::symlink;
    return i;
}

// Opens the object itself, even if it is a link, and only then checks what it is. As the checks
// use the open handle, the name cannot be swapped for another object between check and use.
Handle open_dir_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    ec.clear();
    if (!admit(Call::open, ec)) return {};
    std::wstring w = path_at(dir, name, ec);
    if (ec) return {};
    HANDLE h = open_raw(w, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    if (h == INVALID_HANDLE_VALUE) {
        ec = last_error();
        return {};
    }
    // From here on an early return closes the handle.
    Handle owner(h);
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!::GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag)) {
        ec = last_error();
        return {};
    }
    // Tested before the directory attribute, since a junction or folder link carries both. ELOOP
    // and ENOTDIR are among the errors the walk takes to mean that a folder vanished.
    if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        ec.assign(ELOOP, std::generic_category());  // a link or junction: never followed
        return {};
    }
    if ((tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ec.assign(ENOTDIR, std::generic_category());
        return {};
    }
    return owner;
}

Handle open_parent(const Handle& dir, std::error_code& ec) {
    ec.clear();
    if (!admit(Call::open, ec)) return {};
    std::wstring w = path_at(dir, "", ec);
    if (ec) return {};
    while (!w.empty() && w.back() == L'\\') w.pop_back();
    std::size_t cut = w.rfind(L'\\');
    if (cut == std::wstring::npos) {
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
        return {};
    }
    w.resize(cut + 1);
    HANDLE h = open_raw(w, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (h == INVALID_HANDLE_VALUE) ec = last_error();
    return Handle(h);
}

Handle open_read_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    ec.clear();
    if (!admit(Call::open, ec)) return {};
    std::wstring w = path_at(dir, name, ec);
    if (ec) return {};
    HANDLE h = open_raw(w, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN);
    if (h == INVALID_HANDLE_VALUE) ec = last_error();
    return Handle(h);
}

// A name that exists is reported as "file exists" and left to the caller to judge, unlike in
// create_directories.
void mkdir_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    ec.clear();
    if (!admit(Call::mkdir, ec)) return;
    std::wstring w = path_at(dir, name, ec);
    if (ec) return;
    if (!::CreateDirectoryW(w.c_str(), nullptr)) ec = last_error();
}

// Makes a new file or fails, as create_exclusive does, but the file is not hidden and the handle
// can only write.
Handle create_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    ec.clear();
    if (!admit(Call::open, ec)) return {};
    std::wstring w = path_at(dir, name, ec);
    if (ec) return {};
    HANDLE h = open_raw(w, GENERIC_WRITE, CREATE_NEW, FILE_FLAG_OPEN_REPARSE_POINT);
    if (h == INVALID_HANDLE_VALUE) ec = last_error();
    return Handle(h);
}

void unlink_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    ec.clear();
    if (!admit(Call::unlink, ec)) return;
    std::wstring w = path_at(dir, name, ec);
    if (ec) return;
    // DeleteFileW removes files and links to files but refuses whatever has the directory
    // attribute; links to folders are handled below, and an ordinary folder ends in the error.
    if (::DeleteFileW(w.c_str())) return;
    // A link to a folder is removed as a folder; the folder it names stays.
    DWORD attributes = ::GetFileAttributesW(w.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        ::RemoveDirectoryW(w.c_str()))
        return;
    ec = last_error();
}

// Replaces an existing target, but does not wait for the disk as rename does, and leaves the
// attributes alone, since files from create_at are not hidden.
void rename_at(const Handle& dir, const std::string& from, const std::string& to,
               std::error_code& ec) {
    ec.clear();
    if (!admit(Call::rename, ec)) return;
    std::wstring a = path_at(dir, from, ec);
    std::wstring b = ec ? std::wstring() : path_at(dir, to, ec);
    if (ec) return;
    if (!::MoveFileExW(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING)) ec = last_error();
}

// Speaks of the open object even if its path now names another; second_handle in the walk compares
// two such results to see whether they are the same folder.
Info fstat(const Handle& h, std::error_code& ec) {
    ec.clear();
    if (!admit(Call::stat, ec)) return {};
    return info_of(h.get(), ec);
}

std::ptrdiff_t read(const Handle& h, void* buf, std::size_t n, std::error_code& ec) {
    ec.clear();
    // The injector may also lower `n`, so a read can be short before the end of the file. Callers
    // go by the returned count.
    if (!admit(Call::read, ec, &n)) return -1;
    DWORD got = 0;
    // ReadFile takes a 32-bit count. Cast without the cap, a request of exactly 4 GiB would become
    // 0 and its result would look like the end of the file.
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
    if (!::ReadFile(h.get(), buf, want, &got, nullptr)) {
        // A pipe whose writer has closed it has simply ended, so this gives 0 like the end of a
        // file.
        if (::GetLastError() == ERROR_BROKEN_PIPE || ::GetLastError() == ERROR_HANDLE_EOF) return 0;
        ec = last_error();
        return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
}

// May write less than `n`, at most 1 GiB a call and less when the injector limits it, so the
// caller has to go on from the returned count.
std::ptrdiff_t write(const Handle& h, const void* buf, std::size_t n, std::error_code& ec) {
    ec.clear();
    if (!admit(Call::write, ec, &n)) return -1;
    DWORD put = 0;
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
    if (!::WriteFile(h.get(), buf, want, &put, nullptr)) {
        ec = last_error();
        return -1;
    }
    return static_cast<std::ptrdiff_t>(put);
}

std::ptrdiff_t pwrite(const Handle& h, const void* buf, std::size_t n, std::uint64_t offset,
                      std::error_code& ec) {
    ec.clear();
    if (!admit(Call::write, ec, &n)) return -1;
    // A positioned write moves the file pointer of a synchronous handle:
    // put it back afterwards.
    LARGE_INTEGER zero{}, here{};
    // Moving by zero changes nothing and yields the current position in `here`. If that cannot be
    // learnt, nothing is written.
    if (!::SetFilePointerEx(h.get(), zero, &here, FILE_CURRENT)) {
        ec = last_error();
        return -1;
    }
    OVERLAPPED ov{};
    // The offset is split into 32-bit halves: 5 GiB, 0x140000000, gives Offset 0x40000000 and
    // OffsetHigh 1.
    ov.Offset = static_cast<DWORD>(offset);
    ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD put = 0;
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
    BOOL ok = ::WriteFile(h.get(), buf, want, &put, &ov);
    // The error is taken before the file pointer is put back, as that call could replace it.
    if (!ok) ec = last_error();
    ::SetFilePointerEx(h.get(), here, nullptr, FILE_BEGIN);
    return ok ? static_cast<std::ptrdiff_t>(put) : -1;
}

void fsync(const Handle& h, std::error_code& ec) {
    ec.clear();
    if (!admit(Call::fsync, ec)) return;
    // Flushing a folder handle is refused on Windows and not needed there.
    if (!::FlushFileBuffers(h.get()) && ::GetLastError() != ERROR_ACCESS_DENIED) ec = last_error();
}

void start_writeback(const Handle&, std::uint64_t, std::uint64_t) {
    // Windows writes back lazily on its own; FlushFileBuffers at the end.
}

// Moves from the current position and returns the new one, so a delta of 0 just tells where the
// handle stands. Windows refuses a move to before the start of the file.
std::int64_t seek_relative(const Handle& h, std::int64_t delta, std::error_code& ec) {
    ec.clear();
    LARGE_INTEGER d{}, now{};
    d.QuadPart = delta;
    if (!::SetFilePointerEx(h.get(), d, &now, FILE_CURRENT)) {
        ec = last_error();
        return -1;
    }
    return now.QuadPart;
}

// Reports success, so callers shared with other platforms need no special case.
void set_mode(const Handle&, unsigned, std::error_code& ec) { ec.clear(); }

std::string parent_path(const std::string& path) {
    std::size_t root = root_length(path);
    std::size_t end = path.size();
    while (end > root && is_sep(path[end - 1])) --end;
    std::size_t at = end;
    while (at > root && !is_sep(path[at - 1])) --at;
    // Only a relative path of a single part gets here with 0, since otherwise a root or separator
    // lies before the name.
    if (at == 0) return ".";
    // Drops the separators between parent and name, but never those of the root: "C:\a\b\" gives
    // "C:\a", "C:\a" gives "C:\", and "C:\" gives itself.
    std::size_t p = at;
    while (p > root && is_sep(path[p - 1])) --p;
    return path.substr(0, p);
}

// Trailing separators are ignored, so "C:\a\b\" gives "b"; a bare root gives an empty name.
std::string file_name(const std::string& path) {
    std::size_t root = root_length(path);
    std::size_t end = path.size();
    while (end > root && is_sep(path[end - 1])) --end;
    std::size_t at = end;
    while (at > root && !is_sep(path[at - 1])) --at;
    return path.substr(at, end - at);
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    // No backslash goes after a bare drive: "C:" and "x" give "C:x", whereas "C:\x" would move
    // from the drive's current folder to its root.
    if (is_sep(dir.back()) || (dir.size() == 2 && dir[1] == ':')) return dir + name;
    return dir + "\\" + name;
}

}  // namespace varn::os

#endif  // _WIN32
