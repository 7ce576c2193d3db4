// What the engine's stages share about running side by side: whether they
// may use helper threads at all, how a helper is started, and how many
// descriptors the process can spare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

namespace varn::pipeline {

// For tests: with `on`, every stage runs on the caller's thread alone (the
// walk without its helper, the archive written without its helper,
// extraction on one lane, the caller's), so that the system calls come in
// the same order on every run.
void set_serial(bool on);
[[nodiscard]] bool serial();

// Starts `f` on a new thread; returns an empty (not joinable) thread when
// the system has none to give (out of threads or of memory), and the caller
// does the work with fewer threads.
template <class F>
std::thread try_start(F&& f) noexcept {
    try {
        return std::thread(std::forward<F>(f));
    } catch (const std::exception&) {
        return {};
    }
}

// The descriptors the engine may hold open at once beyond the few every
// stage keeps (the standard streams, the archive, a cursor), from the
// process's limit: at least 1.
[[nodiscard]] std::size_t spare_descriptors();

}  // namespace varn::pipeline
