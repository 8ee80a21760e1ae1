#include "platform/ui/dispatcher.h"

#include <chrono>
#include <string>

#include "platform/memory/idle_release.h"
#include "platform/thread/sized_thread.h"
#include "platform/thread/stack_thread.h"

namespace platform::ui {

void TestDispatcher::post(std::function<void()> fn) { foreground_.push_back(std::move(fn)); }
void TestDispatcher::post_background(std::function<void()> fn) { background_.push_back(std::move(fn)); }
void TestDispatcher::post_after(Duration delay, std::function<void()> fn) {
    timers_.emplace(now_ + std::max(delay, Duration{0}), std::move(fn));
}

bool TestDispatcher::tick() {
    auto& q = !foreground_.empty() ? foreground_ : background_;
    if (q.empty()) return false;
    auto fn = std::move(q.front());
    q.pop_front();
    fn();
    return true;
}

void TestDispatcher::run_until_parked() {
    while (true) {
        while (tick()) {}
        // Timers already due (a zero delay) fire without moving the clock.
        if (timers_.empty() || timers_.begin()->first > now_) return;
        auto fn = std::move(timers_.begin()->second);
        timers_.erase(timers_.begin());
        fn();
    }
}

void TestDispatcher::advance_clock(Duration by) {
    Duration target = now_ + by;
    run_until_parked();
    while (!timers_.empty() && timers_.begin()->first <= target) {
        now_ = std::max(now_, timers_.begin()->first);
        auto fn = std::move(timers_.begin()->second);
        timers_.erase(timers_.begin());
        fn();
        run_until_parked();
    }
    now_ = target;
    run_until_parked();
}

ThreadDispatcher::ThreadDispatcher(std::size_t threads) {
    for (std::size_t i = 0; i < threads; ++i) {
        auto t =
            thread::start_sized_thread("ui-background-" + std::to_string(i), thread::kDeepStackBytes, [this] {
                thread::grant_current_stack(thread::kDeepStackBytes);
                worker();
            });
        if (t) threads_.push_back(std::move(*t));
    }
}

ThreadDispatcher::~ThreadDispatcher() {
    {
        std::lock_guard lock(background_mutex_);
        stopping_ = true;
    }
    background_ready_.notify_all();
    for (auto& t : threads_) t.join();
}

void ThreadDispatcher::worker() {
    // A thread that has had no work this long gives back what its jobs left
    // free, once per idle spell; by then the UI thread has dropped what the
    // last job handed over.
    constexpr auto kIdleRelease = std::chrono::seconds(1);
    bool released = true;
    bool just_worked = false;
    while (true) {
        if (just_worked) spin_for_work();
        std::function<void()> job;
        {
            std::unique_lock lock(background_mutex_);
            if (just_worked) spinning_.fetch_sub(1, std::memory_order_relaxed);
            just_worked = false;
            auto const ready = [&] { return stopping_ || !background_.empty(); };
            if (!released && !background_ready_.wait_for(lock, kIdleRelease, ready)) {
                lock.unlock();
                memory::release_idle_thread_memory();
                released = true;
                continue;
            }
            background_ready_.wait(lock, ready);
            if (stopping_) return;
            job = std::move(background_.front());
            background_.pop_front();
            queued_.store(background_.size(), std::memory_order_relaxed);
        }
        job();
        released = false;
        just_worked = true;
    }
}

void ThreadDispatcher::spin_for_work() {
    // A job often follows the result of the last one within microseconds (a
    // run's next request): waiting a moment for it saves a sleep and a wake-up
    // on each side. Bounded, so an idle pool stays asleep. The count drops
    // under the lock, where the queue is checked again before any sleep.
    spinning_.fetch_add(1, std::memory_order_relaxed);
    constexpr auto kSpin = std::chrono::microseconds(150);
    auto const until = std::chrono::steady_clock::now() + kSpin;
    do {
        for (int i = 0; i < 64; ++i) {
            if (queued_.load(std::memory_order_relaxed) != 0) return;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    } while (std::chrono::steady_clock::now() < until);
}

void ThreadDispatcher::post(std::function<void()> fn) {
    {
        std::lock_guard lock(foreground_mutex_);
        foreground_.push_back(std::move(fn));
    }
    foreground_ready_.notify_one();
}

void ThreadDispatcher::post_background(std::function<void()> fn) {
    if (threads_.empty()) {
        // No pool could be started: keep the work going on the UI thread.
        post(std::move(fn));
        return;
    }
    bool wake = false;
    {
        std::lock_guard lock(background_mutex_);
        background_.push_back(std::move(fn));
        queued_.store(background_.size(), std::memory_order_relaxed);
        // A thread spinning after its last job takes one job without a wake-up.
        wake = background_.size() > spinning_.load(std::memory_order_relaxed);
    }
    if (wake) background_ready_.notify_one();
}

void ThreadDispatcher::post_after(Duration delay, std::function<void()> fn) {
    {
        std::lock_guard lock(foreground_mutex_);
        timers_.emplace(now() + delay, std::move(fn));
    }
    foreground_ready_.notify_one();
}

Duration ThreadDispatcher::now() const { return std::chrono::steady_clock::now() - start_; }

bool ThreadDispatcher::run_until(std::function<bool()> const& done, Duration limit) {
    Duration deadline = now() + limit;
    while (!done()) {
        std::function<void()> job;
        {
            std::unique_lock lock(foreground_mutex_);
            while (true) {
                if (!foreground_.empty()) {
                    job = std::move(foreground_.front());
                    foreground_.pop_front();
                    break;
                }
                Duration t = now();
                if (!timers_.empty() && timers_.begin()->first <= t) {
                    job = std::move(timers_.begin()->second);
                    timers_.erase(timers_.begin());
                    break;
                }
                if (t >= deadline) return false;
                Duration wake = deadline;
                if (!timers_.empty()) wake = std::min(wake, timers_.begin()->first);
                foreground_ready_.wait_for(lock, wake - t);
            }
        }
        job();
    }
    return true;
}

}  // namespace platform::ui
