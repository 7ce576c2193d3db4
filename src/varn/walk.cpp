#include "walk.hpp"

#include <utility>

#include "folder_cursor.hpp"
#include "io.hpp"

namespace varn {
namespace {

// A folder or file that is gone (or was swapped for something else) by the
// time it is reached: the walk packs what is there, not what was.
bool vanished(const std::error_code& ec) {
    return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory ||
           ec == std::errc::too_many_symbolic_link_levels;
}

std::string child(const std::string& rel, const std::string& name) {
    return rel.empty() ? name : rel + "/" + name;
}

struct Frame {
    std::string rel;                   // the folder, relative to the root
    std::vector<std::string> folders;  // its sub-folders still to visit
    std::size_t next = 0;
};

}  // namespace

std::vector<Entry> walk(os::Handle root, const std::string& root_path, const os::Info& excluded) {
    std::vector<Entry> files;
    FolderCursor cursor(std::move(root));
    std::vector<os::DirEntry> listing;
    std::vector<Frame> stack;

    // Lists the cursor's folder into a new frame, adding its files.
    auto visit = [&](std::string rel) -> bool {
        listing.clear();
        std::error_code ec;
        if (!os::list_dir_at(cursor.handle(), listing, ec)) {
            if (rel.empty()) return false;  // the root itself: nothing to pack
            if (vanished(ec)) return false;
            io::fail(ec, "Cannot list " + os::join(root_path, rel));
        }
        Frame frame{rel, {}, 0};
        for (os::DirEntry& d : listing) {
            if (d.kind == os::Kind::directory) {
                frame.folders.push_back(std::move(d.name));
                continue;
            }
            if (d.kind == os::Kind::other) continue;
            os::Info own = os::stat_at(cursor.handle(), d.name, ec);
            if (ec) {
                if (vanished(ec)) continue;
                io::fail(ec, "Cannot list " + os::join(root_path, child(rel, d.name)));
            }
            if (own.kind == os::Kind::symlink) {
                // A link counts as what it points to; links to folders and
                // broken links are dropped.
                own = os::stat_at(cursor.handle(), d.name, ec, true);
                if (ec) continue;
                if (own.kind != os::Kind::regular) continue;
            } else if (own.kind == os::Kind::directory) {
                frame.folders.push_back(std::move(d.name));
                continue;
            } else if (own.kind != os::Kind::regular) {
                continue;
            }
            if (own.same_file(excluded)) continue;
            files.push_back({child(rel, d.name), own.size});
        }
        stack.push_back(std::move(frame));
        return true;
    };

    if (!visit(std::string())) return files;
    while (!stack.empty()) {
        Frame& top = stack.back();
        std::error_code ec;
        if (top.next < top.folders.size()) {
            const std::string& name = top.folders[top.next++];
            std::string rel = child(top.rel, name);
            if (!cursor.down(name, ec)) {
                if (vanished(ec)) continue;
                io::fail(ec, "Cannot list " + os::join(root_path, rel));
            }
            if (!visit(std::move(rel))) {
                if (!cursor.up(ec))
                    io::fail(ec, "Cannot list " + os::join(root_path, stack.back().rel));
            }
        } else {
            stack.pop_back();
            if (!stack.empty() && !cursor.up(ec))
                io::fail(ec, "Cannot list " + os::join(root_path, stack.back().rel));
        }
    }
    return files;
}

}  // namespace varn
