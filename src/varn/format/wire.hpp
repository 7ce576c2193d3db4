// The layout of an archive, shared by its reader and its writer: a header
// (the magic, then the file count), then one record per file: the name's
// length, the name, the data's length, the data. Integers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "varn/varn.hpp"

namespace varn::wire {

inline void put_u32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline void put_u64(unsigned char* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline std::uint32_t get_u32(const unsigned char* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

inline std::uint64_t get_u64(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Field widths, in bytes.
inline constexpr std::size_t count_bytes = 4;
inline constexpr std::size_t header_size = MAGIC.size() + count_bytes;
inline constexpr std::size_t name_length_bytes = 4;
inline constexpr std::size_t data_length_bytes = 8;

// The bytes of a record of a `name_size`-byte name before its data.
inline std::uint64_t record_head_size(std::size_t name_size) {
    return name_length_bytes + name_size + data_length_bytes;
}

// The bytes a record of `name` with `size` data bytes takes.
inline std::uint64_t record_size(std::string_view name, std::uint64_t size) {
    return record_head_size(name.size()) + size;
}

// The archive's header for `count` files.
inline std::string header(std::uint32_t count) {
    std::string head(MAGIC);
    head.resize(header_size);
    put_u32(reinterpret_cast<unsigned char*>(head.data() + MAGIC.size()), count);
    return head;
}

// A record's head: everything before its data. The data length is its last
// field (data_length_bytes before the data), where a writer may patch it.
// put_record_head lays it down at `p`, which has room for
// record_head_size(name.size()) bytes.
inline void put_record_head(unsigned char* p, std::string_view name, std::uint64_t size) {
    put_u32(p, static_cast<std::uint32_t>(name.size()));
    std::memcpy(p + name_length_bytes, name.data(), name.size());
    put_u64(p + name_length_bytes + name.size(), size);
}

inline std::string record_head(std::string_view name, std::uint64_t size) {
    std::string head(record_head_size(name.size()), '\0');
    put_record_head(reinterpret_cast<unsigned char*>(head.data()), name, size);
    return head;
}

}  // namespace varn::wire
