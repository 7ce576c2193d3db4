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
// process that made them, "-", the ten letters and digits of the lock that
// holds them while their run lives (see lock_name), "-", ten random letters
// and digits, and ".tmp". The process number only helps a person: whether a
// temporary is a dead run's is told by its lock alone. Runs before locks
// named them without a lock: `head`, the process number, "-", ten random
// letters and digits, ".tmp".
inline constexpr std::size_t temp_suffix_length = 10;

inline std::string temp_name(std::string_view head, std::uint64_t pid, std::string_view lock) {
    std::string name(head);
    name += std::to_string(pid);
    name += '-';
    name += lock;
    name += '-';
    name += random_suffix(temp_suffix_length);
    name += ".tmp";
    return name;
}

// The lock file of the lock `lock`, held by process `pid`, in the folder
// that holds its temporaries.
inline std::string lock_name(std::uint64_t pid, std::string_view lock) {
    std::string name = ".varn-";
    name += std::to_string(pid);
    name += '-';
    name += lock;
    name += ".lock";
    return name;
}

namespace text_detail {

inline bool is_suffix_char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
}

inline bool is_suffix(std::string_view s) {
    if (s.size() != temp_suffix_length) return false;
    for (char c : s)
        if (!is_suffix_char(c)) return false;
    return true;
}

// `digits` as a process number.
inline bool parse_pid(std::string_view digits, std::uint64_t& pid) {
    if (digits.empty()) return false;
    pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9' || pid > UINT64_MAX / 10 - 1) return false;
        pid = pid * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

}  // namespace text_detail

// Whether `name` is a temporary named after `head` (see temp_name), with the
// number of the process that made it and its lock (empty for a temporary of
// a run before locks).
inline bool parse_temp_name(std::string_view name, std::string_view head, std::uint64_t& pid,
                            std::string& lock) {
    constexpr std::string_view tail = ".tmp";
    if (name.size() < head.size() + 2 + temp_suffix_length + tail.size() ||
        name.substr(0, head.size()) != head || name.substr(name.size() - tail.size()) != tail)
        return false;
    name = name.substr(head.size(), name.size() - head.size() - tail.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || !text_detail::parse_pid(name.substr(0, dash), pid))
        return false;
    name = name.substr(dash + 1);
    if (text_detail::is_suffix(name)) {
        lock.clear();
        return true;
    }
    if (name.size() != 2 * temp_suffix_length + 1 || name[temp_suffix_length] != '-' ||
        !text_detail::is_suffix(name.substr(0, temp_suffix_length)) ||
        !text_detail::is_suffix(name.substr(temp_suffix_length + 1)))
        return false;
    lock.assign(name.substr(0, temp_suffix_length));
    return true;
}

// Whether `name` is a lock file (see lock_name).
inline bool is_lock_name(std::string_view name) {
    constexpr std::string_view head = ".varn-", tail = ".lock";
    if (name.size() < head.size() + tail.size() || name.substr(0, head.size()) != head ||
        name.substr(name.size() - tail.size()) != tail)
        return false;
    name = name.substr(head.size(), name.size() - head.size() - tail.size());
    const std::size_t dash = name.find('-');
    std::uint64_t pid = 0;
    return dash != std::string_view::npos && text_detail::parse_pid(name.substr(0, dash), pid) &&
           text_detail::is_suffix(name.substr(dash + 1));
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
