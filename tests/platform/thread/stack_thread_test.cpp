/*
 * Hands jobs that need a large stack from small-stacked callers to other threads and checks that
 * run_with_stack behaves like a plain call: the job has finished and its writes are visible on
 * return. The tests also cover two callers at once and a thread whose own stack is already
 * granted, where the job stays on that thread.
 */
#include "platform/thread/stack_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/thread/sized_thread.h"

namespace platform::thread {
namespace {

constexpr std::size_t kJobStack = std::size_t{16} << 20;

// Jobs shorter and longer than a hand-off's wait before it sleeps, from
// more callers at once than workers stay idle, so hand-offs that wait
// awake, hand-offs that sleep and workers that quit all happen.
TEST(StackThread, EveryJobRunsOnceOnALargeStackAndItsWritesAreSeenAfter) {
    struct Case {
        char const* name;
        std::chrono::microseconds sleep;
        int rounds;
    } const cases[] = {
        {"empty", std::chrono::microseconds(0), 2000},
        {"short", std::chrono::microseconds(20), 300},
        {"longer than the wait", std::chrono::microseconds(400), 40},
    };
    constexpr int kCallers = 6;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> ran{0};
        std::atomic<int> faults{0};
        std::vector<SizedThread> callers;
        for (int t = 0; t < kCallers; ++t) {
            // Callers get 1 MiB while a job asks for 16 MiB, so their own stacks are too small for
            // it. The body captures locals by reference, so the joins below must come before they
            // go out of scope.
            auto caller = start_sized_thread("test-caller", std::size_t{1} << 20, [&] {
                for (int i = 0; i < c.rounds; ++i) {
                    // A plain int written by the job and read by the caller without a lock, so it
                    // relies on run_with_stack for ordering. It is reset to -1, which no round
                    // number equals.
                    int written = -1;
                    std::size_t grant = 0;
                    std::function<void()> const job = [&] {
                        if (c.sleep.count() > 0) std::this_thread::sleep_for(c.sleep);
                        grant = current_stack_grant();
                        written = i;
                        ran.fetch_add(1);
                    };
                    run_with_stack("test-stack", kJobStack, job);
                    if (written != i || grant < kJobStack) faults.fetch_add(1);
                }
            });
            ASSERT_TRUE(caller.has_value()) << caller.error().message;
            callers.push_back(std::move(*caller));
        }
        for (auto& caller : callers) caller.join();
        // For the empty jobs this is 6 * 2000 = 12000 runs, so a lost or repeated job changes the
        // sum.
        EXPECT_EQ(ran.load(), kCallers * c.rounds);
        EXPECT_EQ(faults.load(), 0);
    }
}

TEST(StackThread, CallersRunAtOnceAndAGrantedThreadRunsItsOwnJobs) {
    // Each job waits for the other caller's job to start: on one thread
    // they would never meet.
    std::atomic<int> started{0};
    std::atomic<int> met{0};
    auto meet = [&] {
        std::function<void()> const job = [&] {
            started.fetch_add(1);
            // The deadline turns a missed meeting into a failed count instead of a hang.
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (started.load() < 2 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
            if (started.load() >= 2) met.fetch_add(1);
        };
        run_with_stack("test-stack", kJobStack, job);
    };
    auto a = start_sized_thread("test-caller-a", std::size_t{1} << 20, meet);
    auto b = start_sized_thread("test-caller-b", std::size_t{1} << 20, meet);
    ASSERT_TRUE(a.has_value() && b.has_value());
    a->join();
    b->join();
    EXPECT_EQ(met.load(), 2);

    std::thread::id caller_id;
    std::thread::id job_id;
    auto granted = start_sized_thread("test-granted", kJobStack, [&] {
        // The grant equals the size requested next, so the job runs in place and both ids match.
        grant_current_stack(kJobStack);
        caller_id = std::this_thread::get_id();
        run_with_stack("test-stack", kJobStack, [&] { job_id = std::this_thread::get_id(); });
    });
    ASSERT_TRUE(granted.has_value());
    granted->join();
    EXPECT_EQ(job_id, caller_id);
}

}  // namespace
}  // namespace platform::thread
