#include <algorithm>
#include <mutex>

#include "os_fault.hpp"

namespace varn::os {
namespace {

FaultInjector& injector() {
    static FaultInjector f;
    return f;
}

}  // namespace

void set_fault_injector(FaultInjector f) { injector() = std::move(f); }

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
}  // namespace varn::os
