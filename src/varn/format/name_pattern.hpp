// Patterns of entry names, as exclusions give them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varn {

// Whether the entry name `name` (components separated by "/") matches
// `pattern` whole: `*` stands for any characters but "/", `?` for one
// character but "/", `**` for any characters, "/" too (and `**/` for none
// as well, so that `**/x` matches `x`), `[abc]`, `[a-z]` and `[!a]` for one
// character of a set, and `\` makes the character after it plain.
// Characters are UTF-8 code points; bytes that are not UTF-8 count one each.
bool glob_match(std::string_view pattern, std::string_view name);

// The names a caller leaves out. A pattern with no "/" but a trailing one
// is matched against each name's last component, so it leaves out that name
// at any depth (`*.o`, `cache`); one with a "/" inside is matched against
// the whole name from its start (`docs/*.tmp`, `**/build`; a leading "/"
// only anchors it). A trailing "/" makes a pattern match folders alone. A
// folder left out takes everything beneath it along.
class NamePatterns {
public:
    NamePatterns() = default;
    explicit NamePatterns(const std::vector<std::string>& patterns);

    [[nodiscard]] bool empty() const { return patterns_.empty(); }
    // Whether the name `name`, a folder's when `folder`, is left out.
    [[nodiscard]] bool excludes(std::string_view name, bool folder) const;

private:
    struct Pattern {
        std::string text;
        bool anchored = false;      // matched against the whole name
        bool folders_only = false;  // it ended in "/"
    };
    std::vector<Pattern> patterns_;
};

}  // namespace varn
