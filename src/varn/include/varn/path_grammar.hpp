// How a path is taken apart, as pure functions of the path rule, so that
// both rules are tested on every platform. Under the POSIX rule only "/"
// separates and "/" is the only root. Under the Windows rule "/" and "\" both
// separate, and a path may start with a drive: "C:", a network share
// "\\server\share", or a prefixed path "\\?\C:", "\\?\UNC\server\share",
// "\\.\device". Paths are UTF-8; every character the grammar looks at is
// ASCII, so it never cuts a character in two.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "varn/path_rule.hpp"

namespace varn::path {

constexpr bool is_separator(char c, PathRule rule) {
    return c == '/' || (rule == PathRule::windows && c == '\\');
}

// The separator the platform writes between components.
constexpr char preferred_separator(PathRule rule) {
    return rule == PathRule::windows ? '\\' : '/';
}

// Length of the drive at the start of `p`, without the separator after it:
// 2 for "C:\x", 14 for "\\server\share\x", 6 for "\\?\C:\x"; 0 when there is
// none, and always under the POSIX rule. "\\server\" names no share, so no
// drive.
std::size_t drive_length(std::string_view p, PathRule rule);

// Length of the root: the drive and the one separator after it ("C:\",
// "\\server\share\", "\", "/"), or the drive alone ("C:", a bare share).
std::size_t root_length(std::string_view p, PathRule rule);

// The parent folder: "." for a bare name, the root for a name at the root.
// Separators at the end are ignored.
std::string parent_path(std::string_view p, PathRule rule);

// The last component, "" for a root. Separators at the end are ignored.
std::string file_name(std::string_view p, PathRule rule);

// `dir` and `name` joined with one separator ("C:" + "x" gives "C:x", a path
// relative to that drive's current folder).
std::string join(std::string_view dir, std::string_view name, PathRule rule);

}  // namespace varn::path
