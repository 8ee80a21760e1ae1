/*
 * Runs a spawned task from one suspension to the next, and ends detached tasks at shutdown.
 */
#include "platform/ui/task.h"

namespace platform::ui {

namespace detail {

void TaskCore::resume_at(std::coroutine_handle<> h) {
    if (cancelled || done || !root || running) return;
    auto self = shared_from_this();
    running = true;
    h.resume();
    running = false;
    // cancel() only sets the flag while the coroutine runs, so the frame is destroyed here, once
    // it has suspended.
    if (cancelled) {
        destroy_frame();
        return;
    }
    if (root.done()) {
        done = true;
        // The result lives in the promise inside the frame, so it is moved out before
        // destroy_frame().
        if (take_result) take_result();
        destroy_frame();
        auto ws = std::move(waiters);
        for (auto& [w, wh] : ws) resume_later(w, wh);
        keep_alive.reset();
    }
}

void TaskRegistry::cancel_all() {
    auto all = std::move(detached);
    for (auto& w : all) {
        if (auto c = w.lock()) {
            c->cancel();
            c->keep_alive.reset();
        }
    }
}

}  // namespace detail

namespace {

Task<void> call_after(Executor ex, Duration d, std::function<void()> fn) {
    co_await ex.timer(d);
    fn();
}

}  // namespace

void Executor::shutdown() { registry_->cancel_all(); }

TaskHandle<void> Executor::after(Duration d, std::function<void()> fn) {
    return spawn(call_after(*this, d, std::move(fn)));
}

}  // namespace platform::ui
