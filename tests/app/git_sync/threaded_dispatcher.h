// A dispatcher for tests whose background job must run apart from the UI
// thread (one that waits for a credential answer the UI thread gives): each
// background job gets a thread of its own; what any thread posts waits until
// the test pumps it on the test thread; timers and time are a test
// dispatcher's, moved on by `run_until`.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ui/dispatcher.h"

namespace app::git_sync::testing {

// A dispatcher whose owner runs the queued work itself (`pump`).
class PumpedDispatcher : public platform::ui::Dispatcher {
public:
    // Runs what is queued, and what that queues, on the calling thread.
    virtual void pump() = 0;
};

class ThreadedBackground : public PumpedDispatcher {
public:
    ~ThreadedBackground() override {
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            threads.swap(threads_);
        }
        for (auto& t : threads) t.join();
    }
    void post(std::function<void()> fn) override {
        std::lock_guard lock(mutex_);
        inbox_.push_back(std::move(fn));
    }
    void post_background(std::function<void()> fn) override {
        std::lock_guard lock(mutex_);
        ++running_;
        threads_.emplace_back([this, fn = std::move(fn)] {
            fn();
            --running_;
        });
    }
    // No background job is running.
    bool quiet() const { return running_ == 0; }
    void post_after(platform::ui::Duration delay, std::function<void()> fn) override {
        clock_.post_after(delay, std::move(fn));
    }
    platform::ui::Duration now() const override { return clock_.now(); }

    void pump() override {
        for (;;) {
            std::deque<std::function<void()>> batch;
            {
                std::lock_guard lock(mutex_);
                batch.swap(inbox_);
            }
            if (batch.empty()) return;
            for (auto& fn : batch) fn();
        }
    }
    // Pumps and moves time on until `done` holds; false after about 20 s.
    bool run_until(std::function<bool()> const& done) {
        for (int i = 0; i < 4000; ++i) {
            pump();
            if (done()) return true;
            clock_.advance_clock(std::chrono::milliseconds(50));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

private:
    platform::ui::TestDispatcher clock_;
    std::mutex mutex_;
    std::deque<std::function<void()>> inbox_;
    std::vector<std::thread> threads_;
    std::atomic<int> running_{0};
};

}  // namespace app::git_sync::testing
