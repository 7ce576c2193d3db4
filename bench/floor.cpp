// The least an unpacker of a .varn archive does, for the benchmarks to
// measure varn against: the records grouped by folder, the folders made
// first, then THREADS threads taking a folder at a time and writing its
// files with openat, write and close, nothing checked. With "unnamed" each
// file is written unnamed (O_TMPFILE) in its folder and linked in once
// whole, as a safe extraction must: the safe floor. With "renamed" each file
// is written under a hidden name and renamed into place once whole, the
// other safe way. With "staged" each top folder is made under a hidden name,
// its files written there under their names, and it is renamed into place
// once all of them are whole: safe by the folder instead of by the file.
// Linux only.
//   floor ARCHIVE DEST [THREADS] [named|unnamed|renamed|staged]
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

struct Record {
    std::string_view leaf;
    const char* data;
    std::uint64_t size;
};

std::uint64_t le(const unsigned char* p, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

[[noreturn]] void die(const char* what, const std::string& path) {
    std::perror((std::string(what) + " " + path).c_str());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: floor ARCHIVE DEST [THREADS] [named|unnamed]\n", stderr);
        return 2;
    }
    const std::string dest = argv[2];
    const int threads = argc > 3 ? std::atoi(argv[3]) : 3;
    const bool unnamed = argc > 4 && std::strcmp(argv[4], "unnamed") == 0;
    const bool renamed = argc > 4 && std::strcmp(argv[4], "renamed") == 0;
    const bool staged = argc > 4 && std::strcmp(argv[4], "staged") == 0;
    const int in = open(argv[1], O_RDONLY);
    struct stat st;
    if (in < 0 || fstat(in, &st) != 0) die("open", argv[1]);
    const auto* base = static_cast<const unsigned char*>(
        mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, in, 0));
    if (base == MAP_FAILED) die("mmap", argv[1]);
    // The records by folder, in archive order within each.
    std::map<std::string_view, std::vector<Record>> folders;
    const std::uint64_t count = le(base + 4, 4);
    std::uint64_t at = 8;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t len = le(base + at, 4);
        const std::string_view name(reinterpret_cast<const char*>(base + at + 4), len);
        const std::uint64_t size = le(base + at + 4 + len, 8);
        const char* data = reinterpret_cast<const char*>(base + at + 12 + len);
        const std::size_t slash = name.rfind('/');
        const std::string_view dir = slash == std::string_view::npos ? "" : name.substr(0, slash);
        folders[dir].push_back({name.substr(slash + 1), data, size});
        at += 12 + len + size;
    }
    // The folders, each after its parents (the map's order puts "a" before "a/b").
    mkdir(dest.c_str(), 0777);
    struct Work {
        std::string path;
        const std::vector<Record>* records;
        std::size_t top;  // staged: the top folder it lies in
    };
    std::vector<Work> work;
    // Staged: each top folder's hidden and final paths, and its folders left.
    std::vector<std::pair<std::string, std::string>> tops;
    std::map<std::string_view, std::size_t> top_of;
    for (const auto& [dir, records] : folders) {
        std::string path = dir.empty() ? dest : dest + "/" + std::string(dir);
        std::size_t top = 0;
        if (staged && !dir.empty()) {
            const std::string_view first = dir.substr(0, dir.find('/'));
            const auto [it, fresh] = top_of.emplace(first, tops.size());
            if (fresh)
                tops.emplace_back(dest + "/.floor-stage-" + std::to_string(tops.size()),
                                  dest + "/" + std::string(first));
            top = it->second;
            path = tops[top].first + path.substr(dest.size() + 1 + first.size());
        }
        for (std::size_t s = dest.size() + 1; s <= path.size(); ++s)
            if (s == path.size() || path[s] == '/') mkdir(path.substr(0, s).c_str(), 0777);
        work.push_back({path, &records, top});
    }
    std::vector<std::atomic<std::size_t>> left(tops.size());
    for (const Work& w : work)
        if (staged && w.path != dest) ++left[w.top];
    std::atomic<std::size_t> next{0};
    auto unpack = [&] {
        char proc[64];
        char hidden[64];
        for (std::size_t f; (f = next.fetch_add(1)) < work.size();) {
            const int dir = open(work[f].path.c_str(), O_RDONLY | O_DIRECTORY);
            if (dir < 0) die("open", work[f].path);
            // Renamed: the hidden name of the folder's file being written.
            if (renamed) std::snprintf(hidden, sizeof hidden, ".floor-%zu.tmp", f);
            for (const Record& r : *work[f].records) {
                const std::string leaf(r.leaf);
                const int out = unnamed   ? openat(dir, ".", O_TMPFILE | O_WRONLY, 0644)
                                : renamed ? openat(dir, hidden, O_WRONLY | O_CREAT | O_EXCL, 0644)
                                : staged
                                    ? openat(dir, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644)
                                    : openat(dir, leaf.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (out < 0) die("open", leaf);
                for (std::uint64_t done = 0; done < r.size;) {
                    const ssize_t n = write(out, r.data + done, r.size - done);
                    if (n <= 0) die("write", leaf);
                    done += static_cast<std::uint64_t>(n);
                }
                if (unnamed) {
                    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", out);
                    if (linkat(AT_FDCWD, proc, dir, leaf.c_str(), AT_SYMLINK_FOLLOW) != 0)
                        die("link", leaf);
                } else if (renamed && renameat(dir, hidden, dir, leaf.c_str()) != 0) {
                    die("rename", leaf);
                }
                close(out);
            }
            close(dir);
            if (staged && work[f].path != dest && --left[work[f].top] == 0) {
                const auto& [hidden_path, final_path] = tops[work[f].top];
                if (rename(hidden_path.c_str(), final_path.c_str()) != 0) die("rename", final_path);
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(unpack);
    unpack();
    for (auto& t : pool) t.join();
    return 0;
}
