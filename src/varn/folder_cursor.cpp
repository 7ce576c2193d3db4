#include "folder_cursor.hpp"

namespace varn {

FolderCursor::FolderCursor(os::Handle root, Confine confine)
    : root_(std::make_shared<const os::Handle>(std::move(root))), confine_(confine) {}

bool FolderCursor::down(const std::string& name, std::error_code& ec) {
    os::Handle h = os::open_dir_at(handle(), name, ec);
    if (ec) return false;
    if (confine_ == Confine::yes && !beneath_root(h, name, ec)) {
        if (!ec) ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        return false;
    }
    return enter(std::move(h), name, ec);
}

// A folder made here, from its creation's handle, needs no check of where
// it lies: it is a new folder in the current one.
bool FolderCursor::make(const std::string& name, std::error_code& ec) {
    os::Handle h = os::make_dir_at(handle(), name, ec);
    if (ec) return false;
    return enter(std::move(h), name, ec);
}

bool FolderCursor::enter(os::Handle h, const std::string& name, std::error_code& ec) {
    // Reached by name, never through a link, a folder lies on its parent's
    // device: the root's, which is asked once.
    if (!root_known_ && !beneath_root(*root_, {}, ec)) return false;
    const os::Info info = os::fstat_beneath(h, root_dev_, ec);
    if (ec) return false;
    levels_.push_back({name, info.dev, info.ino});
    current_ = std::make_shared<const os::Handle>(std::move(h));
    return true;
}

// Learns the root's device and, when confined, its final path on first
// use; then checks that `name` in the current folder is no link and that
// the folder `h` opened by it has a final path beneath the root's. A path the system
// cannot tell (POSIX needs none; wine has none past its own path limit)
// leaves the check to the open, which never follows a link.
bool FolderCursor::beneath_root(const os::Handle& h, const std::string& name, std::error_code& ec) {
    ec.clear();
    if (!root_known_) {
        const os::Info root = os::fstat(*root_, ec);
        if (ec) return false;
        if (confine_ == Confine::yes) {
            std::error_code pec;
            root_path_ = os::final_path(*root_, pec);
            if (pec) root_path_.clear();
        }
        root_dev_ = root.dev;
        root_known_ = true;
    }
    if (&h == root_.get() || confine_ == Confine::no || root_path_.empty()) return true;
    // The name in the current folder is no link, as far as the system tells.
    std::error_code sec;
    if (os::stat_at(handle(), name, sec).kind == os::Kind::symlink) return false;
    std::error_code pec;
    const std::string path = os::final_path(h, pec);
    if (pec) return true;
    const std::string& r = root_path_;
    const bool sep_at_end = r.back() == '\\' || r.back() == '/';
    return path.size() > r.size() && path.compare(0, r.size(), r) == 0 &&
           (sep_at_end || path[r.size()] == '\\' || path[r.size()] == '/');
}

bool FolderCursor::up(std::error_code& ec) {
    ec.clear();
    if (levels_.empty()) return true;
    levels_.pop_back();
    if (levels_.empty()) {
        current_.reset();
        return true;
    }
    os::Handle parent = os::open_parent(*current_, ec);
    if (!ec) {
        const os::Info info = os::fstat_beneath(parent, levels_.back().dev, ec);
        const Level& want = levels_.back();
        if (!ec && info.kind == os::Kind::directory && info.dev == want.dev &&
            info.ino == want.ino) {
            current_ = std::make_shared<const os::Handle>(std::move(parent));
            return true;
        }
    }
    // The folder was moved (or ".." cannot be opened): take the way down
    // from the root again, by name.
    return reopen(ec);
}

bool FolderCursor::reopen(std::error_code& ec) {
    std::vector<Level> path = std::move(levels_);
    levels_.clear();
    current_.reset();
    for (const Level& l : path) {
        if (!down(l.name, ec)) {
            levels_.clear();
            current_.reset();
            return false;
        }
    }
    return true;
}

std::size_t FolderCursor::common_prefix(const std::vector<std::string_view>& parts,
                                        std::error_code& ec) {
    ec.clear();
    std::size_t keep = 0;
    while (keep < levels_.size() && keep < parts.size() && levels_[keep].name == parts[keep])
        ++keep;
    while (levels_.size() > keep) {
        if (!up(ec)) return 0;
    }
    return keep;
}

bool FolderCursor::move_to(const std::vector<std::string_view>& parts, std::error_code& ec) {
    std::size_t at = common_prefix(parts, ec);
    for (; !ec && at < parts.size(); ++at) down(std::string(parts[at]), ec);
    return !ec;
}

}  // namespace varn
