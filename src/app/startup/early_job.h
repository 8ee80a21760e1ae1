// Work put on the background pool at once and awaited later by a UI task
// (`start_early_job`, `await_early_job`). A spawned task's first step waits
// for the UI thread's next turn, which at start-up comes only after the
// first frames are drawn; the collection loads need not wait for that.
#pragma once

#include <coroutine>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/ui/app.h"
#include "platform/ui/task.h"

namespace app::startup {

// Shared by the pool thread that makes the result and the UI task that
// awaits it.
template <class R>
struct EarlyJobState {
    std::mutex result_mutex;
    std::optional<R> result;
    // The task waiting for the result, resumed on the UI thread once it is in.
    std::weak_ptr<platform::ui::detail::TaskCore> waiter_core;
    std::coroutine_handle<> waiter;
};

template <class R>
using EarlyJob = std::shared_ptr<EarlyJobState<R>>;

// Posts `fn` to the background pool now.
template <class F>
EarlyJob<std::invoke_result_t<F&>> start_early_job(platform::ui::App& ui, F fn) {
    using R = std::invoke_result_t<F&>;
    auto state = std::make_shared<EarlyJobState<R>>();
    // The pool is the dispatcher's, so the dispatcher outlives the job.
    ui.foreground().run_in_background([state, fn = std::move(fn), d = &ui.dispatcher()]() mutable {
        R value = fn();
        std::weak_ptr<platform::ui::detail::TaskCore> core;
        std::coroutine_handle<> waiter;
        {
            std::lock_guard lock(state->result_mutex);
            state->result.emplace(std::move(value));
            core = state->waiter_core;
            waiter = std::exchange(state->waiter, {});
        }
        // The waiter is looked up on the UI thread, so a task cancelled
        // meanwhile is neither resumed nor freed here.
        if (waiter)
            d->post([core, waiter] {
                if (auto c = core.lock()) c->resume_at(waiter);
            });
    });
    return state;
}

// Gives the result at once when it is in, else when it comes.
template <class R>
struct EarlyJobAwaiter {
    EarlyJob<R> state;
    bool await_ready() {
        std::lock_guard lock(state->result_mutex);
        return state->result.has_value();
    }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> h) {
        std::lock_guard lock(state->result_mutex);
        if (state->result) return false;
        state->waiter_core = h.promise().core->weak_from_this();
        state->waiter = h;
        return true;
    }
    R await_resume() {
        std::lock_guard lock(state->result_mutex);
        return std::move(*state->result);
    }
};

template <class R>
platform::ui::Task<R> await_early_job(EarlyJob<R> job) {
    // A named awaiter: g++ 12 mishandles temporaries in co_await.
    EarlyJobAwaiter<R> awaiter{std::move(job)};
    co_return co_await awaiter;
}

}  // namespace app::startup
