// Loops over the system layer that carry on after short transfers (the layer
// itself retries interrupted calls), and turn failures into
// std::system_error naming the path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "system/os.hpp"

namespace varn::io {

[[noreturn]] void fail(std::error_code ec, const std::string& what);

// Writes all `n` bytes; returns the failure, if any (an error, or a write
// of nothing).
std::error_code try_write_all(const os::Handle& h, const void* buf, std::size_t n);
// Writes all `n` bytes.
void write_all(const os::Handle& h, const void* buf, std::size_t n, const std::string& path);
// Writes all `n` bytes at `offset` without moving the file offset.
void pwrite_all(const os::Handle& h, const void* buf, std::size_t n, std::uint64_t offset,
                const std::string& path);
// Reads until `n` bytes are in or the file ends; returns the bytes read.
std::size_t read_full(const os::Handle& h, void* buf, std::size_t n, const std::string& path);

}  // namespace varn::io
