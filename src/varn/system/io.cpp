/*
 * Repeats system reads and writes, moving on by the count each call returns, until the request is
 * met; failures are thrown through fail(), except that try_write_all returns its error for
 * write_all to throw.
 */
#include "system/io.hpp"

#include <algorithm>
#include <vector>

#include "system/text.hpp"

namespace varn::io {

void fail(std::error_code ec, const std::string& what) {
    throw std::system_error(ec, what);
}

std::error_code try_write_all(const os::Handle& h, const void* buf, std::size_t n) {
    const char* p = static_cast<const char*>(buf);
    std::error_code ec;
    while (n > 0) {
        std::ptrdiff_t w = os::write(h, p, n, ec);
        if (w < 0) return ec;
        // A write of nothing leaves `n` unchanged, so going on could loop for ever.
        if (w == 0) return std::make_error_code(std::errc::io_error);
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return {};
}

void write_all(const os::Handle& h, const void* buf, std::size_t n, const std::string& path) {
    if (std::error_code ec = try_write_all(h, buf, n)) fail(ec, "Cannot write " + path);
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
        // The offset moves in step with `p`: if 4 of 10 bytes at offset 100 are written, the next
        // call writes 6 at 104.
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
        // The file's end is not an error: a caller that needs all `n` bytes must compare the
        // result with `n`.
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

}  // namespace varn::io
