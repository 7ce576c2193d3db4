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
//   - Lanes: jobs gathered in batches for a few helpers, each fed through a
//     Handoff, what they finish handed back through a Sequencer; the
//     owner's one wait hands every batch over before it sleeps.
//   - Alongside: one item at a time worked on by a helper while the owner
//     works on another.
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
//            Runs of small files are read by the caller and, Alongside, by a
//            second thread in turn.
//   extract: the caller reads each record -> per folder, one of the Lanes
//            (large data in BlockPool blocks) -> the lane writes the file
//            beside its target -> handed back to the caller's Sequencer,
//            which puts each in place in record order; Failure decides which
//            failure is reported and what is undone.
// Each stage's work for one item is a plain function; without Workers (serial
// mode, or none to be had) the caller runs it.
//
// One stop ends every wait here: the module's own (Stop, StopToken), which
// Failure asks at the first failure. The caller's std::stop_token is never
// waited on: the thread that runs an operation looks at it between items
// (and a wait of the owner's looks each time it wakes, which a helper's
// progress makes it do), and turns a stop asked there into a failure, a
// CancelledError, whose stop ends the rest.
// The stop is the module's own, not std::stop_token: a wait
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
    // `own` says whether the item's own work failed, or whether the owner
    // records a failure of its own at that item (its failure while adding
    // it, a cancel).
    bool fail(std::uint64_t at, std::exception_ptr e, bool own = true) {
        std::lock_guard lock(mutex_);
        if (at >= at_.load()) return false;
        at_.store(at);
        error_ = std::move(e);
        own_ = own;
        stop_->request();
        return true;
    }

    // The failure that counts, read whole.
    struct Earliest {
        std::uint64_t at = none;
        std::exception_ptr error;
        bool own = false;
    };
    [[nodiscard]] Earliest earliest() const {
        std::lock_guard lock(mutex_);
        return {at_.load(), error_, own_};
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
    bool own_ = false;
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
        ++returns_;
        back_.notify_one();
    }

    // Any thread: wakes the owner's wait without handing anything back (a
    // helper finished work that gave nothing back, or nothing more).
    void nudge() {
        std::lock_guard lock(mutex_);
        ++returns_;
        back_.notify_one();
    }

    // The owner: the hand-backs and nudges so far, to wait past.
    [[nodiscard]] std::uint64_t returns() const {
        std::lock_guard lock(mutex_);
        return returns_;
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

    // The owner: waits until there have been more than `seen` hand-backs
    // and nudges, or the stop is asked; false for the stop.
    bool wait_past(std::uint64_t seen) {
        const auto lock =
            wait_until(mutex_, back_, [&] { return returns_ != seen || stop_.requested(); });
        return !stop_.requested();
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

    mutable std::mutex mutex_;
    std::condition_variable back_;  // an item handed back, a nudge, or the stop
    StopRegistration stop_;
    std::uint64_t returns_ = 0;
    std::vector<std::pair<std::uint64_t, T>> inbox_;
    std::atomic<bool> waiting_{false};  // inbox_ holds items
    // The owner's own.
    std::vector<std::pair<std::uint64_t, T>> taken_;
    std::uint64_t next_;
    std::uint64_t drop_from_ = none;
    std::vector<std::optional<T>> ring_;
};

// Jobs from one owner to a few helper threads ("lanes"), each fed through a
// Handoff of its own, and what the lanes finish handed back through a
// Sequencer, which the owner puts into effect in order. The owner gathers
// each lane's next batch in its own hands (gather) and hands it over when it
// is worth it (hand_over). Since items are put into effect in order,
// whatever the owner waits for may wait behind a job still in any lane's
// batch: so its one wait (wait_until) hands every batch over before it
// sleeps, whoever calls it. A wait that nothing can end any more (every job
// handed over finished and handed back, and the owner still not done) is a
// fault of its caller, refused with std::logic_error rather than slept on
// for ever.
template <class Job, class Item>
class Lanes {
public:
    using Finished = std::vector<std::pair<std::uint64_t, Item>>;

    // `lanes` lanes of up to `depth` batches waiting each; the Sequencer's
    // items are numbered from `first`, `window` of them out at most.
    Lanes(std::size_t lanes, std::size_t depth, std::uint64_t first, std::size_t window,
          const StopToken& stop)
        : stop_(stop), back_(first, window, stop) {
        for (std::size_t i = 0; i < lanes; ++i)
            lanes_.push_back(std::make_unique<Lane>(stop, depth));
    }

    [[nodiscard]] std::size_t size() const { return lanes_.size(); }
    [[nodiscard]] bool empty() const { return lanes_.empty(); }
    // Only the first `n` lanes are used (helpers for the rest could not
    // start). Before any job is gathered.
    void keep(std::size_t n) { lanes_.resize(std::min(n, lanes_.size())); }

    // The owner's: puts `job` in lane `i`'s batch; `bytes` counts towards
    // the batch's size.
    void gather(std::size_t i, Job job, std::size_t bytes) {
        Lane& lane = *lanes_[i];
        lane.batch.push_back(std::move(job));
        lane.batch_bytes += bytes;
        ++lane.queued;
    }
    [[nodiscard]] std::size_t gathered(std::size_t i) const { return lanes_[i]->batch.size(); }
    [[nodiscard]] std::size_t gathered_bytes(std::size_t i) const { return lanes_[i]->batch_bytes; }
    // The jobs gathered for lane `i` in all, and those it has finished.
    [[nodiscard]] std::uint64_t queued(std::size_t i) const { return lanes_[i]->queued; }
    [[nodiscard]] std::uint64_t done(std::size_t i) const { return lanes_[i]->queue.done(); }

    // Hands lane `i`'s batch over once the lane has room; false, with the
    // batch kept, when the stop is asked first.
    bool hand_over(std::size_t i) {
        Lane& lane = *lanes_[i];
        if (lane.batch.empty()) return true;
        if (!lane.queue.put(lane.batch)) return false;
        lane.batch_bytes = 0;
        return true;
    }
    // Hands lane `i`'s batch over only when it has room, or only when it is
    // idle with nothing waiting; whether it did.
    bool hand_over_if_room(std::size_t i) {
        Lane& lane = *lanes_[i];
        if (lane.batch.empty() || !lane.queue.put_if_room(lane.batch)) return false;
        lane.batch_bytes = 0;
        return true;
    }
    bool hand_over_if_idle(std::size_t i) {
        Lane& lane = *lanes_[i];
        if (lane.batch.empty() || !lane.queue.put_if_idle(lane.batch)) return false;
        lane.batch_bytes = 0;
        return true;
    }

    // The owner's: hands every batch over, then calls `step()` (which puts
    // into effect what came back, and may throw) until it answers true,
    // sleeping between until a lane finishes a batch. False when the stop
    // is asked first.
    template <class Step>
    bool wait_until(Step step) {
        for (std::size_t i = 0; i < lanes_.size(); ++i)
            if (!hand_over(i)) return false;
        for (;;) {
            const std::uint64_t seen = back_.returns();
            if (step()) return true;
            if (stop_->requested()) return false;
            if (idle() && back_.returns() == seen)
                throw std::logic_error(
                    "pipeline::Lanes: a wait that nothing can end (every job handed over is "
                    "finished and handed back, and the wait is not over)");
            if (!back_.wait_past(seen)) return false;
        }
    }

    // The owner's: hands each lane what it gathered and closes its queue;
    // the lanes end once they have taken it.
    void close() {
        for (auto& lane : lanes_) lane->queue.close(lane->batch);
        for (auto& lane : lanes_) lane->batch_bytes = 0;
    }

    // The owner's: the items handed back, to put into effect in order.
    Sequencer<Item>& back() { return back_; }

    // Lane `i`'s thread: waits for a batch and takes it; false once its
    // queue is closed and empty.
    bool take(std::size_t i, std::vector<Job>& jobs) { return lanes_[i]->queue.take(jobs); }
    // Lane `i`'s thread: it finished the `n` jobs it took, with `items`
    // (left empty) to hand back.
    void finished(std::size_t i, Finished& items, std::size_t n) {
        back_.hand_back(items);
        lanes_[i]->queue.finished(n);
        back_.nudge();
    }

private:
    struct Lane {
        Lane(StopToken stop, std::size_t depth) : queue(std::move(stop), depth) {}
        std::vector<Job> batch;  // the owner's, not yet handed over
        std::size_t batch_bytes = 0;
        std::uint64_t queued = 0;
        Handoff<Job> queue;
    };

    // Nothing is in any lane's hands or in the owner's: every job gathered
    // was handed over and is finished.
    [[nodiscard]] bool idle() const {
        return std::all_of(lanes_.begin(), lanes_.end(), [](const auto& lane) {
            return lane->batch.empty() && lane->queue.done() == lane->queued;
        });
    }

    StopToken stop_;
    std::vector<std::unique_ptr<Lane>> lanes_;
    Sequencer<Item> back_;
};

// One item at a time worked on by a helper thread alongside the owner: the
// owner gives an item, does other work, then takes the item back once the
// helper is done with it. When no helper can start (serial mode, none to be
// had) started() is false and the owner does the work itself.
template <class T>
class Alongside {
public:
    // Starts the helper, which runs `work(item)` on each item given.
    template <class Work>
    explicit Alongside(Work work) {
        started_ = helper_.start(1, [this, work](std::size_t) {
            for (;;) {
                auto lock = wait_until(mutex_, changed_, [&] { return closed_ || given_; });
                if (closed_) return;
                lock.unlock();
                work(item_);
                lock.lock();
                given_ = false;
                changed_.notify_all();
            }
        }) == 1;
    }
    Alongside(const Alongside&) = delete;
    Alongside& operator=(const Alongside&) = delete;
    ~Alongside() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
            changed_.notify_all();
        }
        helper_.join();
    }

    [[nodiscard]] bool started() const { return started_; }

    // Hands `item` to the helper (swapped with what was there); the owner
    // takes it back with take() before giving another.
    void give(T& item) {
        std::lock_guard lock(mutex_);
        if (!started_ || out_) throw std::logic_error("pipeline::Alongside: nothing to give to");
        std::swap(item_, item);
        given_ = out_ = true;
        changed_.notify_all();
    }

    // Waits until the helper is done with the item given, and swaps it into
    // `item`.
    void take(T& item) {
        const auto lock = wait_until(mutex_, changed_, [&] { return !given_; });
        if (!out_) throw std::logic_error("pipeline::Alongside: nothing given to take");
        out_ = false;
        std::swap(item_, item);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;  // an item given or done, or closed
    T item_;
    bool given_ = false;  // item_ is the helper's to work on
    bool out_ = false;    // item_ was given and not taken back
    bool closed_ = false;
    bool started_ = false;
    Workers helper_;  // last: joined first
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
