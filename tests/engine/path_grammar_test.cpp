// The path grammar under both rules, on every platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "varn/path_grammar.hpp"

namespace varn::test {
namespace {

constexpr PathRule P = PathRule::posix;
constexpr PathRule W = PathRule::windows;

// Lengths count characters after C++ unescaping, so each doubled backslash in a row is one. The
// `\\?\UNC\server\share\x` row has a drive of 20: 8 for `\\?\UNC\`, 6 for the server, 1 separator
// and 5 for the share. The separator after it makes the root 21.
TEST(PathGrammar, DriveAndRoot) {
    struct Case {
        std::string path;
        PathRule rule;
        // Both are measured from the start of the path, so the root includes the drive. They are
        // equal when no separator follows the drive, as in `C:x`, which is relative to the drive's
        // current directory.
        std::size_t drive, root;
    };
    const std::vector<Case> cases = {
        {"", P, 0, 0},
        {"a/b", P, 0, 0},
        {"/a/b", P, 0, 1},
        {"//a", P, 0, 1},
        {"C:\\x", P, 0, 0},
        {"\\\\server\\share\\x", P, 0, 0},
        {"", W, 0, 0},
        {"a\\b", W, 0, 0},
        {"\\a", W, 0, 1},
        {"/a", W, 0, 1},
        {"C:", W, 2, 2},
        {"C:x", W, 2, 2},
        {"C:\\x", W, 2, 3},
        {"c:/x", W, 2, 3},
        {"\\\\server\\share", W, 14, 14},
        {"\\\\server\\share\\x", W, 14, 15},
        {"//server/share/x", W, 14, 15},
        {"\\\\server", W, 8, 8},
        {"\\\\server\\", W, 0, 1},  // no share's name: no drive
        {"\\\\\\x", W, 0, 1},       // three separators: no server
        {"\\\\", W, 2, 2},
        {"\\\\?\\C:\\x", W, 6, 7},
        {"\\\\?\\C:", W, 6, 6},
        {"\\\\?\\UNC\\server\\share\\x", W, 20, 21},
        {"\\\\?\\unc\\server\\share", W, 20, 20},
        {"\\\\?\\Volume{1234}\\x", W, 16, 17},
        {"\\\\.\\NUL", W, 7, 7},
        {"\\\\.\\pipe\\name", W, 8, 9},
    };
    for (const Case& c : cases) {
        // All rows share the same assertions, so the trace names the failing one. It needs the
        // rule too, since `C:\x` appears under both.
        SCOPED_TRACE(c.path + (c.rule == W ? " (windows)" : " (posix)"));
        EXPECT_EQ(path::drive_length(c.path, c.rule), c.drive);
        EXPECT_EQ(path::root_length(c.path, c.rule), c.root);
    }
}

// Trailing separators don't make an empty name, and those between parent and name go unless they
// belong to the root: `C:\a\b\` gives `C:\a` and `b`, but `C:\a` keeps `C:\`. A bare root or drive
// is its own parent, with an empty name.
TEST(PathGrammar, ParentAndFileName) {
    struct Case {
        std::string path;
        PathRule rule;
        std::string parent, name;
    };
    // Separators inside the parent stay as written: `a/b\c` gives `a/b`, not `a\b`.
    const std::vector<Case> cases = {
        {"", P, ".", ""},
        {"a", P, ".", "a"},
        {"a/", P, ".", "a"},
        {"a/b", P, "a", "b"},
        {"a//b", P, "a", "b"},
        {"a/b/", P, "a", "b"},
        {"/", P, "/", ""},
        {"//", P, "/", ""},
        {"/a", P, "/", "a"},
        {"//a", P, "/", "a"},
        {"/a/b", P, "/a", "b"},
        {"a\\b", P, ".", "a\\b"},
        {"C:\\x", P, ".", "C:\\x"},
        {"a\\b", W, "a", "b"},
        {"a/b\\c", W, "a/b", "c"},
        {"a\\", W, ".", "a"},
        {"\\", W, "\\", ""},
        {"\\a", W, "\\", "a"},
        {"C:", W, "C:", ""},
        {"C:a", W, "C:", "a"},
        {"C:\\", W, "C:\\", ""},
        {"C:\\a", W, "C:\\", "a"},
        {"C:\\a\\b\\", W, "C:\\a", "b"},
        {"C:/a//b", W, "C:/a", "b"},
        {"\\\\server\\share", W, "\\\\server\\share", ""},
        {"\\\\server\\share\\a", W, "\\\\server\\share\\", "a"},
        {"\\\\server\\share\\a\\b", W, "\\\\server\\share\\a", "b"},
        {"\\\\?\\C:\\a", W, "\\\\?\\C:\\", "a"},
        {"\\\\?\\C:\\a\\b", W, "\\\\?\\C:\\a", "b"},
        {"\\\\?\\UNC\\server\\share\\a", W, "\\\\?\\UNC\\server\\share\\", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (c.rule == W ? " (windows)" : " (posix)"));
        EXPECT_EQ(path::parent_path(c.path, c.rule), c.parent);
        EXPECT_EQ(path::file_name(c.path, c.rule), c.name);
    }
}

// A separator is added only where needed. On Windows `C:` takes none, because `C:\a` would name a
// different place than `C:a`, while a bare `\\server\share` does take one. Under posix a backslash
// is an ordinary character, so `d\` still gets a slash.
TEST(PathGrammar, Join) {
    struct Case {
        std::string dir, name;
        PathRule rule;
        std::string joined;
    };
    const std::vector<Case> cases = {
        {"", "a", P, "a"},
        {"d", "a", P, "d/a"},
        {"d/", "a", P, "d/a"},
        {"/", "a", P, "/a"},
        {"d\\", "a", P, "d\\/a"},
        {"C:", "a", P, "C:/a"},
        {"", "a", W, "a"},
        {"d", "a", W, "d\\a"},
        {"d/", "a", W, "d/a"},
        {"d\\", "a", W, "d\\a"},
        {"C:", "a", W, "C:a"},
        {"C:\\", "a", W, "C:\\a"},
        {"\\\\server\\share", "a", W, "\\\\server\\share\\a"},
        {"\\\\?\\C:\\x", "a", W, "\\\\?\\C:\\x\\a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir + " + " + c.name + (c.rule == W ? " (windows)" : " (posix)"));
        EXPECT_EQ(path::join(c.dir, c.name, c.rule), c.joined);
    }
}

}  // namespace
}  // namespace varn::test
