// Windows side of the system layer. Paths arrive as UTF-8 and are converted
// to UTF-16 here, at the boundary; errors that have a POSIX meaning are
// mapped to it so that callers can test them with std::errc.
//
// Paths go to the system in their \\?\ form, so that no length limit of 260
// characters applies. Names relative to an open folder are opened with
// NtCreateFile and that folder's handle as the root: the name is looked up
// in the folder the handle holds, whatever has happened to the folder's path
// since it was opened, so a folder swapped for a junction between two steps
// is never followed.
#ifdef _WIN32

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winternl.h>

#include <winioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwctype>
#include <limits>
#include <vector>

#include "system/os.hpp"
#include "system/os_fault.hpp"
#include "system/text.hpp"
#include "varn/path_grammar.hpp"

extern "C" NTSTATUS NTAPI NtQueryDirectoryFile(HANDLE dir, HANDLE event, PVOID apc, PVOID context,
                                               PIO_STATUS_BLOCK io, PVOID buffer, ULONG length,
                                               FILE_INFORMATION_CLASS cls, BOOLEAN single,
                                               PUNICODE_STRING mask, BOOLEAN restart);

namespace varn::os {
namespace {

using detail::admit;

// NTSTATUS values that say more than their Win32 translation.
constexpr NTSTATUS status_file_is_a_directory = static_cast<NTSTATUS>(0xC00000BA);
constexpr NTSTATUS status_not_a_directory = static_cast<NTSTATUS>(0xC0000103);

std::string narrow(const wchar_t* w, std::size_t len);

// The system's own errors that have no POSIX name, with the system's text
// for them (libstdc++'s system_category answers "Unknown error" there).
class WindowsCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }
    std::string message(int e) const override {
        wchar_t* text = nullptr;
        const DWORD n = ::FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
            nullptr, static_cast<DWORD>(e), 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
        std::string out = n > 0 ? narrow(text, n) : std::string();
        if (text != nullptr) ::LocalFree(text);
        // Without the full stop and the spaces the system ends it with.
        while (!out.empty() &&
               (out.back() == ' ' || out.back() == '.' || out.back() == '\r' || out.back() == '\n'))
            out.pop_back();
        return out.empty() ? "Windows error " + std::to_string(e) : out;
    }
};

const std::error_category& windows_category() {
    static const WindowsCategory c;
    return c;
}

std::error_code error_from(DWORD e) {
    switch (e) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return {ENOENT, std::generic_category()};
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return {EEXIST, std::generic_category()};
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return {EACCES, std::generic_category()};
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return {ENOSPC, std::generic_category()};
        case ERROR_DIRECTORY:
            return {ENOTDIR, std::generic_category()};
        case ERROR_DIR_NOT_EMPTY:
            return {ENOTEMPTY, std::generic_category()};
        case ERROR_NOT_SUPPORTED:
            return {ENOTSUP, std::generic_category()};
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_PARAMETER:
            return {EINVAL, std::generic_category()};
        case ERROR_FILENAME_EXCED_RANGE:
            return {ENAMETOOLONG, std::generic_category()};
        case ERROR_CANT_RESOLVE_FILENAME:
            return {ELOOP, std::generic_category()};
        case ERROR_INVALID_HANDLE:
            return {EBADF, std::generic_category()};
        default:
            return {static_cast<int>(e), windows_category()};
    }
}

std::error_code last_error() {
    return error_from(::GetLastError());
}

std::error_code status_error(NTSTATUS s) {
    if (s == status_file_is_a_directory) return {EISDIR, std::generic_category()};
    if (s == status_not_a_directory) return {ENOTDIR, std::generic_category()};
    return error_from(::RtlNtStatusToDosError(s));
}

// Asks the fault injector about one call, as the POSIX side's sys() does:
// an injected interruption is retried, as a real one would be.
bool admit_call(Call c, std::error_code& ec, std::size_t* n = nullptr) {
    ec.clear();
    while (!admit(c, ec, n)) {
        if (ec != std::errc::interrupted) return false;
        ec.clear();
    }
    return true;
}

// UTF-8 to UTF-16, where every path and name reaches the system. Text that
// is not UTF-8 (a name the engine refuses anyway) or that holds a NUL, where
// the system would cut it short, gives "invalid argument".
std::wstring wide(const std::string& s, std::error_code& ec) {
    ec.clear();
    if (s.find('\0') != std::string::npos || s.size() > static_cast<std::size_t>(INT_MAX)) {
        ec.assign(EINVAL, std::generic_category());
        return {};
    }
    if (s.empty()) return {};
    const int len = static_cast<int>(s.size());
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), len, nullptr, 0);
    if (n <= 0) {
        ec.assign(EINVAL, std::generic_category());
        return {};
    }
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), len, w.data(), n);
    return w;
}

// UTF-16 to UTF-8. An unpaired surrogate is kept as its three-byte form,
// which is not valid UTF-8, so the engine reports the name as not encodable.
std::string narrow(const wchar_t* w, std::size_t len) {
    std::string out;
    out.reserve(len);
    for (std::size_t i = 0; i < len; ++i) {
        std::uint32_t c = w[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < len && w[i + 1] >= 0xDC00 && w[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint32_t>(w[i + 1]) - 0xDC00);
            ++i;
        }
        append_utf8(out, static_cast<char32_t>(c));
    }
    return out;
}

// A path as the system takes it: made absolute (against the current folder
// for a relative one), "." and ".." resolved and "/" turned into "\", then
// given the \\?\ prefix that lifts the limit of 260 characters. A path that
// already has a \\?\ or \\.\ prefix is used as it is.
std::wstring system_path(const std::string& path, std::error_code& ec) {
    std::wstring w = wide(path, ec);
    if (ec) return {};
    if (w.empty()) w = L".";
    if (w.size() >= 4 && w[0] == L'\\' && w[1] == L'\\' && (w[2] == L'?' || w[2] == L'.') &&
        w[3] == L'\\') {
        // \\.\C:\x is the file \\?\C:\x, as the system sees both; written
        // so, it is renamed and replaced like any other file. Other devices
        // (\\.\pipe\x, \\.\NUL) stay as they are.
        if (w[2] == L'.' && w.size() >= 7 && std::iswalpha(w[4]) && w[5] == L':' && w[6] == L'\\')
            w[2] = L'?';
        return w;
    }
    DWORD n = ::GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
    std::wstring full;
    while (n > 0) {
        full.assign(n, L'\0');
        n = ::GetFullPathNameW(w.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n < full.size()) break;  // otherwise the path grew meanwhile: ask again
    }
    if (n == 0) {
        ec = last_error();
        return {};
    }
    full.resize(n);
    if (full.size() >= 4 && full[0] == L'\\' && full[1] == L'\\' &&
        (full[2] == L'?' || full[2] == L'.') && full[3] == L'\\')
        return full;  // a device such as \\.\NUL
    if (full.size() >= 2 && full[0] == L'\\' && full[1] == L'\\')
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

Kind kind_of(DWORD attributes, DWORD reparse_tag) {
    // No reparse point has the tag 0: a listing gives it for a link whose
    // kind it does not know (wine, for a link made on the host).
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        (reparse_tag == IO_REPARSE_TAG_SYMLINK || reparse_tag == 0))
        return Kind::symlink;
    // A junction counts as the folder it leads to.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Kind::directory;
    return Kind::regular;
}

// The permissions a file's attributes amount to: a read-only file may be
// read by all and written by none.
unsigned mode_of(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
}

Info info_of(HANDLE h, std::error_code& ec) {
    BY_HANDLE_FILE_INFORMATION bhi{};
    if (!::GetFileInformationByHandle(h, &bhi)) {
        ec = last_error();
        return {};
    }
    FILE_ATTRIBUTE_TAG_INFO tag{};
    DWORD reparse = 0;
    if (::GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag))
        reparse = tag.ReparseTag;
    Info i;
    i.kind = kind_of(bhi.dwFileAttributes, reparse);
    i.size = (static_cast<std::uint64_t>(bhi.nFileSizeHigh) << 32) | bhi.nFileSizeLow;
    i.dev = bhi.dwVolumeSerialNumber;
    i.ino = (static_cast<std::uint64_t>(bhi.nFileIndexHigh) << 32) | bhi.nFileIndexLow;
    i.mode = mode_of(bhi.dwFileAttributes);
    return i;
}

DWORD attributes_of(HANDLE h, std::error_code& ec) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!::GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag)) {
        ec = last_error();
        return 0;
    }
    return tag.FileAttributes;
}

// The identity and kind of `h` with `dev` as its device, from questions the
// file system answers from the handle alone. (GetFileInformationByHandle
// also asks the volume for its serial number, which wine answers by looking
// at every folder above the file: a cost that grows with the depth.)
Info info_on(HANDLE h, std::uint64_t dev, std::error_code& ec) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    FILE_STANDARD_INFO standard{};
    if (!::GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag) ||
        !::GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard)) {
        ec = last_error();
        return {};
    }
    FILE_INTERNAL_INFORMATION internal{};
    IO_STATUS_BLOCK io{};
    const NTSTATUS s = ::NtQueryInformationFile(h, &io, &internal, sizeof internal,
                                                static_cast<FILE_INFORMATION_CLASS>(6));
    if (s < 0) {
        ec = status_error(s);
        return {};
    }
    Info i;
    i.kind = kind_of(tag.FileAttributes, tag.ReparseTag);
    i.size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
    i.dev = dev;
    i.ino = static_cast<std::uint64_t>(internal.IndexNumber.QuadPart);
    i.mode = mode_of(tag.FileAttributes);
    return i;
}

constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens `path` through the fault injector as call `c`.
Handle open_path(Call c, const std::string& path, DWORD access, DWORD disposition, DWORD flags,
                 std::error_code& ec) {
    if (!admit_call(c, ec)) return {};
    const std::wstring w = system_path(path, ec);
    if (ec) return {};
    HANDLE h = ::CreateFileW(w.c_str(), access, share_all, nullptr, disposition, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) ec = last_error();
    return Handle(h);
}

// Opens `name` inside the folder `dir` through the fault injector as call
// `c`. `name` is one component: a separator in it is refused, so that the
// lookup never leaves `dir`. `options` are NtCreateFile's create options.
Handle nt_open(HANDLE root, std::wstring w, ACCESS_MASK access, ULONG disposition, ULONG options,
               std::error_code& ec, ULONG attributes = FILE_ATTRIBUTE_NORMAL);

Handle open_at(Call c, const Handle& dir, const std::string& name, ACCESS_MASK access,
               ULONG disposition, ULONG options, std::error_code& ec,
               ULONG attributes = FILE_ATTRIBUTE_NORMAL) {
    if (!admit_call(c, ec)) return {};
    std::wstring w = wide(name, ec);
    if (ec) return {};
    if (w.empty() || w.find_first_of(L"\\/") != std::wstring::npos ||
        w.size() * sizeof(wchar_t) > std::numeric_limits<USHORT>::max()) {
        ec.assign(w.empty() ? ENOENT : EINVAL, std::generic_category());
        return {};
    }
    return nt_open(dir.get(), std::move(w), access, disposition, options, ec, attributes);
}

// NtCreateFile of `w` relative to the folder `root`; an empty `w` opens
// `root` itself afresh.
Handle nt_open(HANDLE root, std::wstring w, ACCESS_MASK access, ULONG disposition, ULONG options,
               std::error_code& ec, ULONG attributes) {
    UNICODE_STRING us;
    us.Buffer = w.data();
    us.Length = static_cast<USHORT>(w.size() * sizeof(wchar_t));
    us.MaximumLength = us.Length;
    OBJECT_ATTRIBUTES oa;
    InitializeObjectAttributes(&oa, &us, OBJ_CASE_INSENSITIVE, root, nullptr);
    IO_STATUS_BLOCK io{};
    HANDLE h = INVALID_HANDLE_VALUE;
    NTSTATUS s = ::NtCreateFile(&h, access | SYNCHRONIZE, &oa, &io, nullptr, attributes, share_all,
                                disposition, options | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
    if (s < 0) {
        ec = status_error(s);
        return {};
    }
    return Handle(h);
}

// Whether the folder `dir` lists `name` as a reparse point. Wine shows a
// link made on the host as the folder it leads to, both to a handle on it
// and when asked by name; only a listing of its folder marks it. The
// listing comes from a handle of its own, whose first question sets the
// names it gives.
bool listed_as_link(HANDLE dir, const std::string& name) {
    std::error_code ec;
    std::wstring w = wide(name, ec);
    if (ec || w.empty()) return false;
    Handle own = nt_open(dir, {}, FILE_LIST_DIRECTORY, FILE_OPEN, FILE_DIRECTORY_FILE, ec);
    if (ec) return false;
    UNICODE_STRING mask;
    mask.Buffer = w.data();
    mask.Length = static_cast<USHORT>(w.size() * sizeof(wchar_t));
    mask.MaximumLength = mask.Length;
    std::vector<unsigned char> buf(4096 + w.size() * sizeof(wchar_t));
    IO_STATUS_BLOCK io{};
    const NTSTATUS s = ::NtQueryDirectoryFile(
        own.get(), nullptr, nullptr, nullptr, &io, buf.data(), static_cast<ULONG>(buf.size()),
        static_cast<FILE_INFORMATION_CLASS>(37), FALSE, &mask, TRUE);  // FileIdBothDirectory...
    if (s < 0) return false;
    for (std::size_t at = 0;;) {
        const auto* e = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buf.data() + at);
        const int len = static_cast<int>(e->FileNameLength / sizeof(wchar_t));
        if (::CompareStringOrdinal(e->FileName, len, w.data(), static_cast<int>(w.size()), TRUE) ==
            CSTR_EQUAL)
            return (e->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (e->NextEntryOffset == 0) return false;
        at += e->NextEntryOffset;
    }
}

// FILE_RENAME_INFORMATION_EX (Windows 10 1809 and later): flags in place of
// the flag that replaces.
struct RenameInfoEx {
    ULONG flags;
    HANDLE root;
    ULONG length;
    WCHAR name[1];
};
constexpr ULONG rename_replace_if_exists = 0x1;
constexpr ULONG rename_ignore_readonly = 0x40;
constexpr auto file_rename_information = static_cast<FILE_INFORMATION_CLASS>(10);
// FileRenameInformationEx lies past the values mingw-w64 names in the type,
// which the system takes all the same.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
constexpr auto file_rename_information_ex = static_cast<FILE_INFORMATION_CLASS>(65);
#pragma GCC diagnostic pop

// Renames the open file `h` to `name`, which is a single name in the folder
// `dir` when `dir` is given and otherwise a full NT path (\??\C:\...), with
// `flags` as FILE_RENAME_INFORMATION_EX has them.
NTSTATUS rename_with(HANDLE h, HANDLE dir, const std::wstring& name, ULONG flags, bool ex) {
    const std::size_t bytes = name.size() * sizeof(wchar_t);
    std::vector<unsigned char> buf(sizeof(RenameInfoEx) + bytes);
    auto* info = reinterpret_cast<RenameInfoEx*>(buf.data());
    // The older class reads a one-byte flag where the newer has its flags.
    info->flags = ex ? flags : ((flags & rename_replace_if_exists) != 0 ? 1 : 0);
    info->root = dir;
    info->length = static_cast<ULONG>(bytes);
    std::copy(name.begin(), name.end(), info->name);
    IO_STATUS_BLOCK io{};
    return ::NtSetInformationFile(h, &io, info, static_cast<ULONG>(buf.size()),
                                  ex ? file_rename_information_ex : file_rename_information);
}

// Renames the open file `h` to `name` (as rename_with), replacing a file of
// that name when `replace`, a read-only one too: where the system has them
// (Windows 10 1809 and later), with the flags that ignore the read-only
// attribute; elsewhere by clearing the attribute and renaming again, and
// setting it back when that fails.
std::error_code rename_open(HANDLE h, HANDLE dir, const std::wstring& name, bool replace) {
    // Systems without the newer class or flag refuse them, and take the
    // older class; there a read-only target is refused as access denied.
    constexpr NTSTATUS not_implemented = static_cast<NTSTATUS>(0xC0000002L);
    constexpr NTSTATUS invalid_info_class = static_cast<NTSTATUS>(0xC0000003L);
    constexpr NTSTATUS invalid_parameter = static_cast<NTSTATUS>(0xC000000DL);
    constexpr NTSTATUS not_supported = static_cast<NTSTATUS>(0xC00000BBL);
    constexpr NTSTATUS access_denied = static_cast<NTSTATUS>(0xC0000022L);
    const auto older = [&](NTSTATUS s) {
        return s == not_implemented || s == invalid_info_class || s == invalid_parameter ||
               s == not_supported;
    };
    if (!replace) {
        NTSTATUS s = rename_with(h, dir, name, 0, true);
        if (s < 0 && older(s)) s = rename_with(h, dir, name, 0, false);
        return s < 0 ? status_error(s) : std::error_code();
    }
    NTSTATUS s = rename_with(h, dir, name, rename_replace_if_exists | rename_ignore_readonly, true);
    if (s >= 0) return {};
    if (older(s)) s = rename_with(h, dir, name, rename_replace_if_exists, false);
    if (s >= 0) return {};
    if (s != access_denied) return status_error(s);
    std::error_code ec;
    const Handle target = nt_open(dir, name, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                  FILE_OPEN, FILE_OPEN_REPARSE_POINT | FILE_NON_DIRECTORY_FILE, ec);
    FILE_BASIC_INFO basic{};
    if (ec || !::GetFileInformationByHandleEx(target.get(), FileBasicInfo, &basic, sizeof basic) ||
        (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) == 0)
        return status_error(s);
    const DWORD attributes = basic.FileAttributes;
    basic.FileAttributes = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!::SetFileInformationByHandle(target.get(), FileBasicInfo, &basic, sizeof basic))
        return status_error(s);
    s = rename_with(h, dir, name, rename_replace_if_exists, false);
    if (s < 0) {
        basic.FileAttributes = attributes;
        ::SetFileInformationByHandle(target.get(), FileBasicInfo, &basic, sizeof basic);
    }
    return s < 0 ? status_error(s) : std::error_code();
}

// Lists the open folder `dir` into `out`, from its handle.
bool list_handle(HANDLE dir, std::vector<DirEntry>& out, std::error_code& ec) {
    std::vector<unsigned char> buf(64 * 1024);
    FILE_INFO_BY_HANDLE_CLASS cls = FileIdBothDirectoryRestartInfo;
    for (;;) {
        if (!::GetFileInformationByHandleEx(dir, cls, buf.data(), static_cast<DWORD>(buf.size()))) {
            if (::GetLastError() == ERROR_NO_MORE_FILES) return true;
            ec = last_error();
            return false;
        }
        cls = FileIdBothDirectoryInfo;
        std::size_t at = 0;
        for (;;) {
            const auto* e = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buf.data() + at);
            const std::size_t len = e->FileNameLength / sizeof(wchar_t);
            const std::wstring_view name(e->FileName, len);
            if (name != L"." && name != L"..") {
                DirEntry d;
                d.name = narrow(e->FileName, len);
                // For a reparse point the EA size holds its tag.
                const DWORD tag =
                    (e->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? e->EaSize : 0;
                d.kind = kind_of(e->FileAttributes, tag);
                d.ino = static_cast<std::uint64_t>(e->FileId.QuadPart);
                out.push_back(std::move(d));
            }
            if (e->NextEntryOffset == 0) break;
            at += e->NextEntryOffset;
        }
    }
}

// Sets or clears the mark that deletes a file when its last handle closes.
bool set_delete_on_close(HANDLE h, bool on) {
    FILE_DISPOSITION_INFO d{};
    d.DeleteFile = on ? TRUE : FALSE;
    return ::SetFileInformationByHandle(h, FileDispositionInfo, &d, sizeof d) != 0;
}

}  // namespace

native_t Handle::invalid() {
    return INVALID_HANDLE_VALUE;
}

void Handle::reset() {
    if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
}

Info stat(const std::string& path, bool follow, std::error_code& ec) {
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    Handle h = open_path(Call::stat, path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, flags, ec);
    if (ec) return {};
    return info_of(h.get(), ec);
}

void mkdir(const std::string& path, std::error_code& ec) {
    if (!admit_call(Call::mkdir, ec)) return;
    const std::wstring w = system_path(path, ec);
    if (ec) return;
    if (!::CreateDirectoryW(w.c_str(), nullptr)) ec = last_error();
}

// A folder opens as well, as on POSIX: its fstat then tells.
Handle open_read(const std::string& path, std::error_code& ec) {
    return open_path(Call::open, path, GENERIC_READ, OPEN_EXISTING,
                     FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_BACKUP_SEMANTICS, ec);
}

Handle open_dir(const std::string& path, std::error_code& ec) {
    Handle h = open_path(Call::open, path,
                         FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, ec);
    if (ec) return {};
    const DWORD attributes = attributes_of(h.get(), ec);
    if (ec) return {};
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ec.assign(ENOTDIR, std::generic_category());
        return {};
    }
    return h;
}

// Windows has no unnamed files: this one gets a hidden random name in `dir`
// and is marked to be deleted when its last handle closes, which the system
// does also when the process is killed. link_unnamed clears the mark as it
// names the file.
Handle open_unnamed(const std::string& dir, std::error_code& ec) {
    if (!detail::unnamed_files()) {
        ec = std::make_error_code(std::errc::not_supported);
        return {};
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = ".varn-" + random_suffix(12) + ".tmp";
        const std::string path = join(dir, name);
        Handle h = open_path(Call::open, path, GENERIC_READ | GENERIC_WRITE | DELETE, CREATE_NEW,
                             FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, ec);
        if (ec == std::errc::file_exists) continue;
        if (ec) return {};
        if (!set_delete_on_close(h.get(), true)) {
            ec = last_error();
            h.reset();
            std::error_code ignored;
            const std::wstring w = system_path(path, ignored);
            if (!ignored) ::DeleteFileW(w.c_str());
            return {};
        }
        return h;
    }
    return {};
}

// A scratch file is an unnamed file in the folder for temporary files.
Handle open_scratch(std::error_code& ec, std::string* folder) {
    wchar_t dir[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, dir);
    if (n == 0 || n > MAX_PATH) {
        ec = last_error();
        if (!ec) ec = std::make_error_code(std::errc::filename_too_long);
        return {};
    }
    const std::string path = narrow(dir, n);
    if (folder != nullptr) *folder = path;
    return open_unnamed(path, ec);
}

namespace {

// Names the unnamed file `h`: clears its mark for deletion, renames it by
// its handle, and shows it (the temporary file was hidden).
void name_unnamed(const Handle& h, const std::string& path, bool replace, std::error_code& ec) {
    if (!admit_call(Call::rename, ec)) return;
    const std::wstring to = system_path(path, ec);
    if (ec) return;
    if (!set_delete_on_close(h.get(), false)) {
        ec = last_error();
        return;
    }
    // \\?\C:\x is \??\C:\x to the system.
    std::wstring nt = to;
    nt[1] = L'?';
    ec = rename_open(h.get(), nullptr, nt, replace);
    if (ec) {
        set_delete_on_close(h.get(), true);  // still unnamed as far as the caller knows
        return;
    }
    FILE_BASIC_INFO basic{};
    if (::GetFileInformationByHandleEx(h.get(), FileBasicInfo, &basic, sizeof basic)) {
        basic.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN);
        if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        ::SetFileInformationByHandle(h.get(), FileBasicInfo, &basic, sizeof basic);
    }
}

}  // namespace

void link_unnamed(const Handle& h, const std::string& path, std::error_code& ec) {
    name_unnamed(h, path, false, ec);
}

// The file stays marked for deletion until the rename that puts it in place,
// so a process killed at any moment leaves the old archive and nothing else.
void replace_unnamed(const Handle& h, const std::string& path, std::error_code& ec) {
    name_unnamed(h, path, true, ec);
}

namespace {

// A handle of its own on the standard handle `which`.
Handle standard_handle(DWORD which, std::error_code& ec) {
    if (!admit_call(Call::open, ec)) return {};
    const HANDLE std_h = ::GetStdHandle(which);
    if (std_h == nullptr || std_h == INVALID_HANDLE_VALUE) {
        ec.assign(EBADF, std::generic_category());
        return {};
    }
    HANDLE h = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), std_h, ::GetCurrentProcess(), &h, 0, FALSE,
                           DUPLICATE_SAME_ACCESS)) {
        ec = last_error();
        return {};
    }
    return Handle(h);
}

}  // namespace

Handle standard_input(std::error_code& ec) {
    return standard_handle(STD_INPUT_HANDLE, ec);
}

Handle standard_output(std::error_code& ec) {
    return standard_handle(STD_OUTPUT_HANDLE, ec);
}

Handle create_exclusive(const std::string& path, std::error_code& ec) {
    return open_path(Call::open, path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW,
                     FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, ec);
}

void rename(const std::string& from, const std::string& to, std::error_code& ec) {
    if (!admit_call(Call::rename, ec)) return;
    const std::wstring a = system_path(from, ec);
    const std::wstring b = ec ? std::wstring() : system_path(to, ec);
    if (ec) return;
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (!::MoveFileExW(a.c_str(), b.c_str(), flags)) {
        const DWORD error = ::GetLastError();
        ec = error_from(error);
        // A read-only file is replaced once its attribute is cleared, and
        // keeps it when it still cannot be.
        const DWORD old = ::GetFileAttributesW(b.c_str());
        if (error == ERROR_ACCESS_DENIED && old != INVALID_FILE_ATTRIBUTES &&
            (old & FILE_ATTRIBUTE_READONLY) != 0 && (old & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            ::SetFileAttributesW(b.c_str(), old & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY))) {
            if (!::MoveFileExW(a.c_str(), b.c_str(), flags)) {
                ::SetFileAttributesW(b.c_str(), old);
                return;
            }
            ec.clear();
        }
        if (ec) return;
    }
    // A hidden temporary file becomes an archive that is not.
    const DWORD attributes = ::GetFileAttributesW(b.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0)
        ::SetFileAttributesW(b.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
}

void remove_file(const std::string& path, std::error_code& ec) {
    if (!admit_call(Call::unlink, ec)) return;
    const std::wstring w = system_path(path, ec);
    if (ec) return;
    if (!::DeleteFileW(w.c_str())) ec = last_error();
}

bool list_dir_at(const Handle& dir, std::vector<DirEntry>& out, std::error_code& ec) {
    if (!admit_call(Call::list, ec)) return false;
    // From `dir` itself: each listing starts again from the first entry.
    // (Another handle would cost an open, which wine makes pay for the
    // depth.)
    return list_handle(dir.get(), out, ec);
}

namespace {

// `name` in `dir` itself, never followed, on the device `*dev` when given.
Info describe_at(const Handle& dir, const std::string& name, const std::uint64_t* dev,
                 std::error_code& ec) {
    Handle h = open_at(Call::stat, dir, name, FILE_READ_ATTRIBUTES, FILE_OPEN,
                       FILE_OPEN_REPARSE_POINT, ec);
    if (ec) return {};
    Info i = dev != nullptr ? info_on(h.get(), *dev, ec) : info_of(h.get(), ec);
    if (ec) return {};
    // Unlike the walk, extraction treats a junction as the link it is; so is
    // a link that only its name shows (wine).
    const DWORD attributes = attributes_of(h.get(), ec);
    if (ec) return {};
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        (i.kind == Kind::directory && listed_as_link(dir.get(), name)))
        i.kind = Kind::symlink;
    return i;
}

}  // namespace

Info stat_at(const Handle& dir, const std::string& name, std::error_code& ec, bool follow) {
    if (!follow) return describe_at(dir, name, nullptr, ec);
    Handle h = open_at(Call::stat, dir, name, FILE_READ_ATTRIBUTES, FILE_OPEN, 0, ec);
    if (ec) return {};
    Info i = info_of(h.get(), ec);
    return ec ? Info{} : i;
}

Info stat_beneath(const Handle& dir, const std::string& name, std::uint64_t dev,
                  std::error_code& ec) {
    return describe_at(dir, name, &dev, ec);
}

// Windows has no ".." to open relative to a handle: the parent is opened by
// the system's own name of the folder (\Device\...\x, which unlike a
// Win32 path has no length limit) with its last component cut, and the
// caller checks what it got.
Handle open_parent(const Handle& dir, std::error_code& ec) {
    if (!admit_call(Call::open, ec)) return {};
    std::vector<unsigned char> buf(4096);
    for (;;) {
        ULONG len = 0;
        const NTSTATUS s = ::NtQueryObject(dir.get(), ObjectNameInformation, buf.data(),
                                           static_cast<ULONG>(buf.size()), &len);
        if (s >= 0) break;
        if (buf.size() >= (1u << 17) || len <= buf.size()) {
            ec = status_error(s);
            return {};
        }
        buf.resize(len);
    }
    const auto* name = reinterpret_cast<const UNICODE_STRING*>(buf.data());
    std::wstring nt(name->Buffer, name->Length / sizeof(wchar_t));
    while (!nt.empty() && nt.back() == L'\\') nt.pop_back();
    const std::size_t cut = nt.rfind(L'\\');
    // \Device\Volume or \??\C: is a volume: its root folder needs the "\".
    if (cut == std::wstring::npos || std::count(nt.begin(), nt.end(), L'\\') < 3) {
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
        return {};
    }
    nt.resize(cut);
    if (std::count(nt.begin(), nt.end(), L'\\') < 3) nt += L'\\';
    return nt_open(nullptr, std::move(nt),
                   FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES, FILE_OPEN,
                   FILE_DIRECTORY_FILE, ec);
}

Handle open_dir_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    Handle h =
        open_at(Call::open, dir, name, FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES,
                FILE_OPEN, FILE_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, ec);
    if (ec) return {};
    const DWORD attributes = attributes_of(h.get(), ec);
    if (ec) return {};
    // A link or junction is never followed. (One that the handle does not
    // show, a link made on the host under wine, the listing shows: the walk
    // takes it for a link, and a confined cursor asks stat_at.)
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        ec.assign(ELOOP, std::generic_category());
        return {};
    }
    return h;
}

// The junction is opened as itself first, to tell what it is; the second
// open follows it.
Handle open_junction_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    {
        Handle link = open_at(Call::open, dir, name, FILE_READ_ATTRIBUTES, FILE_OPEN,
                              FILE_OPEN_REPARSE_POINT, ec);
        if (ec) return {};
        FILE_ATTRIBUTE_TAG_INFO tag{};
        if (!::GetFileInformationByHandleEx(link.get(), FileAttributeTagInfo, &tag, sizeof tag)) {
            ec = last_error();
            return {};
        }
        if ((tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            ec.assign(ENOTDIR, std::generic_category());
            return {};
        }
        if ((tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
            tag.ReparseTag != IO_REPARSE_TAG_MOUNT_POINT) {
            ec.assign(ELOOP, std::generic_category());
            return {};
        }
    }
    return open_at(Call::open, dir, name,
                   FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES, FILE_OPEN,
                   FILE_DIRECTORY_FILE, ec);
}

// The handle is the creation's own: the new folder, not what its name may
// lead to a moment later.
Handle make_dir_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    return open_at(Call::mkdir, dir, name,
                   FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES, FILE_CREATE,
                   FILE_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, ec);
}

Handle open_read_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    return open_at(Call::open, dir, name, GENERIC_READ, FILE_OPEN, FILE_SEQUENTIAL_ONLY, ec);
}

void mkdir_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    open_at(Call::mkdir, dir, name, FILE_LIST_DIRECTORY, FILE_CREATE,
            FILE_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, ec);
}

// FILE_CREATE fails on anything already there, a link included, which is
// never followed.
Handle create_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    return open_at(Call::open, dir, name, GENERIC_WRITE, FILE_CREATE,
                   FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, ec);
}

// A link is refused, not followed: its target is no file of this folder.
Handle open_write_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    Handle h = open_at(Call::open, dir, name, GENERIC_READ | GENERIC_WRITE, FILE_OPEN,
                       FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, ec);
    if (ec) return {};
    const DWORD attributes = attributes_of(h.get(), ec);
    if (ec) return {};
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        ec.assign(ELOOP, std::generic_category());
        return {};
    }
    return h;
}

// Removes the file or link `name`; a link to a folder goes as the link, and
// the folder it names stays. A real folder is refused, as unlink does.
void unlink_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    Handle h = open_at(Call::unlink, dir, name, DELETE | FILE_READ_ATTRIBUTES, FILE_OPEN,
                       FILE_OPEN_REPARSE_POINT, ec);
    if (ec) return;
    const DWORD attributes = attributes_of(h.get(), ec);
    if (ec) return;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        ec.assign(EISDIR, std::generic_category());
        return;
    }
    if (!set_delete_on_close(h.get(), true)) ec = last_error();
}

// Extraction's replacements use hidden named files on Windows.
Handle open_unnamed_at(const Handle&, std::error_code& ec) {
    ec = std::make_error_code(std::errc::not_supported);
    return {};
}

void link_unnamed_at(const Handle&, const Handle&, const std::string&, std::error_code& ec) {
    ec = std::make_error_code(std::errc::not_supported);
}

void remove_dir_at(const Handle& dir, const std::string& name, std::error_code& ec) {
    Handle h = open_at(Call::unlink, dir, name, DELETE | FILE_READ_ATTRIBUTES, FILE_OPEN,
                       FILE_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT, ec);
    if (ec) return;
    if (!set_delete_on_close(h.get(), true)) ec = last_error();
}

// Renames `from` to `to` in `dir`, both by handle: `from` is opened as
// itself (never through a link) and renamed within the folder `dir` holds.
void rename_at(const Handle& dir, const std::string& from, const std::string& to,
               std::error_code& ec, bool replace) {
    Handle h = open_at(Call::rename, dir, from, DELETE | FILE_READ_ATTRIBUTES, FILE_OPEN,
                       FILE_OPEN_REPARSE_POINT, ec);
    if (ec) return;
    std::wstring w = wide(to, ec);
    if (ec) return;
    if (w.empty() || w.find_first_of(L"\\/") != std::wstring::npos) {
        ec.assign(EINVAL, std::generic_category());
        return;
    }
    ec = rename_open(h.get(), dir.get(), w, replace);
}

std::uint64_t process_id() {
    return ::GetCurrentProcessId();
}

bool process_running(std::uint64_t pid) {
    if (pid == 0 || pid > 0xFFFFFFFFu) return false;
    HANDLE p = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (p == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
    const bool running = ::WaitForSingleObject(p, 0) == WAIT_TIMEOUT;
    ::CloseHandle(p);
    return running;
}

Info describe_stream(const Handle& h, std::error_code& ec) {
    if (!admit_call(Call::stat, ec)) return {};
    Info i;
    i.kind = Kind::other;
    if (::GetFileType(h.get()) != FILE_TYPE_DISK) return i;
    FILE_ATTRIBUTE_TAG_INFO tag{};
    FILE_STANDARD_INFO standard{};
    if (!::GetFileInformationByHandleEx(h.get(), FileAttributeTagInfo, &tag, sizeof tag) ||
        !::GetFileInformationByHandleEx(h.get(), FileStandardInfo, &standard, sizeof standard)) {
        ec = last_error();
        return {};
    }
    i.kind = kind_of(tag.FileAttributes, tag.ReparseTag);
    i.size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
    i.mode = mode_of(tag.FileAttributes);
    return i;
}

bool folds_names(const Handle&) {
    return true;
}

Info fstat(const Handle& h, std::error_code& ec) {
    if (!admit_call(Call::stat, ec)) return {};
    // A pipe, a console or a device has no file information to give.
    if (::GetFileType(h.get()) != FILE_TYPE_DISK) {
        Info i;
        i.kind = Kind::other;
        return i;
    }
    return info_of(h.get(), ec);
}

void close(Handle& h, std::error_code& ec) {
    ec.clear();
    if (!h.valid()) return;
    std::error_code injected;
    const bool admitted = admit(Call::close, injected);
    if (!::CloseHandle(h.release())) ec = last_error();
    if (!admitted && injected != std::errc::interrupted) ec = injected;
}

Info fstat_beneath(const Handle& h, std::uint64_t dev, std::error_code& ec) {
    if (!admit_call(Call::stat, ec)) return {};
    return info_on(h.get(), dev, ec);
}

std::string final_path(const Handle& h, std::error_code& ec) {
    if (!admit_call(Call::stat, ec)) return {};
    std::wstring w(512, L'\0');
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(h.get(), w.data(), static_cast<DWORD>(w.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) {
            ec = last_error();
            return {};
        }
        if (n < w.size()) {
            w.resize(n);
            break;
        }
        w.resize(n);  // the size needed, with its terminating NUL
    }
    return narrow(w.data(), w.size());
}

std::ptrdiff_t read_cached(const Handle& h, void* buf, std::size_t n, std::error_code& ec) {
    return read(h, buf, n, ec);
}

bool reads_tell_waiting() {
    return false;
}

std::ptrdiff_t read(const Handle& h, void* buf, std::size_t n, std::error_code& ec) {
    if (!admit_call(Call::read, ec, &n)) return -1;
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
    if (!::ReadFile(h.get(), buf, want, &got, nullptr)) {
        const DWORD e = ::GetLastError();
        if (e == ERROR_BROKEN_PIPE || e == ERROR_HANDLE_EOF) return 0;
        ec = error_from(e);
        return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
}

std::ptrdiff_t write(const Handle& h, const void* buf, std::size_t n, std::error_code& ec) {
    if (!admit_call(Call::write, ec, &n)) return -1;
    DWORD put = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
    if (!::WriteFile(h.get(), buf, want, &put, nullptr)) {
        ec = last_error();
        return -1;
    }
    return static_cast<std::ptrdiff_t>(put);
}

std::ptrdiff_t pwrite(const Handle& h, const void* buf, std::size_t n, std::uint64_t offset,
                      std::error_code& ec) {
    if (!admit_call(Call::write, ec, &n)) return -1;
    // A positioned write moves the file pointer of a synchronous handle:
    // put it back afterwards.
    LARGE_INTEGER zero{}, here{};
    if (!::SetFilePointerEx(h.get(), zero, &here, FILE_CURRENT)) {
        ec = last_error();
        return -1;
    }
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(offset);
    ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD put = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
    const BOOL ok = ::WriteFile(h.get(), buf, want, &put, &ov);
    if (!ok) ec = last_error();
    ::SetFilePointerEx(h.get(), here, nullptr, FILE_BEGIN);
    return ok ? static_cast<std::ptrdiff_t>(put) : -1;
}

std::ptrdiff_t pread(const Handle& h, void* buf, std::size_t n, std::uint64_t offset,
                     std::error_code& ec) {
    if (!admit_call(Call::read, ec, &n)) return -1;
    // As pwrite: the file pointer of a synchronous handle is put back.
    LARGE_INTEGER zero{}, here{};
    if (!::SetFilePointerEx(h.get(), zero, &here, FILE_CURRENT)) {
        ec = last_error();
        return -1;
    }
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(offset);
    ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
    const BOOL ok = ::ReadFile(h.get(), buf, want, &got, &ov);
    const DWORD e = ok ? 0 : ::GetLastError();
    ::SetFilePointerEx(h.get(), here, nullptr, FILE_BEGIN);
    if (!ok && e == ERROR_HANDLE_EOF) return 0;
    if (!ok) ec = error_from(e);
    return ok ? static_cast<std::ptrdiff_t>(got) : -1;
}

// No copy between two handles that the kernel does alone here: the caller
// reads and writes.
std::ptrdiff_t copy_range(const Handle&, std::uint64_t, const Handle&, std::size_t,
                          std::error_code& ec) {
    ec = std::make_error_code(std::errc::function_not_supported);
    return -1;
}

void fsync(const Handle& h, std::error_code& ec) {
    if (!admit_call(Call::fsync, ec)) return;
    // Flushing a folder handle is refused on Windows and not needed there.
    if (!::FlushFileBuffers(h.get()) && ::GetLastError() != ERROR_ACCESS_DENIED) ec = last_error();
}

void start_writeback(const Handle&, std::uint64_t, std::uint64_t) {
    // Windows writes back lazily on its own; FlushFileBuffers at the end.
}

void read_ahead(const Handle&, std::uint64_t) {
    // The cache manager reads ahead of sequential reads on its own.
}

void preallocate(const Handle& h, std::uint64_t size) {
    // Sets aside the space without changing the size, which writes extend.
    FILE_ALLOCATION_INFO info{};
    info.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
    ::SetFileInformationByHandle(h.get(), FileAllocationInfo, &info, sizeof info);
}

void truncate(const Handle& h, std::uint64_t size, std::error_code& ec) {
    if (!admit_call(Call::write, ec)) return;
    FILE_END_OF_FILE_INFO info{};
    info.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    if (!::SetFileInformationByHandle(h.get(), FileEndOfFileInfo, &info, sizeof info))
        ec = last_error();
}

std::int64_t seek_relative(const Handle& h, std::int64_t delta, std::error_code& ec) {
    if (!admit_call(Call::seek, ec)) return -1;
    LARGE_INTEGER d{}, now{};
    d.QuadPart = delta;
    if (!::SetFilePointerEx(h.get(), d, &now, FILE_CURRENT)) {
        ec = last_error();
        return -1;
    }
    return now.QuadPart;
}

// Windows keeps one permission: a file that none may write is read-only.
void set_mode(const Handle& h, unsigned mode, std::error_code& ec) {
    ec.clear();
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(h.get(), FileBasicInfo, &basic, sizeof basic)) {
        ec = last_error();
        return;
    }
    const DWORD readonly = static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    DWORD attributes =
        (mode & 0222) == 0 ? basic.FileAttributes | readonly : basic.FileAttributes & ~readonly;
    if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
    if (attributes == basic.FileAttributes) return;
    basic = FILE_BASIC_INFO{};  // the times as they are
    basic.FileAttributes = attributes;
    if (!::SetFileInformationByHandle(h.get(), FileBasicInfo, &basic, sizeof basic))
        ec = last_error();
}

// A pipe is looked at every few milliseconds (a pipe's handle cannot be
// waited on for data); anything else is read at once.
bool wait_readable(const Handle& h, int ms, std::error_code& ec) {
    ec.clear();
    if (::GetFileType(h.get()) != FILE_TYPE_PIPE) return true;
    const ULONGLONG until = ::GetTickCount64() + static_cast<ULONGLONG>(ms);
    for (;;) {
        DWORD available = 0;
        // A pipe closed at the other end: the read tells its end.
        if (!::PeekNamedPipe(h.get(), nullptr, 0, nullptr, &available, nullptr)) return true;
        if (available > 0) return true;
        if (::GetTickCount64() >= until) return false;
        ::Sleep(10);
    }
}

// Windows itself renames and removes by handle at any depth. Wine (known by
// the function it adds for its own programs, which gives a file's host path)
// keeps each open file's host path for renaming and removing it, and none
// for a file whose path would pass the host's limit (4,096 bytes with its
// end); a folder qualifies when a name of the longest kind (255 bytes) still
// fits beneath it. The host path wine gives may run through its drive's link,
// which makes it, if anything, longer than the one it keeps.
bool renames_at(const Handle& dir) {
    using UnixName = char*(__cdecl*)(const wchar_t*);
    static const auto unix_name = [] {
        const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
        return kernel == nullptr ? nullptr
                                 : reinterpret_cast<UnixName>(reinterpret_cast<void (*)()>(
                                       ::GetProcAddress(kernel, "wine_get_unix_file_name")));
    }();
    if (unix_name == nullptr) return true;
    std::wstring w(512, L'\0');
    for (;;) {
        const DWORD n =
            ::GetFinalPathNameByHandleW(dir.get(), w.data(), static_cast<DWORD>(w.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return false;
        if (n < w.size()) {
            w.resize(n);
            break;
        }
        w.resize(n);
    }
    char* host = unix_name(w.c_str());
    if (host == nullptr) return false;
    constexpr std::size_t host_limit = 4096, longest_name = 255;
    const bool room = std::strlen(host) + 1 + longest_name < host_limit;
    ::HeapFree(::GetProcessHeap(), 0, host);
    return room;
}

// Never asked: folders are not staged on Windows (see staged_folders).
bool renames_folders_whole(const Handle&) {
    return false;
}

namespace detail {
// NTFS and ReFS give each file one index whatever name opens it.
bool keeps_file_numbers(const Handle&) {
    return true;
}
}  // namespace detail

// A lock on the file's first byte (a range past the end of the file may be
// locked), held by the handle: another handle on the file, in this process
// or another, is refused it until this one is closed or the process ends.
bool try_lock(const Handle& h, std::error_code& ec) {
    if (!admit_call(Call::mode, ec)) return false;
    OVERLAPPED at{};
    if (::LockFileEx(h.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return true;
    const DWORD e = ::GetLastError();
    if (e != ERROR_LOCK_VIOLATION && e != ERROR_IO_PENDING) ec = last_error();
    return false;
}

// Windows sets no small limit on handles.
std::uint64_t open_file_limit() {
    return std::uint64_t{1} << 20;
}

}  // namespace varn::os

#endif  // _WIN32
