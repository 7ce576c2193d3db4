#include "pipeline/pipeline.hpp"

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>

#include "system/os.hpp"

namespace varn::pipeline {
namespace {

std::atomic<bool> serial_mode{false};
std::function<void(WaitPoint)> wait_hook;  // set while no wait runs
std::atomic<long> threads_left{-1};        // negative: no limit

// Held by any stage: the three standard streams, the archive, a cursor's
// two, a folder opened to be made durable or listed, a new destination's
// parent, the run's locks beside its temporaries (see RunLocks), and a
// margin for the caller's own.
constexpr std::uint64_t reserved = 14;

}  // namespace

void set_serial(bool on) {
    serial_mode.store(on);
}

bool serial() {
    return serial_mode.load();
}

void limit_threads(long n) {
    threads_left.store(n);
}

bool thread_allowed() noexcept {
    for (long left = threads_left.load(); left >= 0;) {
        if (left == 0) return false;
        if (threads_left.compare_exchange_weak(left, left - 1)) break;
    }
    return true;
}

namespace detail {
std::atomic<bool> wait_hooked{false};

void call_wait_hook(WaitPoint point) {
    if (wait_hook) wait_hook(point);
}
}  // namespace detail

void set_wait_hook(std::function<void(WaitPoint)> hook) {
    detail::wait_hooked.store(false, std::memory_order_release);
    wait_hook = std::move(hook);
    detail::wait_hooked.store(static_cast<bool>(wait_hook), std::memory_order_release);
}

std::size_t spare_descriptors() {
    const std::uint64_t limit = os::open_file_limit();
    const std::uint64_t spare = limit > reserved ? limit - reserved : 1;
    return static_cast<std::size_t>(std::clamp<std::uint64_t>(spare, 1, std::uint64_t{1} << 16));
}

}  // namespace varn::pipeline
