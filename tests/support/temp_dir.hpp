// Small helpers for tests that work on real temporary folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace varn::test {

namespace fs = std::filesystem;

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const fs::path& path() const { return path_; }
    [[nodiscard]] std::string str(const std::string& rel = "") const {
        return rel.empty() ? path_.string() : (path_ / rel).string();
    }

private:
    fs::path path_;
};

// A path as UTF-8 text, the form the engine takes on every platform.
inline std::string utf8(const fs::path& p) {
    const std::u8string u = p.u8string();
    return {u.begin(), u.end()};
}

// A path from UTF-8 text. (On Windows a path made from a std::string is read
// in the ANSI code page.)
inline fs::path u8(const std::string& s) {
    return fs::path(std::u8string(s.begin(), s.end()));
}

// `p` in a form the standard library can follow past 260 characters on
// Windows (\\?\ and absolute); `p` itself elsewhere.
fs::path long_path(const fs::path& p);

// The name of `p` beneath `root` as UTF-8 with "/" separating.
std::string relative_name(const fs::path& p, const fs::path& root);

// Whether this system lets a test make symbolic links; wine cannot.
bool can_make_symlinks();

#ifdef _WIN32
// Makes `at` a junction to the folder `target`; false where the system
// cannot (wine refuses to set the reparse point).
bool make_junction(const fs::path& at, const fs::path& target);
#endif

// Removes `path` with everything beneath it, never following a link or a
// junction. Use it instead of std::filesystem::remove_all: on Windows,
// libstdc++'s remove_all retries forever an entry that vanishes between the
// listing and its removal (as a file does whose deletion was pending while
// another process still held it). Here a vanished entry counts as removed,
// and a folder whose entries are still pending deletion is waited for a
// little. Throws when something remains.
void remove_tree(const fs::path& path);

// Writes `bytes` to `path`, creating its folders.
void write_file(const fs::path& path, const std::string& bytes);
std::string read_file(const fs::path& path);

// Every regular file beneath `root` as (relative name, bytes), sorted.
std::vector<std::pair<std::string, std::string>> tree(const fs::path& root);

// The bytes of an archive holding `records` (name, data), with the given
// count (by default the number of records).
std::string archive_bytes(const std::vector<std::pair<std::string, std::string>>& records,
                          std::int64_t count = -1);

// Every file name in `dir` (not beneath it), sorted: to check that nothing
// but what is expected is left.
std::vector<std::string> names_in(const fs::path& dir);

// Removes the system layer's fault injector however a test ends.
struct InjectorGuard {
    InjectorGuard() = default;
    InjectorGuard(const InjectorGuard&) = delete;
    InjectorGuard& operator=(const InjectorGuard&) = delete;
    ~InjectorGuard();
};

// Recorded progress calls.
using Report = std::tuple<std::uint64_t, std::uint64_t, std::string>;

}  // namespace varn::test
