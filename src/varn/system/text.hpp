// Small text helpers shared inside the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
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

// The temporary files the engine makes are named `head`, the number of the
// process that made them, "-", ten random letters and digits, and ".tmp", so
// that a later run can tell one a killed process left behind.
inline constexpr std::size_t temp_suffix_length = 10;

inline std::string temp_name(std::string_view head, std::uint64_t pid) {
    std::string name(head);
    name += std::to_string(pid);
    name += '-';
    name += random_suffix(temp_suffix_length);
    name += ".tmp";
    return name;
}

// Whether `name` is a temporary named after `head` (see temp_name), and the
// number of the process that made it.
inline bool parse_temp_name(std::string_view name, std::string_view head, std::uint64_t& pid) {
    constexpr std::string_view tail = ".tmp";
    if (name.size() < head.size() + 2 + temp_suffix_length + tail.size() ||
        name.substr(0, head.size()) != head || name.substr(name.size() - tail.size()) != tail)
        return false;
    name = name.substr(head.size(), name.size() - head.size() - tail.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 != temp_suffix_length)
        return false;
    pid = 0;
    for (char c : name.substr(0, dash)) {
        if (c < '0' || c > '9' || pid > UINT64_MAX / 10 - 1) return false;
        pid = pid * 10 + static_cast<std::uint64_t>(c - '0');
    }
    for (char c : name.substr(dash + 1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
    return true;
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
