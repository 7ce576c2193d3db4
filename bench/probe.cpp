// Measures two ideas for varn's inner loops outside the engine, on the trees
// of make_data.py, warm cache, best of several rounds:
//
//   probe copy FILE OUT       copying a large range at an unaligned offset
//                             (as a record lies in an archive) into a
//                             preallocated file: read/write through a 1 MiB
//                             buffer against copy_file_range.
//   probe uring FOLDER        opening, checking and reading every small file
//                             of a tree: one call at a time against batches
//                             of 32 through io_uring.
//
// Built and run by bench/run probe.
#include <fcntl.h>
#include <liburing.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

[[noreturn]] void die(const char* what) {
    std::perror(what);
    std::exit(1);
}

// Best wall time of `rounds` runs of `f`, in milliseconds; `before` runs
// untimed ahead of each.
double best_of(int rounds, const std::function<void()>& before, const std::function<void()>& f) {
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        before();
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

constexpr off_t record_offset = 57;  // where a one-record archive's data starts, give or take

int copy_probe(const char* in_path, const char* out_path) {
    const int in = ::open(in_path, O_RDONLY | O_CLOEXEC);
    if (in < 0) die(in_path);
    struct stat st {};
    if (::fstat(in, &st) != 0) die("fstat");
    const off_t length = st.st_size - record_offset;
    int out = -1;
    auto fresh = [&] {
        if (out >= 0) ::close(out);
        ::unlink(out_path);
        ::sync();
        out = ::open(out_path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (out < 0) die(out_path);
        if (::fallocate(out, 0, 0, length) != 0) die("fallocate");
    };
    std::vector<char> buf(1 << 20);
    const double buffered = best_of(3, fresh, [&] {
        off_t at = record_offset;
        while (at < st.st_size) {
            const auto want = static_cast<size_t>(std::min<off_t>(buf.size(), st.st_size - at));
            const ssize_t n = ::pread(in, buf.data(), want, at);
            if (n <= 0) die("pread");
            if (::write(out, buf.data(), static_cast<size_t>(n)) != n) die("write");
            at += n;
        }
    });
    const double kernel = best_of(3, fresh, [&] {
        loff_t at = record_offset;
        while (at < st.st_size) {
            const ssize_t n =
                ::copy_file_range(in, &at, out, nullptr, static_cast<size_t>(st.st_size - at), 0);
            if (n <= 0) die("copy_file_range");
        }
    });
    ::close(out);
    ::unlink(out_path);
    std::printf("copy %.0f MiB: read/write %.0f ms, copy_file_range %.0f ms (%.2fx)\n",
                static_cast<double>(length) / (1 << 20), buffered, kernel, kernel / buffered);
    return 0;
}

struct File {
    std::string path;
    std::size_t size;
};

// Opens, checks and reads each file one call at a time, as the engine does.
void read_plain(const std::vector<File>& files, std::vector<char>& buf) {
    for (const File& f : files) {
        const int fd = ::open(f.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) die("open");
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) die("fstat");
        if (::read(fd, buf.data(), static_cast<size_t>(st.st_size)) != st.st_size) die("read");
        ::close(fd);
    }
}

// The same in batches: the opens of a batch in one submission, then the
// checks, then the reads each linked to its close.
void read_uring(io_uring& ring, const std::vector<File>& files, std::vector<char>& buf) {
    constexpr std::size_t batch = 32;
    std::vector<int> fds(batch);
    std::vector<struct statx> stx(batch);
    auto submit_and_reap = [&](unsigned n, const std::function<void(io_uring_cqe*)>& on) {
        if (io_uring_submit_and_wait(&ring, n) < 0) die("io_uring_submit_and_wait");
        for (unsigned i = 0; i < n; ++i) {
            io_uring_cqe* cqe = nullptr;
            if (io_uring_wait_cqe(&ring, &cqe) != 0) die("io_uring_wait_cqe");
            on(cqe);
            io_uring_cqe_seen(&ring, cqe);
        }
    };
    for (std::size_t first = 0; first < files.size(); first += batch) {
        const std::size_t n = std::min(batch, files.size() - first);
        for (std::size_t i = 0; i < n; ++i) {
            io_uring_sqe* sqe = io_uring_get_sqe(&ring);
            io_uring_prep_openat(sqe, AT_FDCWD, files[first + i].path.c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
            io_uring_sqe_set_data64(sqe, i);
        }
        submit_and_reap(static_cast<unsigned>(n), [&](io_uring_cqe* c) {
            if (c->res < 0) die("openat");
            fds[io_uring_cqe_get_data64(c)] = c->res;
        });
        for (std::size_t i = 0; i < n; ++i) {
            io_uring_sqe* sqe = io_uring_get_sqe(&ring);
            io_uring_prep_statx(sqe, fds[i], "", AT_EMPTY_PATH, STATX_TYPE | STATX_SIZE, &stx[i]);
            io_uring_sqe_set_data64(sqe, i);
        }
        submit_and_reap(static_cast<unsigned>(n), [&](io_uring_cqe* c) {
            if (c->res < 0) die("statx");
        });
        unsigned ops = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (!S_ISREG(stx[i].stx_mode)) die("not a regular file");
            io_uring_sqe* sqe = io_uring_get_sqe(&ring);
            io_uring_prep_read(sqe, fds[i], buf.data() + (i << 13),
                               static_cast<unsigned>(stx[i].stx_size), 0);
            sqe->flags |= IOSQE_IO_LINK;
            sqe = io_uring_get_sqe(&ring);
            io_uring_prep_close(sqe, fds[i]);
            ops += 2;
        }
        submit_and_reap(ops, [&](io_uring_cqe* c) {
            if (c->res < 0) die("read or close");
        });
    }
}

int uring_probe(const char* folder) {
    std::vector<File> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files.push_back({e.path().string(), e.file_size()});
    std::sort(files.begin(), files.end(),
              [](const File& a, const File& b) { return a.path < b.path; });
    std::size_t largest = 0;
    for (const File& f : files) largest = std::max(largest, f.size);
    if (largest > (8u << 10)) {
        std::fprintf(stderr, "files of at most 8 KiB only\n");
        return 1;
    }
    std::vector<char> buf(32 << 13);
    io_uring ring{};
    if (const int e = io_uring_queue_init(128, &ring, 0); e < 0) {
        errno = -e;
        die("io_uring_queue_init");
    }
    const auto nothing = [] {};
    read_plain(files, buf);  // warm the cache
    const double plain = best_of(5, nothing, [&] { read_plain(files, buf); });
    const double uring = best_of(5, nothing, [&] { read_uring(ring, files, buf); });
    io_uring_queue_exit(&ring);
    std::printf("read %zu files: one call at a time %.0f ms, io_uring batches %.0f ms (%.2fx)\n",
                files.size(), plain, uring, uring / plain);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "copy" && argc == 4) return copy_probe(argv[2], argv[3]);
    if (what == "uring" && argc == 3) return uring_probe(argv[2]);
    std::fprintf(stderr, "usage: probe copy FILE OUT | probe uring FOLDER\n");
    return 2;
}
