// A position in a folder tree, held as a handle on the tree's root and one on
// the current folder, so that a tree of any depth costs two descriptors.
// Moving down opens a folder relative to the current one without following a
// link; moving up opens ".." and checks that it is the folder that was left,
// reopening the way down from the root when it is not (the tree changed).
// A confined cursor also checks, where the system keeps links that a handle
// may not show (Windows), that every folder it enters which it did not make
// lies beneath the root, and refuses one that does not as a link. A cursor
// that walks junctions enters them as the folders they lead to (Windows),
// unless that folder is one it already stands in (a loop).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "system/os.hpp"

namespace varn {

// A folder's identity: its device and file number.
using FolderId = std::pair<std::uint64_t, std::uint64_t>;

class FolderCursor {
public:
    enum class Confine { no, yes };
    enum class Junctions { refuse, walk };
    explicit FolderCursor(os::Handle root, Confine confine = Confine::no,
                          Junctions junctions = Junctions::refuse);

    // The folder the cursor stands in.
    [[nodiscard]] const os::Handle& handle() const { return *shared(); }
    // The same handle, kept open for as long as the caller holds it, also
    // after the cursor has moved on.
    [[nodiscard]] const std::shared_ptr<const os::Handle>& shared() const {
        return depth() == 0 ? root_ : current_;
    }
    [[nodiscard]] std::size_t depth() const { return levels_.size(); }
    // The current folder's identity; (0, 0) for the root.
    [[nodiscard]] FolderId id() const {
        if (levels_.empty()) return {0, 0};
        return {levels_.back().dev, levels_.back().ino};
    }
    // The device of the current folder, on which a name in it that is no
    // link or mount point lies (see os::stat_beneath).
    std::uint64_t device(std::error_code& ec);
    // The names of the folders from the root down to the current one.
    [[nodiscard]] const std::string& name_at(std::size_t level) const {
        return levels_[level].name;
    }

    // Enters the folder `name` of the current one. On failure (also when it
    // is a link, ELOOP, or not a folder, ENOTDIR) the cursor stays put.
    bool down(const std::string& name, std::error_code& ec);
    // Creates the folder `name` in the current one and enters it. On failure
    // (also when something of that name exists, EEXIST) the cursor stays put.
    bool make(const std::string& name, std::error_code& ec);
    // Creates the folder `on_disk` in the current one and enters it as
    // `name`: a folder made under a hidden name, to be renamed `name` once
    // whole (see renamed). On failure the cursor stays put.
    bool make_as(const std::string& name, const std::string& on_disk, std::error_code& ec);
    // The folder at `level` now has the name the cursor knows it by.
    void renamed(std::size_t level) { levels_[level].on_disk.clear(); }
    // Returns to the folder above. On failure the cursor is left at the root.
    bool up(std::error_code& ec);
    // Whether the cursor stands in exactly the folders `parts`.
    [[nodiscard]] bool is_at(const std::vector<std::string_view>& parts) const {
        if (parts.size() != levels_.size()) return false;
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (levels_[i].name != parts[i]) return false;
        return true;
    }
    // Moves up until the current folder is the first `n` of `parts`, then
    // returns how many of `parts` the cursor already stands in.
    std::size_t common_prefix(const std::vector<std::string_view>& parts, std::error_code& ec);
    // Moves to the folders `parts` beneath the root, taking the shortest way
    // from where the cursor stands. On failure the cursor stands somewhere
    // on the way.
    bool move_to(const std::vector<std::string_view>& parts, std::error_code& ec);

private:
    struct Level {
        std::string name;
        std::uint64_t dev;
        std::uint64_t ino;
        std::string on_disk;  // its name on disk where that is not `name`
    };
    bool reopen(std::error_code& ec);
    // Learns the root's device and number and, when confined, its final path.
    bool learn_root(std::error_code& ec);
    // Enters the folder that the junction `name` of the current one leads
    // to, unless the cursor already stands in it.
    bool through_junction(const std::string& name, std::error_code& ec);
    // Enters the folder `h` named `name`, just opened in the current one;
    // `known` describes it where the caller has asked already.
    bool enter(os::Handle h, const std::string& name, std::error_code& ec,
               const os::Info* known = nullptr, std::string on_disk = {});
    // Whether the folder `h`, just opened by `name` in the current one, lies
    // beneath the root, where that can be told.
    bool beneath_root(const os::Handle& h, const std::string& name, std::error_code& ec);

    std::shared_ptr<const os::Handle> root_;
    Confine confine_;
    Junctions junctions_;
    bool root_known_ = false;  // root_dev_, root_ino_ and root_path_ are set
    std::uint64_t root_dev_ = 0;
    std::uint64_t root_ino_ = 0;
    std::string root_path_;  // the root's final path, or empty where none is told
    std::shared_ptr<const os::Handle> current_;  // set when depth() > 0
    std::vector<Level> levels_;
};

}  // namespace varn
