// Entry names: UTF-8 checks and the order in which entries are stored.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "varn/path_rule.hpp"

namespace varn {

bool is_valid_utf8(std::string_view s);

// `s` with control characters, backslashes and bytes that are not UTF-8
// written as escapes (\n, \t, \\, \xNN), and the characters that reorder
// or hide text (bidirectional controls, zero-width characters, line and
// paragraph separators) as \u{202E}, so that it is safe to print and shows
// what it holds.
std::string escape_name(std::string_view s);

// A message for people, safe to print: as escape_name, except that
// backslashes stay as they are (a message may hold Windows paths, and the
// names in it may already be escaped).
std::string escape_text(std::string_view s);

// Why an archive entry name may not be unpacked under `rule`, or empty when
// it is safe. Under both rules a name is refused that is absolute, has a
// drive or a ".." component ("/" and "\\" both separating, whatever the
// rule, so that a name is refused alike everywhere), or holds a NUL.
// Under the Windows rule also one with a component that Windows would turn
// into something else: a device name (CON, nul.txt, COM1, ...), a component
// holding one of < > : " | ? * or a control character, or one ending in a
// dot or a space.
std::string_view unsafe_name_reason(std::string_view name, PathRule rule = native_path_rule);

// Why an entry name that creation built, a path's components joined by "/",
// would not unpack under `rule` to that same path, or empty when it would:
// whatever unsafe_name_reason refuses, an empty or "." component, and under
// the Windows rule a backslash inside a component, which unpacking there
// takes as a separator. Under the POSIX rule a backslash is an ordinary
// character of a name, kept as it is.
std::string_view unrepresentable_name_reason(std::string_view name, PathRule rule);

// The components of an entry name, without empty and "." components: split
// at "/" under the POSIX rule, at "/" and "\\" under the Windows rule.
std::vector<std::string_view> name_components(std::string_view name,
                                              PathRule rule = native_path_rule);

// The Unicode default lower-case mapping of UTF-8 text (the full mapping with
// the Final_Sigma rule, no locale), used by the Windows order. Bytes that are
// not UTF-8 are copied unchanged and count as an uncased character.
std::string fold_case(std::string_view utf8);

// UTF-8 text as Windows compares file names: each UTF-16 unit through the
// file system's upper-case table, which maps a lower-case letter to its
// simple upper-case form where that maps back to it, and nothing else (no
// expansions, no normalisation; "ß" and "ẞ", "İ" and "i̇", "K" and the
// Kelvin sign, "σ" and "ς" stay apart). Two names are one file there when
// these are equal. Bytes that are not UTF-8 are copied unchanged.
std::string windows_upcase(std::string_view utf8);

// The version of the Unicode Character Database behind fold_case.
std::string_view unicode_version();

// Sorts `items` by the entry name that `name_of` gives, under `rule`:
// component by component by code point, so sub/b.bin sorts before sub.txt;
// under the Windows rule after lower-casing, names equal then being ordered
// by their original text.
template <class T, class NameOf>
void sort_entries(std::vector<T>& items, NameOf name_of, PathRule rule) {
    // Each name's key is made once, not once per comparison: under the
    // Windows rule the folded name, and then the name itself with "/" turned
    // into a NUL (which no name holds), so that a plain byte comparison of
    // keys compares component by component.
    auto slash_low = [](std::string key) {
        std::replace(key.begin(), key.end(), '/', '\0');
        return key;
    };
    struct Key {
        std::string folded;  // empty under the POSIX rule
        std::string exact;
        std::size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& name = name_of(items[i]);
        keys.push_back({rule == PathRule::windows ? slash_low(fold_case(name)) : std::string(),
                        slash_low(name), i});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.folded != b.folded) return a.folded < b.folded;
        return a.exact < b.exact;
    });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const Key& k : keys) sorted.push_back(std::move(items[k.index]));
    items = std::move(sorted);
}

}  // namespace varn
