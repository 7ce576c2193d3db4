// The engine's concurrency in one place. The stages (the walk, the archive
// writer, the file writer) do their work in plain functions that run on any
// one thread; what they share for running side by side lives here:
//
//   - Workers: helper threads, fewer when the system has none to give and
//     none in serial mode; every one joined on every path.
//   - Failure: the first-failure slot. The failure of the earliest item (in
//     archive order) wins whatever the order they arrive in, and its first
//     failure asks its stop token, which wakes every wait below.
//   - Handoff: a bounded queue of batches of items from one producer to one
//     consumer thread.
//   - WorkStack: items whose work adds more items, taken by several
//     threads, last added first, until none is left and none is worked on.
//   - BlockPool: a few reused buffers for large data.
//   - Sequencer: items finished out of order on helpers, put into effect in
//     order on the owner's thread, which also drops those after a failure.
//
// A producer's wait ends early when the stop is asked; a consumer
// goes on taking what is handed over until the queue is closed, so that
// items before a failure are still done.
//
// How data flows over it:
//   create:  walk (two Workers over a WorkStack of folders) -> EntryList,
//            sorted -> the caller opens each file -> Handoff of record jobs
//            (large data in BlockPool blocks) -> one helper -> ArchiveOutput
//            -> Handoff of offsets -> the writeback helper.
//   extract: the caller reads each record -> per folder, one lane's Handoff
//            (large data in BlockPool blocks) -> the lane writes the file
//            beside its target -> handed back to the caller's Sequencer,
//            which puts each in place in record order; Failure decides which
//            failure is reported and what is undone.
// Each stage's work for one item is a plain function; without Workers (serial
// mode, or none to be had) the caller runs it.
//
// The stop is the module's own (Stop, StopToken), not std::stop_token: a wait
// on std::condition_variable_any with a stop token registers a
// std::stop_callback, and with mingw-w64's libstdc++ (GCC 12, no futex) one
// torn down while another thread runs its callback can wait forever on a
// wake-up its semaphore lost. The walk hung that way under wine when one
// thread failed as the other went to wait. Here a stop wakes each wait under
// the wait's own mutex, and a wait leaves the stop's list only at its end.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace varn::pipeline {

// For tests: with `on`, every stage runs on the caller's thread alone (no
// Workers start), so that the system calls come in the same order on every
// run.
void set_serial(bool on);
[[nodiscard]] bool serial();

// For tests: after `n` more helpers have started, no more can be (as when
// the system is out of threads or memory); a negative `n` lifts the limit.
void limit_threads(long n);

// Whether one more helper may start under limit_threads (counting it).
bool thread_allowed() noexcept;

// Starts `f` on a new thread; returns an empty (not joinable) thread when
// the system has none to give, and the caller does the work with fewer.
template <class F>
std::thread try_start(F&& f) noexcept {
    if (!thread_allowed()) return {};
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

// The points of a wait where a test may hold the thread that is there, to
// race a stop against each for certain (see set_wait_hook).
enum class WaitPoint {
    enter,   // a wait is about to take its mutex
    sleep,   // under the mutex, a wait found it may not end yet and goes to sleep
    waking,  // a stop is asked (on the asking thread) and its waits are not yet woken
};

// For tests: calls `hook(point)` at each point of every wait_until (the
// waits below that a stop ends) and of Stop::request, on the thread that is
// there; an empty function removes it. Set it while no wait runs.
void set_wait_hook(std::function<void(WaitPoint)> hook);

namespace detail {
extern std::atomic<bool> wait_hooked;
void call_wait_hook(WaitPoint point);
}  // namespace detail

inline void at_wait_point(WaitPoint point) {
    if (detail::wait_hooked.load(std::memory_order_acquire)) detail::call_wait_hook(point);
}

// Waits on `changed` (notified under `mutex`) until `ready()`, and returns
// the lock on `mutex` it ends with. With `tick`, calls it (without the lock)
// each time `every` passes without a change.
template <class Ready>
std::unique_lock<std::mutex> wait_until(std::mutex& mutex, std::condition_variable& changed,
                                        Ready ready, std::chrono::milliseconds every = {},
                                        const std::function<void()>& tick = {}) {
    at_wait_point(WaitPoint::enter);
    std::unique_lock lock(mutex);
    while (!ready()) {
        at_wait_point(WaitPoint::sleep);
        if (!tick) {
            changed.wait(lock);
        } else if (changed.wait_for(lock, every) == std::cv_status::timeout && !ready()) {
            lock.unlock();
            tick();
            lock.lock();
        }
    }
    return lock;
}

// A stop asked at most once, which wakes the waits that watch it (through
// StopRegistration). Shared: the waits and whoever asks hold it by StopToken.
class Stop {
public:
    [[nodiscard]] bool requested() const noexcept {
        return requested_.load(std::memory_order_acquire);
    }

    // Asks the stop and wakes every wait that watches it. Each wait is woken
    // under its own mutex, so that one that saw no stop is already waiting.
    void request() {
        std::lock_guard lock(mutex_);
        if (requested_.exchange(true, std::memory_order_acq_rel)) return;
        at_wait_point(WaitPoint::waking);
        for (const Watcher& w : watchers_) {
            std::lock_guard wait_lock(*w.mutex);
            w.woken->notify_all();
        }
    }

private:
    friend class StopRegistration;
    struct Watcher {
        std::mutex* mutex;
        std::condition_variable* woken;
    };

    std::atomic<bool> requested_{false};
    std::mutex mutex_;  // the watchers; never taken under a watcher's mutex
    std::vector<Watcher> watchers_;
};

// A stop shared; empty: one that is never asked.
using StopToken = std::shared_ptr<Stop>;

// A wait's registration with a stop (the callback a stop runs, which wakes
// the waits on `woken`, made under `mutex`), for as long as it lives. Made
// and ended outside that mutex.
class StopRegistration {
public:
    StopRegistration(StopToken stop, std::mutex& mutex, std::condition_variable& woken)
        : stop_(std::move(stop)) {
        if (!stop_) return;
        std::lock_guard lock(stop_->mutex_);
        stop_->watchers_.push_back({&mutex, &woken});
        woken_ = &woken;
    }
    StopRegistration(const StopRegistration&) = delete;
    StopRegistration& operator=(const StopRegistration&) = delete;
    ~StopRegistration() {
        if (!stop_) return;
        std::lock_guard lock(stop_->mutex_);
        auto& w = stop_->watchers_;
        w.erase(std::find_if(w.begin(), w.end(),
                             [&](const Stop::Watcher& x) { return x.woken == woken_; }));
    }

    [[nodiscard]] bool requested() const noexcept { return stop_ && stop_->requested(); }

private:
    StopToken stop_;
    std::condition_variable* woken_ = nullptr;
};

// Helper threads, joined when the group ends (close what they wait on
// first).
class Workers {
public:
    Workers() = default;
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    ~Workers() { join(); }

    // Starts up to `n` helpers, the i-th running `f(i)`, and returns how
    // many did: fewer when the system has no more, none in serial mode.
    template <class F>
    std::size_t start(std::size_t n, F f) {
        if (serial()) return 0;
        std::size_t i = 0;
        for (; i < n; ++i) {
            std::thread t = try_start([f, i] { f(i); });
            if (!t.joinable()) break;
            threads_.push_back(std::move(t));
        }
        return i;
    }

    void join() {
        for (std::thread& t : threads_)
            if (t.joinable()) t.join();
        threads_.clear();
    }

private:
    std::vector<std::thread> threads_;
};

// The failure that counts: the one of the earliest item.
class Failure {
public:
    static constexpr std::uint64_t none = UINT64_MAX;

    // Records `e` (empty: a stop without a cause of its own) as the failure
    // of item `at` unless one at or before it failed already; returns
    // whether it did. The first failure asks the stop.
    bool fail(std::uint64_t at, std::exception_ptr e) {
        std::lock_guard lock(mutex_);
        if (at >= at_.load()) return false;
        at_.store(at);
        error_ = std::move(e);
        stop_->request();
        return true;
    }

    // The earliest failed item, none when nothing failed.
    [[nodiscard]] std::uint64_t at() const { return at_.load(); }
    [[nodiscard]] bool failed() const { return at() != none; }
    [[nodiscard]] std::exception_ptr error() const {
        std::lock_guard lock(mutex_);
        return error_;
    }
    // Throws the failure that counts, if any.
    void rethrow() const {
        if (std::exception_ptr e = error()) std::rethrow_exception(e);
    }
    // Asked at the first failure.
    [[nodiscard]] StopToken token() const { return stop_; }

private:
    mutable std::mutex mutex_;
    std::atomic<std::uint64_t> at_{none};
    std::exception_ptr error_;
    StopToken stop_ = std::make_shared<Stop>();
};

// From one producer to one consumer, a batch at a time: the producer hands
// over a batch once fewer than `depth` wait to be taken, and the consumer
// takes them one by one, so no more than depth + 1 are ever out of the
// producer's hands.
template <class T>
class Handoff {
public:
    explicit Handoff(StopToken stop = {}, std::size_t depth = 1)
        : stop_(std::move(stop), mutex_, changed_), depth_(std::max<std::size_t>(depth, 1)) {}

    // Hands `batch` over (leaving it empty) once fewer than `depth` batches
    // wait; false, with `batch` kept, when a stop is asked first.
    bool put(std::vector<T>& batch) {
        const auto lock = wait_until(mutex_, changed_,
                                     [&] { return batches_.size() < depth_ || stop_.requested(); });
        if (stop_.requested()) return false;
        hand_locked(batch);
        return true;
    }

    // Hands `batch` over only when fewer than `depth` batches wait;
    // returns whether it did.
    bool put_if_room(std::vector<T>& batch) {
        std::lock_guard lock(mutex_);
        if (batches_.size() >= depth_) return false;
        hand_locked(batch);
        return true;
    }

    // Hands `batch` over only when the consumer is idle with nothing
    // waiting; returns whether it did.
    bool put_if_idle(std::vector<T>& batch) {
        std::lock_guard lock(mutex_);
        if (busy_ || !batches_.empty()) return false;
        hand_locked(batch);
        return true;
    }

    // Adds `item` to what waits (to the last batch waiting), without
    // waiting.
    void post(T item) {
        std::lock_guard lock(mutex_);
        if (batches_.empty()) batches_.emplace_back();
        batches_.back().push_back(std::move(item));
        ready_.notify_one();
    }

    // Adds `rest` to what waits; the consumer takes it and ends.
    void close(std::vector<T>& rest) {
        std::lock_guard lock(mutex_);
        if (!rest.empty()) batches_.push_back(std::move(rest));
        rest.clear();
        closed_ = true;
        ready_.notify_one();
    }

    // Waits until the consumer has finished `n` items in all; false when a
    // stop is asked first.
    bool wait_done(std::uint64_t n) {
        const auto lock =
            wait_until(mutex_, changed_, [&] { return done_ >= n || stop_.requested(); });
        return done_ >= n && !stop_.requested();
    }

    // The items the consumer has finished.
    [[nodiscard]] std::uint64_t done() const { return done_.load(); }

    // The consumer: waits for a batch and takes it into `out` (empty);
    // false once the queue is closed and empty.
    bool take(std::vector<T>& out) {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return closed_ || !batches_.empty(); });
        if (batches_.empty()) return false;
        out.swap(batches_.front());
        batches_.pop_front();
        busy_ = true;
        changed_.notify_all();
        return true;
    }

    // The consumer has finished the `n` items it took.
    void finished(std::size_t n) {
        std::lock_guard lock(mutex_);
        busy_ = false;
        done_ += n;
        changed_.notify_all();
    }

private:
    void hand_locked(std::vector<T>& batch) {
        batches_.push_back(std::move(batch));
        batch.clear();
        ready_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable ready_;    // items to take, or closed
    std::condition_variable changed_;  // items taken or finished, or the stop
    StopRegistration stop_;
    const std::size_t depth_;
    std::deque<std::vector<T>> batches_;
    bool busy_ = false;
    bool closed_ = false;
    std::atomic<std::uint64_t> done_{0};
};

// Items whose work adds more items, shared by several threads. Each takes
// the item added last, so that a walk mostly steps down from where it
// stands; the work is over when no item is left and none is worked on.
template <class T>
class WorkStack {
public:
    explicit WorkStack(StopToken stop = {}) : stop_(std::move(stop), mutex_, changed_) {}

    // Adds `items` (leaving it empty), to be taken in their order.
    void add(std::vector<T>& items) {
        if (items.empty()) return;
        std::lock_guard lock(mutex_);
        for (auto it = items.rbegin(); it != items.rend(); ++it) items_.push_back(std::move(*it));
        items.clear();
        changed_.notify_all();
    }

    // Waits for an item to work on; false once the work is over or a stop
    // is asked. While it waits, calls `tick` (when given) every `every`.
    bool take(T& item, std::chrono::milliseconds every = {},
              const std::function<void()>& tick = {}) {
        const auto lock = wait_until(
            mutex_, changed_, [&] { return !items_.empty() || busy_ == 0 || stop_.requested(); },
            every, tick);
        if (stop_.requested() || items_.empty()) return false;
        item = std::move(items_.back());
        items_.pop_back();
        ++busy_;
        return true;
    }

    // The item taken is done (what it adds is added before).
    void finished() {
        std::lock_guard lock(mutex_);
        if (--busy_ == 0 && items_.empty()) changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;  // items added, work over, or the stop
    StopRegistration stop_;
    std::vector<T> items_;
    std::size_t busy_ = 0;
};

// Items numbered in order, finished out of order by helpers, and put into
// effect in their order on one thread, the owner's: a helper hands each
// finished item back with its number, and the owner commits, in order, each
// whose turn has come. An item that failed is never handed back, so nothing
// after it is committed; the owner drops the items after a failure, so that
// whatever their destruction undoes happens on its thread, never on a
// helper's or on the thread that asked a stop. Only the `window` items from
// the next one to commit may be out: one handed back outside them is a fault
// of its caller, refused with std::logic_error by advance and drop_from.
template <class T>
class Sequencer {
public:
    static constexpr std::uint64_t none = UINT64_MAX;

    Sequencer(std::uint64_t first, std::size_t window, StopToken stop)
        : stop_(std::move(stop), mutex_, back_), next_(first), ring_(window) {}

    // Any thread: the items (number, item) are finished; `items` is left
    // empty.
    void hand_back(std::vector<std::pair<std::uint64_t, T>>& items) {
        if (items.empty()) return;
        std::lock_guard lock(mutex_);
        for (auto& item : items) inbox_.push_back(std::move(item));
        items.clear();
        waiting_.store(true, std::memory_order_release);
        back_.notify_one();
    }

    // The owner: commits in order, below `until`, each item whose turn has
    // come with `commit(number, item)`, which returns false when the item
    // failed (the caller records it; nothing after it is committed).
    // Returns the number of the next item to commit.
    template <class Commit>
    std::uint64_t advance(std::uint64_t until, Commit&& commit) {
        take_back();
        while (next_ < until) {
            std::optional<T>& slot = ring_[next_ % ring_.size()];
            if (!slot) break;
            T item = std::move(*slot);
            slot.reset();
            if (!commit(next_, item)) break;
            ++next_;
        }
        return next_;
    }

    // The owner: drops the items numbered `from` on, now and when they come.
    void drop_from(std::uint64_t from) {
        take_back();
        if (from >= drop_from_) return;
        drop_from_ = from;
        for (std::uint64_t i = std::max(from, next_); i < next_ + ring_.size(); ++i)
            ring_[i % ring_.size()].reset();
    }

    // The owner: waits until an item comes back, the stop is asked or
    // `timeout` has passed.
    void wait(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        back_.wait_for(lock, timeout, [&] { return !inbox_.empty() || stop_.requested(); });
    }

    // The owner: the number of the next item to commit.
    [[nodiscard]] std::uint64_t next() const { return next_; }

private:
    void take_back() {
        if (!waiting_.load(std::memory_order_acquire)) return;
        {
            std::lock_guard lock(mutex_);
            taken_.swap(inbox_);
            waiting_.store(false, std::memory_order_relaxed);
        }
        // An item outside the window would never be committed and its owner
        // would wait for it for ever: the helper that handed it back broke
        // the rule, and that is said at once. The others are kept all the
        // same, and the rest dropped here.
        std::optional<std::uint64_t> outside;
        for (auto& [index, item] : taken_) {
            if (index >= drop_from_) continue;
            if (index < next_ || index - next_ >= ring_.size())
                outside = index;
            else
                ring_[index % ring_.size()].emplace(std::move(item));
        }
        taken_.clear();
        if (outside) refuse_outside(*outside);
    }

    [[noreturn]] void refuse_outside(std::uint64_t index) const {
        throw std::logic_error("pipeline::Sequencer: item " + std::to_string(index) +
                               " handed back outside the window of " +
                               std::to_string(ring_.size()) + " from item " +
                               std::to_string(next_));
    }

    std::mutex mutex_;
    std::condition_variable back_;  // an item handed back, or the stop
    StopRegistration stop_;
    std::vector<std::pair<std::uint64_t, T>> inbox_;
    std::atomic<bool> waiting_{false};  // inbox_ holds items
    // The owner's own.
    std::vector<std::pair<std::uint64_t, T>> taken_;
    std::uint64_t next_;
    std::uint64_t drop_from_ = none;
    std::vector<std::optional<T>> ring_;
};

// A few buffers of one size, reused: a large file's data is read into one
// while others are written.
class BlockPool {
public:
    using Block = std::unique_ptr<char[]>;

    BlockPool(std::size_t count, std::size_t size, StopToken stop = {})
        : stop_(std::move(stop), mutex_, freed_), size_(size) {
        for (std::size_t i = 0; i < count; ++i) free_.emplace_back(new char[size]);
    }

    // A free block, once there is one; empty when a stop is asked first.
    Block take() {
        const auto lock =
            wait_until(mutex_, freed_, [&] { return !free_.empty() || stop_.requested(); });
        if (stop_.requested()) return {};
        Block b = std::move(free_.back());
        free_.pop_back();
        return b;
    }

    void give(Block b) {
        if (!b) return;
        std::lock_guard lock(mutex_);
        free_.push_back(std::move(b));
        freed_.notify_one();
    }

    [[nodiscard]] std::size_t block_size() const { return size_; }

private:
    std::mutex mutex_;
    std::condition_variable freed_;  // a block given back, or the stop
    StopRegistration stop_;
    std::size_t size_;
    std::vector<Block> free_;
};

}  // namespace varn::pipeline
