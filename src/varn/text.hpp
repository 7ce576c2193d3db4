// Small text helpers shared inside the engine.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <system_error>

namespace varn {

// Appends the code point `c` to `out` in UTF-8.
inline void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// `n` random letters and digits, for temporary file names.
inline std::string random_suffix(std::size_t n) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += digits[rng() % 36];
    return s;
}

// Tries `attempt(name)` with fresh names from `make_name()` while it fails
// with "file exists", a few times at most; returns the last name tried, and
// `ec` holds the last attempt's answer.
template <class MakeName, class Attempt>
std::string try_fresh_names(MakeName make_name, Attempt attempt, std::error_code& ec) {
    constexpr int tries = 16;
    std::string name;
    for (int i = 0; i < tries; ++i) {
        name = make_name();
        ec = attempt(name);
        if (ec != std::errc::file_exists) break;
    }
    return name;
}

}  // namespace varn
