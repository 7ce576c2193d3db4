// Little-endian integer fields of the archive format.
#pragma once

#include <cstdint>

namespace varn::wire {

inline void put_u32(unsigned char* p, std::uint32_t v) {
    // Shifting the value instead of copying its memory gives the same bytes on any host: 0x0102 is
    // stored as 02 01 00 00.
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
    // Starts at the last byte so that p[0] ends up lowest; `p` needs eight readable bytes but no
    // alignment.
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace varn::wire
