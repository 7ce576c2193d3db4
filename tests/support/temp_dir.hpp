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

// Writes `bytes` to `path`, creating its folders.
void write_file(const fs::path& path, const std::string& bytes);
std::string read_file(const fs::path& path);

// Every regular file beneath `root` as (relative name, bytes), sorted.
std::vector<std::pair<std::string, std::string>> tree(const fs::path& root);

// The bytes of an archive holding `records` (name, data), with the given
// count (by default the number of records).
std::string archive_bytes(const std::vector<std::pair<std::string, std::string>>& records,
                          std::int64_t count = -1);

// Recorded progress calls.
using Report = std::tuple<std::uint64_t, std::uint64_t, std::string>;

}  // namespace varn::test
