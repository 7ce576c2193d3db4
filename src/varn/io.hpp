// Loops over the system layer that carry on after short transfers (the layer
// itself retries interrupted calls), and turn failures into
// std::system_error naming the path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "os.hpp"

namespace varn::io {

[[noreturn]] void fail(std::error_code ec, const std::string& what);

// Writes all `n` bytes.
void write_all(const os::Handle& h, const void* buf, std::size_t n, const std::string& path);
// Writes all `n` bytes at `offset` without moving the file offset.
void pwrite_all(const os::Handle& h, const void* buf, std::size_t n, std::uint64_t offset,
                const std::string& path);
// Reads until `n` bytes are in or the file ends; returns the bytes read.
std::size_t read_full(const os::Handle& h, void* buf, std::size_t n, const std::string& path);
// Copies up to `n` bytes from the current offset of `in` to that of `out`
// through `scratch`, a chunk at a time, so memory does not grow with `n`.
// (Copying inside the kernel with copy_file_range measured slower here, and
// unaligned archive offsets rule out shared blocks.) Stops early only at the
// end of `in`; returns the bytes copied.
std::uint64_t copy_range(const os::Handle& in, const std::string& in_path, const os::Handle& out,
                         const std::string& out_path, std::uint64_t n, char* scratch,
                         std::size_t scratch_size);

}  // namespace varn::io
