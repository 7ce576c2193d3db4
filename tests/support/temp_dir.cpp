#include "support/temp_dir.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <winioctl.h>
#endif

#include "format/wire.hpp"
#include "system/os.hpp"

namespace varn::test {

TempDir::TempDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = fs::temp_directory_path() / ("varn-test-" + std::to_string(rd()));
        if (fs::create_directory(p)) {
            path_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
#ifdef _WIN32
    // The \\?\ form reaches past 260 characters.
    try {
        remove_tree(long_path(path_));
    } catch (const std::exception&) {
        // Left behind in the temporary folder; a destructor does not throw.
    }
#else
    fs::remove_all(path_, ec);
    // Trees deeper than the system's path limit need a remover that works
    // relative to each folder.
    if (ec || fs::exists(path_, ec)) std::system(("rm -rf '" + path_.string() + "'").c_str());
#endif
}

#ifdef _WIN32
namespace {

// Whether `p` is a folder to descend into: a folder that is no link or
// junction (a reparse point is removed as itself).
bool is_plain_folder(const fs::path& p) {
    const DWORD a = ::GetFileAttributesW(p.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) &&
           !(a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Removes what `dir` holds; entries that vanish meanwhile are passed over.
void remove_beneath(const fs::path& dir) {
    std::vector<fs::path> entries;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    for (const fs::path& p : entries) {
        if (is_plain_folder(p)) remove_beneath(p);
        fs::remove(p, ec);
    }
}

}  // namespace
#endif

#ifdef _WIN32
// Makes `at` a junction to the folder `target`; false where the system
// cannot (wine refuses to set the reparse point).
bool make_junction(const fs::path& at, const fs::path& target) {
    fs::create_directory(at);
    HANDLE h = ::CreateFileW(long_path(at).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const std::wstring sub = L"\\??\\" + fs::absolute(target).wstring();
    // REPARSE_DATA_BUFFER for a mount point: tag, length, reserved, then the
    // offsets and lengths of the substitute and print names, then both.
    std::vector<unsigned char> buf(16 + (sub.size() + 2) * sizeof(wchar_t));
    auto put16 = [&](std::size_t at_byte, std::size_t v) {
        buf[at_byte] = static_cast<unsigned char>(v);
        buf[at_byte + 1] = static_cast<unsigned char>(v >> 8);
    };
    const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(buf.data(), &tag, 4);
    put16(4, buf.size() - 8);
    put16(8, 0);                                    // substitute name offset
    put16(10, sub.size() * sizeof(wchar_t));        // and length
    put16(12, (sub.size() + 1) * sizeof(wchar_t));  // print name offset
    put16(14, 0);                                   // and length
    std::memcpy(buf.data() + 16, sub.c_str(), sub.size() * sizeof(wchar_t));
    DWORD got = 0;
    const BOOL ok = ::DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buf.data(),
                                      static_cast<DWORD>(buf.size()), nullptr, 0, &got, nullptr);
    ::CloseHandle(h);
    if (!ok) fs::remove(at);
    return ok != 0;
}
#endif

void remove_tree(const fs::path& path) {
#ifdef _WIN32
    // A file still held by another process (the console host of a child that
    // has just ended, say) is only marked for deletion, and its folder cannot
    // go until it is closed: such folders get a few more tries.
    std::error_code ec;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (is_plain_folder(path)) remove_beneath(path);
        fs::remove(path, ec);
        if (!fs::exists(fs::symlink_status(path, ec))) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    throw std::runtime_error("cannot remove " + path.string());
#else
    fs::remove_all(path);
#endif
}

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

InjectorGuard::~InjectorGuard() {
    os::set_fault_injector({});
}

void write_file(const fs::path& path, const std::string& bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + path.string());
}

std::string read_file(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

fs::path long_path(const fs::path& p) {
#ifdef _WIN32
    const std::wstring abs = fs::absolute(p).make_preferred().wstring();
    if (abs.rfind(L"\\\\", 0) == 0) return abs;  // prefixed already, or a share
    return fs::path(L"\\\\?\\" + abs);
#else
    return p;
#endif
}

std::string relative_name(const fs::path& p, const fs::path& root) {
#ifdef _WIN32
    // lexically_relative loses its way in \\?\ paths: cut the root off.
    std::wstring rel = p.wstring().substr(root.wstring().size());
    while (!rel.empty() && (rel[0] == L'\\' || rel[0] == L'/')) rel.erase(0, 1);
    const std::u8string name = fs::path(rel).generic_u8string();
#else
    const std::u8string name = p.lexically_relative(root).generic_u8string();
#endif
    return {name.begin(), name.end()};
}

std::vector<std::pair<std::string, std::string>> tree(const fs::path& top) {
    std::vector<std::pair<std::string, std::string>> out;
    const fs::path root = long_path(top);
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file() && !e.is_symlink()) {
            out.emplace_back(relative_name(e.path(), root), read_file(e.path()));
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool can_make_symlinks() {
    static const bool can = [] {
        TempDir tmp;
        std::error_code ec;
        fs::create_symlink(tmp.path() / "target", tmp.path() / "link", ec);
        return !ec;
    }();
    return can;
}

std::string archive_bytes(const std::vector<std::pair<std::string, std::string>>& records,
                          std::int64_t count) {
    std::string out = "VARN";
    unsigned char f[8];
    wire::put_u32(f, static_cast<std::uint32_t>(count < 0 ? records.size() : count));
    out.append(reinterpret_cast<char*>(f), 4);
    for (const auto& [name, data] : records) {
        wire::put_u32(f, static_cast<std::uint32_t>(name.size()));
        out.append(reinterpret_cast<char*>(f), 4);
        out += name;
        wire::put_u64(f, data.size());
        out.append(reinterpret_cast<char*>(f), 8);
        out += data;
    }
    return out;
}

}  // namespace varn::test
