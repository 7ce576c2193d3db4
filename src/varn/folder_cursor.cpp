#include "folder_cursor.hpp"

namespace varn {

FolderCursor::FolderCursor(os::Handle root)
    : root_(std::make_shared<const os::Handle>(std::move(root))) {}

bool FolderCursor::down(const std::string& name, std::error_code& ec) {
    os::Handle h = os::open_dir_at(handle(), name, ec);
    if (ec) return false;
    const os::Info info = os::fstat(h, ec);
    if (ec) return false;
    levels_.push_back({name, info.dev, info.ino});
    current_ = std::make_shared<const os::Handle>(std::move(h));
    return true;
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
        const os::Info info = os::fstat(parent, ec);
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
