// The parts of the system layer that are the same on every platform: the
// fault injector, the path grammar under the native rule, and algorithms
// built from the platform's primitives.
#include <algorithm>
#include <mutex>

#include "os_fault.hpp"
#include "varn/path_grammar.hpp"

namespace varn::os {
namespace {

FaultInjector& injector() {
    static FaultInjector f;
    return f;
}

}  // namespace

void set_fault_injector(FaultInjector f) {
    injector() = std::move(f);
}

namespace detail {

bool admit(Call c, std::error_code& ec, std::size_t* n) {
    const FaultInjector& f = injector();
    if (!f) return true;
    // Calls come from the archive writer's helper thread too.
    static std::mutex one_at_a_time;
    std::lock_guard lock(one_at_a_time);
    Fault fault = f(c);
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

void create_directories(const std::string& path, std::error_code& ec) {
    ec.clear();
    if (path.size() <= path::root_length(path, native_path_rule)) return;  // a root, or nothing
    std::error_code sec;
    Info i = stat(path, true, sec);
    if (!sec && i.kind == Kind::directory) return;
    // Create the parent first, then this folder.
    const std::string parent = parent_path(path);
    if (parent != path && parent != ".") {
        create_directories(parent, ec);
        if (ec) return;
    }
    mkdir(path, ec);
    if (ec == std::errc::file_exists) {
        // Made meanwhile by someone else, or something that is no folder.
        Info again = stat(path, true, sec);
        ec = !sec && again.kind == Kind::directory
                 ? std::error_code()
                 : std::make_error_code(std::errc::not_a_directory);
    }
}

}  // namespace varn::os
