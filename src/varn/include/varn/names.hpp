// Entry names: UTF-8 checks and the order in which entries are stored.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varn {

// The path rule the order follows: POSIX compares components unchanged,
// Windows compares them after Unicode default lower-case mapping.
enum class PathRule { posix, windows };

#ifdef _WIN32
inline constexpr PathRule native_path_rule = PathRule::windows;
#else
inline constexpr PathRule native_path_rule = PathRule::posix;
#endif

bool is_valid_utf8(std::string_view s);

// `s` with control characters, backslashes and bytes that are not UTF-8
// written as escapes (\n, \t, \\, \xNN), so that it is safe to print.
std::string escape_name(std::string_view s);

// Why an archive entry name may not be unpacked (it is absolute, has a drive
// or a ".." component, "/" and "\\" both separating, or holds a NUL), or
// empty when it is safe.
std::string_view unsafe_name_reason(std::string_view name);

// The components of an entry name, split at "/" and "\\", without empty and
// "." components.
std::vector<std::string_view> name_components(std::string_view name);

// The Unicode default lower-case mapping of UTF-8 text (full mapping, no
// locale), used by the Windows order.
std::string fold_case(std::string_view utf8);

// Compares two "/"-separated names component by component, by code point:
// negative, zero or positive. sub/b.bin sorts before sub.txt.
int compare_components(std::string_view a, std::string_view b);

// Strict weak order of entry names under `rule`. Under the Windows rule names
// equal after lower-casing are ordered by their original text.
bool entry_less(std::string_view a, std::string_view b, PathRule rule);

// Sorts `items` by the entry name that `name_of` gives, under `rule`.
template <class T, class NameOf>
void sort_entries(std::vector<T>& items, NameOf name_of, PathRule rule) {
    if (rule == PathRule::posix) {
        std::sort(items.begin(), items.end(), [&](const T& a, const T& b) {
            return compare_components(name_of(a), name_of(b)) < 0;
        });
        return;
    }
    // Fold each name once, not once per comparison.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) keys.emplace_back(fold_case(name_of(items[i])), i);
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        int c = compare_components(a.first, b.first);
        if (c != 0) return c < 0;
        return compare_components(name_of(items[a.second]), name_of(items[b.second])) < 0;
    });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (auto& k : keys) sorted.push_back(std::move(items[k.second]));
    items = std::move(sorted);
}

}  // namespace varn
