/*
 * Runs indexed tasks on a bounded set of threads and checks where each result lands, which thread
 * ran it and what happens when a start or a task fails. The thread starter is a parameter of
 * run_scoped_tasks, so the tests can pass the real one, one that fails at chosen attempts, or one
 * that throws. Task bodies write to locals of the test, which works because the tasks are over
 * once the call returns. The last two tests start single threads directly, one joined and one
 * detached.
 */
#include "platform/thread/scoped_workers.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace platform::thread {
namespace {

std::string worker_name() {
    char buf[64] = {};
    pthread_getname_np(pthread_self(), buf, sizeof buf);
    return buf;
}

// Starts real threads but lets chosen starts fail, and counts the attempts.
struct CountingStarter {
    std::set<int> failing;  // 0-based attempt numbers
    // Shared because starter() returns a callable that holds copies: the test still reads the
    // count from its own object after the callable has been passed on.
    std::shared_ptr<std::atomic<int>> attempts = std::make_shared<std::atomic<int>>(0);

    ThreadStarter starter() const {
        return [failing = failing, attempts = attempts](std::string_view name,
                                                        std::function<void()> body) -> Result<WorkerThread> {
            // fetch_add returns the value before the addition, so the first attempt is number 0,
            // as in the failing set. Failed attempts count too.
            int n = attempts->fetch_add(1);
            if (failing.count(n)) return fail("Resource temporarily unavailable");
            return start_worker_thread(name, std::move(body));
        };
    }
};

TEST(ScopedWorkers, ResultsStandAtTheirTaskIndex) {
    struct Case {
        char const* name;
        std::size_t count;
        std::size_t workers;
    } const cases[] = {
        {"no tasks", 0, 4},
        {"fewer tasks than workers", 3, 8},
        {"as many", 5, 5},
        {"more tasks than workers", 41, 3},
        {"zero workers means one", 7, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each value is derived from its index, so a result stored in the wrong slot shows up:
        // slot 4 must hold 40.
        auto results = run_scoped_tasks<std::size_t>(c.count, c.workers, "velmor-test", start_worker_thread,
                                                     [](std::size_t i) { return i * 10; });
        ASSERT_EQ(results.size(), c.count);
        for (std::size_t i = 0; i < c.count; ++i) {
            ASSERT_TRUE(results[i].has_value());
            EXPECT_EQ(*results[i], i * 10);
        }
    }
}

TEST(ScopedWorkers, NeverRunsMoreWorkersThanTheBound) {
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    std::mutex ids_mutex;
    std::set<std::thread::id> ids;
    CountingStarter counting;
    auto results = run_scoped_tasks<int>(50, 4, "velmor-test", counting.starter(), [&](std::size_t) {
        int now = running.fetch_add(1) + 1;
        // Raises the maximum without a lock. A failed exchange reloads seen: with now at 3, if
        // another worker stores 4 first, seen becomes 4 and the loop ends without lowering the
        // maximum.
        for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {}
        {
            std::lock_guard lock(ids_mutex);
            ids.insert(std::this_thread::get_id());
        }
        running.fetch_sub(1);
        return 1;
    });
    // Fifty tasks with a bound of four must lead to exactly four starts, so the threads are reused
    // from task to task.
    EXPECT_EQ(counting.attempts->load(), 4);
    // An upper bound only, since scheduling may let fewer workers take all the tasks.
    EXPECT_LE(most.load(), 4);
    EXPECT_LE(ids.size(), 4u);
    EXPECT_EQ(ids.count(std::this_thread::get_id()), 0u);
    for (auto const& r : results) EXPECT_EQ(r, 1);
}

TEST(ScopedWorkers, EachTaskHasItsOwnNamedThreadWhenTheyFit) {
    std::mutex m;
    std::vector<std::thread::id> ids(6);
    std::vector<std::string> names(6);
    std::vector<std::size_t> stacks(6);
    run_scoped_tasks<int>(6, 8, "velmor-parse", start_worker_thread, [&](std::size_t i) {
        pthread_attr_t attr;
        std::size_t stack = 0;
        // A successful call fills attr, which must then be destroyed. On failure the stack size
        // stays 0 and the size check below fails.
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            pthread_attr_getstacksize(&attr, &stack);
            pthread_attr_destroy(&attr);
        }
        std::lock_guard lock(m);
        ids[i] = std::this_thread::get_id();
        names[i] = worker_name();
        stacks[i] = stack;
        return 0;
    });
    EXPECT_EQ(std::set<std::thread::id>(ids.begin(), ids.end()).size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NE(ids[i], std::this_thread::get_id());
        EXPECT_EQ(names[i], "velmor-parse");
        EXPECT_GE(stacks[i], kMinWorkerStackBytes);
    }
}

TEST(ScopedWorkers, TasksOfAWorkerThatCannotStartRunOnTheCallingThread) {
    struct Case {
        char const* name;
        std::set<int> failing;
        std::size_t count;
        std::size_t workers;
        std::set<std::size_t> on_caller;  // tasks that must run on the caller
    } const cases[] = {
        {"every start fails", {0, 1, 2}, 9, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"the second start fails", {1}, 4, 4, {1}},
        {"the first of two fails, the other drains", {0}, 6, 2, {0}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the first member is given; attempts keeps its default, so each case counts from 0.
        CountingStarter counting{c.failing};
        std::mutex m;
        std::vector<std::thread::id> ids(c.count);
        auto results = run_scoped_tasks<std::size_t>(c.count, c.workers, "velmor-test", counting.starter(),
                                                     [&](std::size_t i) {
                                                         std::lock_guard lock(m);
                                                         ids[i] = std::this_thread::get_id();
                                                         return i;
                                                     });
        for (std::size_t i = 0; i < c.count; ++i) {
            EXPECT_EQ(results[i], i);
            // Just the listed tasks are tied to the caller; for the others either thread is
            // accepted. With four tasks, four workers and start 1 failing, task 1 must run here.
            if (c.on_caller.count(i)) {
                EXPECT_EQ(ids[i], std::this_thread::get_id()) << i;
            }
        }
    }
}

TEST(ScopedWorkers, ATaskThatThrowsLeavesOnlyItsOwnResultEmpty) {
    // A real starter, an empty one and one that throws must all give the same results, although
    // the last two never supply a worker.
    for (ThreadStarter starter :
         {ThreadStarter(start_worker_thread), ThreadStarter(nullptr),
          ThreadStarter([](std::string_view, std::function<void()>) -> Result<WorkerThread> {
              throw std::runtime_error("cannot start");
          })}) {
        auto results = run_scoped_tasks<int>(5, 2, "velmor-test", starter, [](std::size_t i) {
            if (i == 3) throw std::runtime_error("broken");
            return static_cast<int>(i);
        });
        ASSERT_EQ(results.size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            // Task 3 throws, so slot 3 is empty while 0, 1, 2 and 4 keep their values. The task
            // after the broken one must still run.
            if (i == 3)
                EXPECT_FALSE(results[i].has_value());
            else
                EXPECT_EQ(results[i], static_cast<int>(i));
        }
    }
}

TEST(ScopedWorkers, AWorkerThreadSwallowsWhatItsBodyThrows) {
    // An exception that leaves the function of a std::thread ends the process, so merely getting
    // past the join shows that it was caught.
    auto t = start_worker_thread("velmor-test", [] { throw std::runtime_error("escapes"); });
    ASSERT_TRUE(t.has_value()) << t.error().message;
    t->join();
    EXPECT_FALSE(t->joinable());
    // A stand-in runs its join action once.
    int joins = 0;
    {
        WorkerThread stand_in([&joins] { ++joins; });
        // The move must take the join action along. Otherwise the destructors of the two objects
        // at the end of the block could run it a second time.
        WorkerThread moved = std::move(stand_in);
        moved.join();
    }
    EXPECT_EQ(joins, 1);
}

TEST(DetachedThread, RunsNamedOnABigStackAndSwallowsWhatItThrows) {
    struct Seen {
        std::string name;
        std::size_t stack = 0;
        // Starts as true so that a failed attribute lookup fails the test instead of passing for a
        // detached thread.
        bool joinable = true;
    };
    for (bool throws : {false, true}) {
        // Shared with the body because nobody joins this thread: it may still be using the promise
        // after get() has returned and the loop has moved on.
        auto seen = std::make_shared<std::promise<Seen>>();
        auto future = seen->get_future();
        auto started = start_detached_thread("velmor-detached-long-name", [seen, throws] {
            Seen s;
            s.name = worker_name();
            pthread_attr_t attr;
            if (pthread_getattr_np(pthread_self(), &attr) == 0) {
                pthread_attr_getstacksize(&attr, &s.stack);
                int state = PTHREAD_CREATE_JOINABLE;
                pthread_attr_getdetachstate(&attr, &state);
                s.joinable = state == PTHREAD_CREATE_JOINABLE;
                pthread_attr_destroy(&attr);
            }
            // Set before the throw, so that get() returns in both rounds.
            seen->set_value(s);
            if (throws) throw std::runtime_error("escapes");
        });
        ASSERT_TRUE(started) << started.error().message;
        auto s = future.get();
        // The given name is longer than the 15 bytes Linux keeps, so only its first 15 are seen.
        EXPECT_EQ(s.name, "velmor-detached");
        EXPECT_GE(s.stack, kMinWorkerStackBytes);
        EXPECT_FALSE(s.joinable);
    }
}

}  // namespace
}  // namespace platform::thread
