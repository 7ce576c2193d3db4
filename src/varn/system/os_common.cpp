// The parts of the system layer that are the same on every platform: the
// fault injector, the path grammar under the native rule, and algorithms
// built from the platform's primitives.
#include <algorithm>
#include <atomic>
#include <mutex>

#include "system/os_fault.hpp"
#include "varn/path_grammar.hpp"

namespace varn::os {
namespace {

// The injector, installed and asked under one lock: calls come from the
// engine's helper threads too. The flag spares calls the lock when none is.
struct Injection {
    std::mutex mutex;
    FaultInjector injector;
    std::atomic<bool> installed{false};
};

Injection& injection() {
    static Injection i;
    return i;
}

std::atomic<bool> unnamed_available{true};
std::atomic<bool> numbers_trusted{true};
std::atomic<bool> folding_everywhere{false};
// Folders may be renamed while files in them are open everywhere but on
// Windows, where a scanner's or indexer's handle inside refuses the rename.
#ifdef _WIN32
std::atomic<bool> staging{false};
#else
std::atomic<bool> staging{true};
#endif

}  // namespace

void set_fault_injector(FaultInjector f) {
    Injection& i = injection();
    std::lock_guard lock(i.mutex);
    i.injector = std::move(f);
    i.installed.store(static_cast<bool>(i.injector), std::memory_order_release);
}

void set_file_numbers_trusted(bool trusted) {
    numbers_trusted.store(trusted);
}

bool keeps_file_numbers(const Handle& dir) {
    return numbers_trusted.load() && detail::keeps_file_numbers(dir);
}

void set_unnamed_files(bool available) {
    unnamed_available.store(available);
}

void set_folding_names(bool fold) {
    folding_everywhere.store(fold);
}

void set_staged_folders(bool available) {
#ifndef _WIN32
    staging.store(available);
#else
    (void)available;
#endif
}

bool staged_folders() {
    return staging.load();
}

namespace detail {

bool unnamed_files() {
    return unnamed_available.load();
}

bool folding_names() {
    return folding_everywhere.load();
}

bool admit(Call c, std::error_code& ec, std::size_t* n) {
    Injection& i = injection();
    if (!i.installed.load(std::memory_order_acquire)) return true;
    std::lock_guard lock(i.mutex);
    if (!i.injector) return true;
    Fault fault = i.injector(c);
    if (fault.error != 0) {
        ec.assign(fault.error, std::generic_category());
        return false;
    }
    if (n != nullptr) *n = std::min(*n, fault.limit);
    return true;
}

}  // namespace detail

std::string parent_path(const std::string& path) {
    return path::parent_path(path, native_path_rule);
}
std::string file_name(const std::string& path) {
    return path::file_name(path, native_path_rule);
}
std::string join(const std::string& dir, const std::string& name) {
    return path::join(dir, name, native_path_rule);
}
std::string join_entry(const std::string& dir, std::string_view entry) {
    // One separator throughout, the system's own: a folder given with "/"
    // on Windows is written with "\\" as the entry is.
    const char sep = path::preferred_separator(native_path_rule);
    std::string name(entry);
    std::replace(name.begin(), name.end(), '/', sep);
    std::string folder = dir;
    std::replace(folder.begin(), folder.end(), '/', sep);
    return path::join(folder, name, native_path_rule);
}

namespace {

// `path` with its "." and ".." components resolved in its text, under the
// Windows rule, as that system resolves them before it looks at a path.
std::string resolved_in_text(const std::string& path) {
    const std::size_t root = path::root_length(path, PathRule::windows);
    std::vector<std::string_view> parts;
    const std::string_view rest = std::string_view(path).substr(root);
    std::size_t at = 0;
    while (at <= rest.size()) {
        std::size_t sep = rest.find_first_of("/\\", at);
        if (sep == std::string_view::npos) sep = rest.size();
        const std::string_view c = rest.substr(at, sep - at);
        if (c == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (root == 0)
                parts.push_back(c);  // above a relative path's start: kept
        } else if (!c.empty() && c != ".") {
            parts.push_back(c);
        }
        at = sep + 1;
    }
    std::string out = path.substr(0, root);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '\\';
        out += parts[i];
    }
    return out.empty() ? std::string(".") : out;
}

void make_directories(const std::string& path, std::error_code& ec,
                      std::vector<std::string>* made) {
    ec.clear();
    if (path.size() <= path::root_length(path, native_path_rule)) return;  // a root, or nothing
    std::error_code sec;
    Info i = stat(path, true, sec);
    if (!sec && i.kind == Kind::directory) return;
    // Create the parent first, then this folder.
    const std::string parent = parent_path(path);
    if (parent != path && parent != ".") {
        make_directories(parent, ec, made);
        if (ec) return;
    }
    mkdir(path, ec);
    if (!ec && made != nullptr) made->push_back(path);
    if (ec == std::errc::file_exists) {
        // Made meanwhile by someone else, or something that is no folder.
        Info again = stat(path, true, sec);
        ec = !sec && again.kind == Kind::directory
                 ? std::error_code()
                 : std::make_error_code(std::errc::not_a_directory);
    }
}

}  // namespace

void create_directories(const std::string& path, std::error_code& ec,
                        std::vector<std::string>* made) {
    if (native_path_rule == PathRule::windows) {
        make_directories(resolved_in_text(path), ec, made);
    } else {
        make_directories(path, ec, made);
    }
}

void remove_made_directories(const std::vector<std::string>& made) {
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        std::error_code ec;
        const Handle parent = open_dir(parent_path(*it), ec);
        if (ec) continue;
        remove_dir_at(parent, file_name(*it), ec);
    }
}

}  // namespace varn::os
