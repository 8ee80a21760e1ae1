// Where UI work runs: a foreground queue on the UI thread, a background pool and
// foreground timers. `ThreadDispatcher` is the real one (named pool threads);
// `TestDispatcher` runs everything on the calling thread under virtual time so
// tests step tasks deterministically.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/thread/sized_thread.h"

namespace platform::ui {

using Duration = std::chrono::nanoseconds;
using namespace std::chrono_literals;

class Dispatcher {
public:
    virtual ~Dispatcher() = default;
    // Runs `fn` on the UI thread; callable from any thread.
    virtual void post(std::function<void()> fn) = 0;
    // Runs `fn` on a background thread; callable from any thread.
    virtual void post_background(std::function<void()> fn) = 0;
    // Runs `fn` on the UI thread once `delay` has passed.
    virtual void post_after(Duration delay, std::function<void()> fn) = 0;
    // Time since the dispatcher started.
    virtual Duration now() const = 0;
};

// One thread does everything: background jobs run when the test steps, and time
// moves only through `advance_clock`.
class TestDispatcher : public Dispatcher {
public:
    void post(std::function<void()> fn) override;
    void post_background(std::function<void()> fn) override;
    void post_after(Duration delay, std::function<void()> fn) override;
    Duration now() const override { return now_; }

    // Runs one queued foreground job, else one background job; false when idle.
    bool tick();
    // Runs queued work until none is left (timers in the future stay pending).
    void run_until_parked();
    // Moves virtual time forward, firing due timers in order and running the
    // work they queue.
    void advance_clock(Duration by);
    std::size_t pending_timers() const { return timers_.size(); }
    bool has_pending_work() const { return !foreground_.empty() || !background_.empty(); }

private:
    std::deque<std::function<void()>> foreground_, background_;
    std::multimap<Duration, std::function<void()>> timers_;
    Duration now_{0};
};

// Foreground work is run by whoever drives the event loop (`run_until`); the
// background pool has `threads` named threads.
class ThreadDispatcher : public Dispatcher {
public:
    explicit ThreadDispatcher(std::size_t threads = 4);
    ~ThreadDispatcher() override;

    void post(std::function<void()> fn) override;
    void post_background(std::function<void()> fn) override;
    void post_after(Duration delay, std::function<void()> fn) override;
    Duration now() const override;

    // Runs foreground work and due timers until `done` holds or `limit` passes;
    // returns whether `done` held.
    bool run_until(std::function<bool()> const& done, Duration limit);

private:
    void worker();
    void spin_for_work();

    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::mutex foreground_mutex_;  // guards foreground_ and timers_
    std::condition_variable foreground_ready_;
    std::deque<std::function<void()>> foreground_;
    std::multimap<Duration, std::function<void()>> timers_;
    std::mutex background_mutex_;  // guards background_ and stopping_
    std::condition_variable background_ready_;
    std::deque<std::function<void()>> background_;
    bool stopping_ = false;
    // Read without the lock by spinning threads; written under it.
    std::atomic<std::size_t> queued_{0};
    // Threads spinning for the next job; it drops under background_mutex_.
    std::atomic<std::size_t> spinning_{0};
    std::vector<thread::SizedThread> threads_;
};

}  // namespace platform::ui
