#include "system/folder_cursor.hpp"

namespace varn {

FolderCursor::FolderCursor(os::Handle root, Confine confine, Junctions junctions)
    : root_(std::make_shared<const os::Handle>(std::move(root))),
      confine_(confine),
      junctions_(junctions) {}

std::uint64_t FolderCursor::device(std::error_code& ec) {
    ec.clear();
    if (!root_known_ && !learn_root(ec)) return 0;
    return levels_.empty() ? root_dev_ : levels_.back().dev;
}

bool FolderCursor::down(const std::string& name, std::error_code& ec) {
    os::Handle h = os::open_dir_at(handle(), name, ec);
    if (ec == std::errc::too_many_symbolic_link_levels && junctions_ == Junctions::walk)
        return through_junction(name, ec);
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

bool FolderCursor::make_as(const std::string& name, const std::string& on_disk,
                           std::error_code& ec) {
    os::Handle h = os::make_dir_at(handle(), on_disk, ec);
    if (ec) return false;
    return enter(std::move(h), name, ec, nullptr, on_disk);
}

// A junction may lead to another volume, and to a folder above it: the
// folder it leads to is asked for its device, and refused as a link when
// the cursor already stands in it, which would make the walk go round for
// ever. (A symbolic link, or a junction where the system has none, stays
// the link that open_dir_at refused.)
bool FolderCursor::through_junction(const std::string& name, std::error_code& ec) {
    const std::error_code refused = ec;
    os::Handle h = os::open_junction_at(handle(), name, ec);
    if (ec == std::errc::not_supported) ec = refused;
    if (ec) return false;
    if (!root_known_ && !learn_root(ec)) return false;
    const os::Info info = os::fstat(h, ec);
    if (ec) return false;
    bool loop = info.dev == root_dev_ && info.ino == root_ino_;
    for (const Level& l : levels_) loop = loop || (info.dev == l.dev && info.ino == l.ino);
    if (loop) {
        ec = std::make_error_code(std::errc::too_many_symbolic_link_levels);
        return false;
    }
    return enter(std::move(h), name, ec, &info);
}

bool FolderCursor::enter(os::Handle h, const std::string& name, std::error_code& ec,
                         const os::Info* known, std::string on_disk) {
    // Reached by name, never through a link, a folder lies on its parent's
    // device, which was asked at the root or at a junction.
    const std::uint64_t dev = device(ec);
    if (ec) return false;
    const os::Info info = known != nullptr ? *known : os::fstat_beneath(h, dev, ec);
    if (ec) return false;
    levels_.push_back({name, info.dev, info.ino, std::move(on_disk)});
    current_ = std::make_shared<const os::Handle>(std::move(h));
    return true;
}

bool FolderCursor::learn_root(std::error_code& ec) {
    const os::Info root = os::fstat(*root_, ec);
    if (ec) return false;
    if (confine_ == Confine::yes) {
        std::error_code pec;
        root_path_ = os::final_path(*root_, pec);
        if (pec) root_path_.clear();
    }
    root_dev_ = root.dev;
    root_ino_ = root.ino;
    root_known_ = true;
    return true;
}

// Checks that `name` in the current folder is no link and that the folder
// `h` opened by it has a final path beneath the root's. A path the system
// cannot tell (POSIX needs none; wine has none past its own path limit)
// leaves the check to the open, which never follows a link.
bool FolderCursor::beneath_root(const os::Handle& h, const std::string& name, std::error_code& ec) {
    ec.clear();
    if (!root_known_ && !learn_root(ec)) return false;
    if (confine_ == Confine::no || root_path_.empty()) return true;
    // The name in the current folder is no link, as far as the system tells.
    std::error_code sec;
    const std::uint64_t dev = device(sec);
    if (os::stat_beneath(handle(), name, dev, sec).kind == os::Kind::symlink) return false;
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
        const bool there = down(l.on_disk.empty() ? l.name : l.on_disk, ec);
        if (there && !l.on_disk.empty()) {
            levels_.back().name = l.name;
            levels_.back().on_disk = l.on_disk;
        }
        if (!there) {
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
