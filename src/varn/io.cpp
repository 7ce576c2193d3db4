/*
 * Turns os calls that may move fewer bytes than asked into whole transfers, with errors leaving as
 * exceptions through fail. copy_range is built from read_full and write_all. Nothing is kept
 * between calls: the position lives in the handle, except in pwrite_all, which tracks its own
 * offset.
 */
#include "io.hpp"

#include <algorithm>

namespace varn::io {

void fail(std::error_code ec, const std::string& what) {
    throw std::system_error(ec, what);
}

void write_all(const os::Handle& h, const void* buf, std::size_t n, const std::string& path) {
    const char* p = static_cast<const char*>(buf);
    std::error_code ec;
    while (n > 0) {
        std::ptrdiff_t w = os::write(h, p, n, ec);
        if (w < 0) fail(ec, "Cannot write " + path);
        // A write of 0 bytes would leave n unchanged and the loop without an end, so it is raised
        // as an I/O error.
        if (w == 0) fail(std::make_error_code(std::errc::io_error), "Cannot write " + path);
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

void pwrite_all(const os::Handle& h, const void* buf, std::size_t n, std::uint64_t offset,
                const std::string& path) {
    const char* p = static_cast<const char*>(buf);
    std::error_code ec;
    while (n > 0) {
        std::ptrdiff_t w = os::pwrite(h, p, n, offset, ec);
        if (w < 0) fail(ec, "Cannot write " + path);
        if (w == 0) fail(std::make_error_code(std::errc::io_error), "Cannot write " + path);
        p += w;
        n -= static_cast<std::size_t>(w);
        // The offset moves with p: if 4 of 10 bytes land at 100, the other 6 go to 104.
        offset += static_cast<std::uint64_t>(w);
    }
}

std::size_t read_full(const os::Handle& h, void* buf, std::size_t n, const std::string& path) {
    char* p = static_cast<char*>(buf);
    std::size_t got = 0;
    std::error_code ec;
    while (got < n) {
        std::ptrdiff_t r = os::read(h, p + got, n - got, ec);
        if (r < 0) fail(ec, "Cannot read " + path);
        // The end of input is no error here; the caller sees it as a count below n.
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

std::uint64_t copy_range(const os::Handle& in, const std::string& in_path, const os::Handle& out,
                         const std::string& out_path, std::uint64_t n, char* scratch,
                         std::size_t scratch_size) {
    std::uint64_t done = 0;
    while (done < n) {
        // The minimum is taken in 64 bits, before narrowing to size_t. With n = 10 and a scratch
        // of 4 the chunks are 4, 4 and 2; scratch_size must be above 0, or done would never
        // advance.
        const auto chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(n - done, scratch_size));
        const std::size_t got = read_full(in, scratch, chunk, in_path);
        write_all(out, scratch, got, out_path);
        done += got;
        if (got < chunk) break;  // the input ended
    }
    return done;
}

}  // namespace varn::io
