// A position in a folder tree, held as a handle on the tree's root and one on
// the current folder, so that a tree of any depth costs two descriptors.
// Moving down opens a folder relative to the current one without following a
// link; moving up opens ".." and checks that it is the folder that was left,
// reopening the way down from the root when it is not (the tree changed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "os.hpp"

namespace varn {

class FolderCursor {
public:
    explicit FolderCursor(os::Handle root);

    // The folder the cursor stands in.
    [[nodiscard]] const os::Handle& handle() const { return depth() == 0 ? root_ : current_; }
    [[nodiscard]] std::size_t depth() const { return levels_.size(); }
    // The names of the folders from the root down to the current one.
    [[nodiscard]] const std::string& name_at(std::size_t level) const { return levels_[level].name; }

    // Enters the folder `name` of the current one. On failure (also when it
    // is a link, ELOOP, or not a folder, ENOTDIR) the cursor stays put.
    bool down(const std::string& name, std::error_code& ec);
    // Returns to the folder above. On failure the cursor is left at the root.
    bool up(std::error_code& ec);
    // Moves up until the current folder is the first `n` of `parts`, then
    // returns how many of `parts` the cursor already stands in.
    std::size_t common_prefix(const std::vector<std::string_view>& parts, std::error_code& ec);

private:
    struct Level {
        std::string name;
        std::uint64_t dev;
        std::uint64_t ino;
    };
    bool reopen(std::error_code& ec);

    os::Handle root_;
    os::Handle current_;  // valid when depth() > 0
    std::vector<Level> levels_;
};

}  // namespace varn
