// The pipeline on its own: the earliest failure wins whatever the order of
// arrival, a stop wakes every wait of a producer, a queue never holds more
// than one batch, and the stages finish their work on the caller when
// helpers cannot be started.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "pipeline/pipeline.hpp"
#include "support/temp_dir.hpp"
#include "varn/varn.hpp"

namespace varn::test {
namespace {

std::string message(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    }
}

std::exception_ptr failure_of(std::uint64_t at) {
    return std::make_exception_ptr(std::runtime_error("item " + std::to_string(at)));
}

TEST(Pipeline, EarliestFailureWinsWhateverTheOrder) {
    struct Case {
        std::vector<std::uint64_t> arrivals;
        std::vector<bool> counted;  // what fail() answers to each
        std::uint64_t winner;
    };
    const Case cases[] = {
        {{7}, {true}, 7},
        {{3, 5, 9}, {true, false, false}, 3},
        {{9, 5, 3}, {true, true, true}, 3},
        {{5, 9, 3, 4}, {true, false, true, false}, 3},
        {{4, 4}, {true, false}, 4},  // the first of two for one item stays
        {{0, 1}, {true, false}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arrivals));
        pipeline::Failure f;
        EXPECT_FALSE(f.failed());
        EXPECT_FALSE(f.token()->requested());
        for (std::size_t i = 0; i < c.arrivals.size(); ++i)
            EXPECT_EQ(f.fail(c.arrivals[i], failure_of(c.arrivals[i] * 10 + i)), c.counted[i]);
        EXPECT_EQ(f.at(), c.winner);
        EXPECT_TRUE(f.token()->requested());
        const auto first = std::find(c.arrivals.begin(), c.arrivals.end(), c.winner);
        const auto i = static_cast<std::uint64_t>(first - c.arrivals.begin());
        EXPECT_EQ(message(f.error()), "item " + std::to_string(c.winner * 10 + i));
        EXPECT_THROW(f.rethrow(), std::runtime_error);
    }
}

TEST(Pipeline, EarliestFailureWinsAcrossThreads) {
    for (std::uint64_t lowest : {0, 5, 17}) {
        pipeline::Failure f;
        std::vector<std::thread> threads;
        for (std::uint64_t i = 0; i < 8; ++i)
            threads.emplace_back([&f, i, lowest] {
                for (std::uint64_t k = 40; k-- > 0;)
                    f.fail(lowest + i + k * 8, failure_of(lowest + i + k * 8));
            });
        for (auto& t : threads) t.join();
        EXPECT_EQ(f.at(), lowest);
        EXPECT_EQ(message(f.error()), "item " + std::to_string(lowest));
    }
}

// Each wait of a producer, blocked (or about to block), ends when the
// failure asks the stop, whether it comes before or after the wait began.
// Sets up a wait on the failure's token; returns the wait, which answers
// true when it ended for the stop.
using Wait = std::function<bool()>;
struct WaitCase {
    const char* name;
    std::function<Wait(pipeline::Failure&)> set_up;
};

// Every kind of wait a stop must end.
const std::vector<WaitCase>& wait_cases() {
    static const std::vector<WaitCase> cases = {
        {"a full queue's producer",
         [](pipeline::Failure& f) -> Wait {
             auto q = std::make_shared<pipeline::Handoff<int>>(f.token());
             std::vector<int> first{1, 2};
             EXPECT_TRUE(q->put(first));  // never taken
             return [q] {
                 std::vector<int> second{3};
                 return !q->put(second) && second == std::vector<int>{3};
             };
         }},
        {"the owner's wait for items handed back",
         [](pipeline::Failure& f) -> Wait {
             auto back = std::make_shared<pipeline::Sequencer<int>>(0, 4, f.token());
             return [back] { return !back->wait_past(back->returns()); };  // none ever come
         }},
        {"an empty block pool",
         [](pipeline::Failure& f) -> Wait {
             auto pool = std::make_shared<pipeline::BlockPool>(1, 16, f.token());
             auto held = std::make_shared<pipeline::BlockPool::Block>(pool->take());
             EXPECT_TRUE(*held);
             return [pool, held] { return !pool->take(); };
         }},
        {"the owner's wait for its lanes",
         [](pipeline::Failure& f) -> Wait {
             using L = pipeline::Lanes<int, int>;
             auto lanes = std::make_shared<L>(1, 1, 0, 4, f.token());
             lanes->gather(0, 0, 0);
             EXPECT_TRUE(lanes->hand_over(0));
             std::vector<int> jobs;
             EXPECT_TRUE(lanes->take(0, jobs));  // under way, never finished
             return [lanes] { return !lanes->wait_until([] { return false; }); };
         }},
        {"a work stack with work under way",
         [](pipeline::Failure& f) -> Wait {
             auto s = std::make_shared<pipeline::WorkStack<int>>(f.token());
             std::vector<int> one{1};
             s->add(one);
             int item = 0;
             EXPECT_TRUE(s->take(item));  // under way, never finished
             return [s] {
                 int next = 0;
                 return !s->take(next);
             };
         }},
    };
    return cases;
}

TEST(Pipeline, StopWakesEveryWait) {
    for (const WaitCase& c : wait_cases()) {
        for (bool stop_first : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (stop_first ? ", stop first" : ", stop later"));
            pipeline::Failure f;
            const Wait wait = c.set_up(f);
            if (stop_first) f.fail(0, failure_of(0));
            bool stopped = false;
            std::thread waiter([&] { stopped = wait(); });
            f.fail(1, failure_of(1));
            waiter.join();
            EXPECT_TRUE(stopped);
        }
    }
}

// A one-time event between threads.
class Event {
public:
    void set() {
        std::lock_guard lock(mutex_);
        set_ = true;
        changed_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return set_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

// Removes the pipeline's wait hook however a test ends.
struct WaitHookGuard {
    explicit WaitHookGuard(std::function<void(pipeline::WaitPoint)> hook) {
        pipeline::set_wait_hook(std::move(hook));
    }
    WaitHookGuard(const WaitHookGuard&) = delete;
    WaitHookGuard& operator=(const WaitHookGuard&) = delete;
    ~WaitHookGuard() { pipeline::set_wait_hook({}); }
};

// Whether this thread is the one a test holds in its wait.
thread_local bool on_waiter = false;

// A stop asked while another thread is just going into its wait, or has
// just found under the wait's mutex that it may not end yet, ends that wait.
// The waiting thread is held at that point, and the thread asking the stop
// between flagging it and waking the waits, and they are let go in each
// order the wait's mutex allows: each interleaving happens for certain,
// once. A wait that misses its stop hangs the test.
TEST(Pipeline, StopRacedAgainstAWaitAlwaysEndsIt) {
    using pipeline::WaitPoint;
    enum class Order { stop_whole_first, waiter_first, both };
    struct Race {
        const char* name;
        WaitPoint held;
        Order order;
    };
    const Race races[] = {
        {"the stop asked wholly before the wait takes its mutex", WaitPoint::enter,
         Order::stop_whole_first},
        {"the stop flagged before the wait takes its mutex, its wake-up after the wait",
         WaitPoint::enter, Order::waiter_first},
        // Here the waiter holds its mutex, which the stop's wake-up needs.
        {"the stop flagged as the wait goes to sleep", WaitPoint::sleep, Order::both},
    };
    for (const WaitCase& c : wait_cases()) {
        for (const Race& r : races) {
            SCOPED_TRACE(std::string(c.name) + ", " + r.name);
            pipeline::Failure f;
            const Wait wait = c.set_up(f);
            Event waiter_held, let_waiter_go, stop_flagged, let_stop_go;
            bool held_once = false;  // the waiter's own
            const WaitHookGuard hook([&](WaitPoint p) {
                if (p == WaitPoint::waking) {
                    stop_flagged.set();
                    let_stop_go.wait();
                } else if (p == r.held && on_waiter && !held_once) {
                    held_once = true;
                    waiter_held.set();
                    let_waiter_go.wait();
                }
            });
            bool stopped = false;
            std::thread waiter([&] {
                on_waiter = true;
                stopped = wait();
            });
            waiter_held.wait();
            std::thread stopper([&] { f.fail(0, failure_of(0)); });
            stop_flagged.wait();
            switch (r.order) {
                case Order::stop_whole_first:
                    let_stop_go.set();
                    stopper.join();
                    let_waiter_go.set();
                    waiter.join();
                    break;
                case Order::waiter_first:
                    let_waiter_go.set();
                    waiter.join();
                    let_stop_go.set();
                    stopper.join();
                    break;
                case Order::both:
                    let_stop_go.set();
                    let_waiter_go.set();
                    waiter.join();
                    stopper.join();
                    break;
            }
            EXPECT_TRUE(held_once);
            EXPECT_TRUE(stopped);
        }
    }
}

// A consumer goes on after a stop: what was handed over before is still
// taken, in order, and it ends only when the queue is closed.
TEST(Pipeline, ConsumerTakesWhatPrecedesAStopThenEndsAtClose) {
    pipeline::Failure f;
    pipeline::Handoff<int> q(f.token());
    std::vector<int> batch{1, 2, 3};
    ASSERT_TRUE(q.put(batch));
    EXPECT_TRUE(batch.empty());
    f.fail(0, failure_of(0));
    std::vector<int> more{4};
    EXPECT_FALSE(q.put(more));
    std::vector<int> seen;
    std::thread consumer([&] {
        std::vector<int> got;
        while (q.take(got)) {
            seen.insert(seen.end(), got.begin(), got.end());
            q.finished(got.size());
            got.clear();
        }
    });
    q.close(more);
    consumer.join();
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(q.done(), 4u);
}

// The producer is never more than `depth` batches ahead of the consumer:
// each take holds one batch, the items come in order, and a batch waits
// while `depth` others are queued.
TEST(Pipeline, QueueHoldsItsDepthOfBatches) {
    for (std::size_t depth : {1, 4}) {
        for (std::size_t batch_size : {1, 3, 64}) {
            SCOPED_TRACE("depth " + std::to_string(depth) + ", batch " +
                         std::to_string(batch_size));
            pipeline::Handoff<int> q({}, depth);
            std::vector<std::size_t> takes;
            std::vector<int> seen;
            std::thread consumer([&] {
                std::vector<int> got;
                while (q.take(got)) {
                    takes.push_back(got.size());
                    seen.insert(seen.end(), got.begin(), got.end());
                    q.finished(got.size());
                    got.clear();
                }
            });
            int next = 0;
            std::vector<int> batch;
            for (int b = 0; b < 200; ++b) {
                for (std::size_t i = 0; i < batch_size; ++i) batch.push_back(next++);
                ASSERT_TRUE(q.put(batch));
                ASSERT_TRUE(batch.empty());
            }
            std::vector<int> none;
            q.close(none);
            consumer.join();
            for (std::size_t n : takes) EXPECT_LE(n, batch_size);
            ASSERT_EQ(seen.size(), static_cast<std::size_t>(next));
            for (int i = 0; i < next; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
        }

        // Single-threaded: `depth` batches queued bar the next one.
        SCOPED_TRACE("depth " + std::to_string(depth));
        pipeline::Handoff<int> q({}, depth);
        for (std::size_t i = 0; i < depth; ++i) {
            std::vector<int> one{static_cast<int>(i)};
            ASSERT_TRUE(q.put_if_room(one));
        }
        std::vector<int> b{-1};
        EXPECT_FALSE(q.put_if_room(b));
        EXPECT_FALSE(q.put_if_idle(b));
        std::vector<int> got;
        ASSERT_TRUE(q.take(got));
        EXPECT_EQ(got, std::vector<int>{0});
        EXPECT_TRUE(q.put_if_room(b));   // one taken: room for one more
        EXPECT_FALSE(q.put_if_idle(b));  // but the consumer is under way
        q.finished(got.size());
        for (std::size_t i = 1; i <= depth; ++i) {
            got.clear();
            ASSERT_TRUE(q.take(got));
            q.finished(got.size());
        }
        EXPECT_EQ(got, std::vector<int>{-1});
        std::vector<int> c{7};
        EXPECT_TRUE(q.put_if_idle(c));
    }
}

// Several threads share a work stack whose items add more: every item is
// worked on exactly once, and all of them end when none is left.
TEST(Pipeline, WorkStackEndsWhenNoWorkIsLeft) {
    for (std::size_t threads : {1, 2, 4}) {
        SCOPED_TRACE(threads);
        pipeline::WorkStack<int> s;
        std::vector<int> root{1};
        s.add(root);
        std::vector<std::vector<int>> done(threads);
        pipeline::Workers w;
        auto work = [&](std::size_t t) {
            int item = 0;
            while (s.take(item)) {
                done[t].push_back(item);
                // A binary tree of 255 items, numbered as a heap.
                std::vector<int> children;
                if (item < 128) children = {item * 2, item * 2 + 1};
                s.add(children);
                s.finished();
            }
        };
        const std::size_t helpers = w.start(threads - 1, [&](std::size_t i) { work(i + 1); });
        EXPECT_EQ(helpers, threads - 1);
        work(0);
        w.join();
        std::vector<int> all;
        for (auto& d : done) all.insert(all.end(), d.begin(), d.end());
        std::sort(all.begin(), all.end());
        ASSERT_EQ(all.size(), 255u);
        for (int i = 0; i < 255; ++i) EXPECT_EQ(all[static_cast<std::size_t>(i)], i + 1);
    }
}

// An item that notes the thread that dropped it.
struct Noted {
    int value = 0;
    std::shared_ptr<std::vector<std::thread::id>> dropped;
    Noted(int v, std::shared_ptr<std::vector<std::thread::id>> d)
        : value(v), dropped(std::move(d)) {}
    Noted(Noted&& o) noexcept : value(o.value), dropped(std::move(o.dropped)) {}
    Noted& operator=(Noted&& o) noexcept {
        value = o.value;
        dropped = std::move(o.dropped);
        return *this;
    }
    ~Noted() {
        if (dropped) dropped->push_back(std::this_thread::get_id());
    }
};

// Items handed back out of order from several threads are committed in
// their order; one that fails (never handed back) stops the commits there,
// and the items after it are dropped on the owner's thread, never on a
// helper's.
TEST(Pipeline, SequencerCommitsInOrderAndDropsOnItsOwnThread) {
    for (const std::uint64_t failing : {pipeline::Failure::none, std::uint64_t{37}}) {
        SCOPED_TRACE(failing == pipeline::Failure::none ? "all handed back" : "item 37 fails");
        constexpr std::uint64_t items = 200;
        auto stop = std::make_shared<pipeline::Stop>();
        pipeline::Sequencer<Noted> seq(0, items, stop);
        auto dropped = std::make_shared<std::vector<std::thread::id>>();
        // Helpers only move items on, so `dropped` is touched here alone.
        std::vector<std::thread> helpers;
        for (int h = 0; h < 3; ++h) {
            helpers.emplace_back([&, h] {
                std::vector<std::pair<std::uint64_t, Noted>> back;
                // Each helper finishes its items last first.
                for (std::uint64_t i = items; i-- > 0;) {
                    if (i % 3 != static_cast<std::uint64_t>(h) || i == failing) continue;
                    back.emplace_back(i, Noted(static_cast<int>(i), dropped));
                    if (back.size() == 7) seq.hand_back(back);
                }
                seq.hand_back(back);
            });
        }
        for (std::thread& t : helpers) t.join();
        std::vector<int> committed;
        seq.advance(failing, [&](std::uint64_t i, Noted& n) {
            EXPECT_EQ(static_cast<std::uint64_t>(n.value), i);
            committed.push_back(n.value);
            n.dropped.reset();
            return true;
        });
        const std::uint64_t expected = std::min(failing, items);
        ASSERT_EQ(committed.size(), expected);
        for (std::uint64_t i = 0; i < expected; ++i) EXPECT_EQ(committed[i], static_cast<int>(i));
        EXPECT_EQ(seq.next(), expected);
        seq.drop_from(0);
        // Each dropped item was dropped here, once.
        EXPECT_EQ(dropped->size(), items - expected - (failing == pipeline::Failure::none ? 0 : 1));
        for (std::thread::id who : *dropped) EXPECT_EQ(who, std::this_thread::get_id());
    }
}

// Only the items of the window, from the next one to commit, may be handed
// back: one outside it would never be committed and its owner would wait
// for it for ever, so it is refused loudly. Those handed back beside it are
// kept; after a failure, everything from the failed item on is dropped
// wherever it falls.
TEST(Pipeline, SequencerRefusesAnItemOutsideItsWindow) {
    constexpr std::uint64_t none = pipeline::Sequencer<int>::none;
    using Numbers = std::vector<std::uint64_t>;
    struct Case {
        const char* name;
        std::uint64_t index;      // handed back between 11 and 10, then 12 alone
        std::uint64_t failed_at;  // none: no failure
        bool refused;
        Numbers committed;
    };
    const Case cases[] = {
        {"the window's last", 13, none, false, {10, 11, 12, 13}},
        {"one past the window", 14, none, true, {10, 11, 12}},
        {"far past the window", 1u << 20, none, true, {10, 11, 12}},
        {"before the next to commit", 9, none, true, {10, 11, 12}},
        {"past the window, after a failure before it", 14, 12, false, {10, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window: items 10 to 13.
        pipeline::Sequencer<int> seq(10, 4, std::make_shared<pipeline::Stop>());
        Numbers committed;
        const auto commit = [&](std::uint64_t i, int& item) {
            EXPECT_EQ(static_cast<std::uint64_t>(item), i);
            committed.push_back(i);
            return true;
        };
        if (c.failed_at != none) seq.drop_from(c.failed_at);
        std::vector<std::pair<std::uint64_t, int>> back{
            {11, 11}, {c.index, static_cast<int>(c.index)}, {10, 10}};
        seq.hand_back(back);
        if (c.refused) {
            try {
                seq.advance(none, commit);
                ADD_FAILURE() << "not refused";
            } catch (const std::logic_error& e) {
                EXPECT_NE(std::string(e.what()).find("item " + std::to_string(c.index) + " "),
                          std::string::npos)
                    << e.what();
            }
            EXPECT_TRUE(committed.empty());
        }
        back = {{12, 12}};
        seq.hand_back(back);
        seq.advance(none, commit);
        EXPECT_EQ(committed, c.committed);
    }
}

// Restores the thread limit however a test ends.
struct ThreadLimit {
    explicit ThreadLimit(long n) { pipeline::limit_threads(n); }
    ~ThreadLimit() { pipeline::limit_threads(-1); }
    ThreadLimit(const ThreadLimit&) = delete;
    ThreadLimit& operator=(const ThreadLimit&) = delete;
};

// Two lanes, each a thread that hands its jobs back as items of the same
// number, and the number of items put into effect.
struct TwoLanes {
    pipeline::Failure failure;
    pipeline::Lanes<std::uint64_t, std::uint64_t> lanes{2, 1, 0, 16, failure.token()};
    pipeline::Workers workers;
    std::uint64_t committed = 0;

    TwoLanes() {
        EXPECT_EQ(workers.start(2,
                                [this](std::size_t i) {
                                    std::vector<std::uint64_t> jobs;
                                    decltype(lanes)::Finished back;
                                    while (lanes.take(i, jobs)) {
                                        for (std::uint64_t j : jobs) back.emplace_back(j, j);
                                        lanes.finished(i, back, jobs.size());
                                        jobs.clear();
                                    }
                                }),
                  2u);
    }
    ~TwoLanes() {
        lanes.close();
        workers.join();
    }
    TwoLanes(const TwoLanes&) = delete;
    TwoLanes& operator=(const TwoLanes&) = delete;

    // The owner's wait until `n` items are put into effect.
    void wait_for(std::uint64_t n) {
        EXPECT_TRUE(lanes.wait_until([&] {
            committed = lanes.back().advance(UINT64_MAX,
                                             [](std::uint64_t, std::uint64_t&) { return true; });
            return committed >= n;
        }));
    }
};

// Items are put into effect in order, so a wait for one may wait behind a
// job still in any lane's batch: the wait hands every lane its batch, not
// only those its caller handed over (a caller that handed over one lane's
// batch alone and waited hung). The owner is checked at each point where it
// goes to sleep: no batch is left in its hands there, whatever the lanes
// have done meanwhile.
TEST(Pipeline, LanesWaitHandsEveryBatchOverWhoeverCallsIt) {
    struct Case {
        const char* name;
        std::vector<std::size_t> handed;  // the lanes whose batch the caller hands over
    };
    const Case cases[] = {
        {"the caller hands over nothing", {}},
        {"the caller hands over the later items' lane only", {1}},
        {"the caller hands over the first item's lane only", {0}},
        {"the caller hands over both", {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoLanes two;
        // Item 0 in lane 0, items 1 to 5 in lane 1.
        two.lanes.gather(0, 0, 1);
        for (std::uint64_t i = 1; i < 6; ++i) two.lanes.gather(1, i, 1);
        for (std::size_t lane : c.handed) EXPECT_TRUE(two.lanes.hand_over(lane));
        const std::thread::id owner = std::this_thread::get_id();
        // A batch left in the owner's hands as it goes to sleep would never
        // be done: that ends the wait here rather than hang the test.
        const WaitHookGuard hook([&](pipeline::WaitPoint p) {
            if (p != pipeline::WaitPoint::sleep || std::this_thread::get_id() != owner) return;
            if (two.lanes.gathered(0) != 0 || two.lanes.gathered(1) != 0)
                throw std::runtime_error("a batch left in the owner's hands as it sleeps");
        });
        EXPECT_NO_THROW(two.wait_for(6));
        EXPECT_EQ(two.committed, 6u);
        EXPECT_EQ(two.lanes.gathered(0) + two.lanes.gathered(1), 0u);
    }
}

// A wait that nothing can end any more says so at once, rather than sleep
// for ever: every job handed over is finished and handed back, and the
// wait is not over (it waits for more than was given, or for an item a
// lane never handed back).
TEST(Pipeline, LanesWaitThatNothingCanEndIsRefused) {
    struct Case {
        const char* name;
        std::uint64_t jobs;     // items 0 .. jobs-1, each lane in turn
        std::uint64_t awaited;  // items to be put into effect
        bool refused;
    };
    const Case cases[] = {
        {"a wait with nothing given", 0, 1, true},
        {"a wait for more than was given", 3, 4, true},
        {"a wait for what was given", 3, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoLanes two;
        for (std::uint64_t i = 0; i < c.jobs; ++i) two.lanes.gather(i % 2, i, 1);
        if (c.refused) {
            EXPECT_THROW(two.lanes.wait_until([&] {
                return two.lanes.back().advance(UINT64_MAX, [](std::uint64_t, std::uint64_t&) {
                    return true;
                }) >= c.awaited;
            }),
                         std::logic_error);
        } else {
            two.wait_for(c.awaited);
            EXPECT_EQ(two.committed, c.awaited);
        }
    }
}

// The helper alongside works on each item given while the owner goes on,
// and hands it back whole; giving twice without taking back, or taking
// back what was not given, is refused.
TEST(Pipeline, AlongsideWorksOnOneItemAtATime) {
    std::atomic<int> worked{0};
    pipeline::Alongside<std::vector<int>> helper([&](std::vector<int>& v) {
        for (int& x : v) x *= 2;
        ++worked;
    });
    ASSERT_TRUE(helper.started());
    for (int round = 1; round <= 3; ++round) {
        std::vector<int> item{round, round + 1};
        helper.give(item);
        EXPECT_TRUE(item.empty());
        std::vector<int> other{5};
        EXPECT_THROW(helper.give(other), std::logic_error);
        helper.take(item);
        EXPECT_EQ(item, (std::vector<int>{2 * round, 2 * round + 2}));
    }
    EXPECT_EQ(worked.load(), 3);
    std::vector<int> none;
    EXPECT_THROW(helper.take(none), std::logic_error);

    const ThreadLimit no_threads(0);
    pipeline::Alongside<int> without([](int&) {});
    EXPECT_FALSE(without.started());
    int x = 1;
    EXPECT_THROW(without.give(x), std::logic_error);
}

TEST(Pipeline, BlockPoolLendsItsBlocksAgain) {
    pipeline::BlockPool pool(2, 64);
    EXPECT_EQ(pool.block_size(), 64u);
    auto a = pool.take();
    auto b = pool.take();
    ASSERT_TRUE(a && b);
    char* first = a.get();
    std::thread later([&] { pool.give(std::move(a)); });
    auto c = pool.take();  // waits for the one given back
    later.join();
    EXPECT_EQ(c.get(), first);
}

TEST(Pipeline, WorkersStartWhatTheSystemGives) {
    for (long limit : {0L, 1L, 3L, -1L}) {
        SCOPED_TRACE(limit);
        ThreadLimit guard(limit);
        pipeline::Workers w;
        std::atomic<int> ran{0};
        const std::size_t n = w.start(3, [&](std::size_t) { ++ran; });
        w.join();
        EXPECT_EQ(n, limit < 0 ? 3u : static_cast<std::size_t>(limit));
        EXPECT_EQ(ran.load(), static_cast<int>(n));
    }
}

// However many helpers can be started (none, some, all), packing and
// unpacking do the whole work: the archive and the files are the same.
// (Packing starts up to three: the walk's, the writer's, the writeback's;
// unpacking one per lane.)
TEST(Pipeline, StagesFinishOnTheCallerWithoutHelpers) {
    TempDir tmp;
    std::string big(5 << 20, 'B');
    for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>(i / 4096);
    std::vector<std::pair<std::string, std::string>> files{{"big.bin", big}};
    for (int d = 0; d < 6; ++d)
        for (int f = 0; f < 30; ++f)
            files.emplace_back(
                "d" + std::to_string(d) + "/f" + std::to_string(f) + ".txt",
                std::string(static_cast<std::size_t>(f * 37), 'x') + std::to_string(d));
    std::sort(files.begin(), files.end());
    for (const auto& [name, data] : files) write_file(tmp.path() / "src" / name, data);

    std::string expected;
    for (long limit : {-1L, 0L, 1L, 2L, 3L}) {
        SCOPED_TRACE(limit);
        ThreadLimit guard(limit);
        const fs::path archive = tmp.path() / ("a" + std::to_string(limit + 1) + ".varn");
        create_varn((tmp.path() / "src").string(), archive.string());
        const std::string bytes = read_file(archive);
        if (expected.empty()) expected = bytes;
        EXPECT_EQ(bytes, expected);
        const fs::path out = tmp.path() / ("x" + std::to_string(limit + 1));
        pipeline::limit_threads(limit);  // anew: the extraction's lanes
        extract_varn(archive.string(), out.string());
        EXPECT_EQ(tree(out), files);
    }
}

}  // namespace
}  // namespace varn::test
