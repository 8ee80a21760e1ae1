// Coroutine tasks for the UI: `Task<T>` is the coroutine a view or handler
// writes as straight-line steps (await a timer, await background work, update
// the model); `Executor::spawn` starts one on the UI thread and returns a
// `TaskHandle` that cancels the task when dropped unless detached.
#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/result.h"
#include "platform/ui/dispatcher.h"

namespace platform::ui {

namespace detail {

struct TaskCore;
// Detached tasks, so that shutting down can end those still waiting.
struct TaskRegistry {
    std::vector<std::weak_ptr<TaskCore>> detached;
    void cancel_all();
};

// One spawned task: owns the outermost coroutine frame and guards every
// resumption so that a cancelled task is never resumed.
struct TaskCore : std::enable_shared_from_this<TaskCore> {
    std::shared_ptr<Dispatcher> dispatcher;
    std::coroutine_handle<> root;
    bool running = false;
    bool cancelled = false;
    bool done = false;
    std::shared_ptr<TaskCore> keep_alive;  // set while detached
    std::shared_ptr<TaskRegistry> registry;
    std::vector<std::pair<std::weak_ptr<TaskCore>, std::coroutine_handle<>>> waiters;
    std::function<void()> take_result;  // moves the finished root's result out

    ~TaskCore() { destroy_frame(); }
    void destroy_frame() {
        if (root) {
            auto r = root;
            root = {};
            r.destroy();
        }
    }
    void resume_at(std::coroutine_handle<> h);
    void detach() {
        if (done) return;
        keep_alive = shared_from_this();
        if (!registry) return;
        auto& list = registry->detached;
        // Forget finished tasks now and then so the list stays short.
        if (list.size() >= 64 && (list.size() & (list.size() - 1)) == 0)
            std::erase_if(list, [](auto const& w) { return w.expired(); });
        list.push_back(weak_from_this());
    }
    void cancel() {
        cancelled = true;
        if (!running) destroy_frame();
    }
};

// Posts a guarded resumption of `h` inside the task `core` to the UI thread.
inline void resume_later(std::weak_ptr<TaskCore> core, std::coroutine_handle<> h) {
    auto c = core.lock();
    if (!c) return;
    c->dispatcher->post([core, h] {
        if (auto c = core.lock()) c->resume_at(h);
    });
}

struct PromiseBase {
    std::coroutine_handle<> continuation;
    TaskCore* core = nullptr;
    std::suspend_always initial_suspend() noexcept { return {}; }
    void unhandled_exception() { fatal("UI task threw an exception"); }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto c = h.promise().continuation;
            return c ? c : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};
template <>
struct Promise<void> : PromiseBase {
    void return_void() {}
};

}  // namespace detail

template <class T = void>
class [[nodiscard]] Task {
public:
    struct promise_type : detail::Promise<T> {
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Task() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

    // Awaiting a task runs it inside the awaiting task (same cancellation).
    struct Awaiter {
        Handle h;
        bool await_ready() { return !h || h.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
            h.promise().continuation = parent;
            h.promise().core = parent.promise().core;
            return h;
        }
        T await_resume() {
            if constexpr (!std::is_void_v<T>) return std::move(*h.promise().value);
        }
    };
    Awaiter operator co_await() && { return Awaiter{h_}; }

private:
    Handle h_;
};

// The spawner's hold on a running task. Dropping it cancels the task (its frame
// is destroyed at the next suspension); `detach` lets it run to the end.
template <class T = void>
class [[nodiscard]] TaskHandle {
public:
    TaskHandle() = default;
    TaskHandle(std::shared_ptr<detail::TaskCore> core, std::shared_ptr<std::optional<T>> result)
        : core_(std::move(core)), result_(std::move(result)) {}
    TaskHandle(TaskHandle&&) noexcept = default;
    TaskHandle& operator=(TaskHandle&& o) noexcept {
        if (this != &o) {
            cancel();
            core_ = std::move(o.core_);
            result_ = std::move(o.result_);
        }
        return *this;
    }
    ~TaskHandle() { cancel(); }

    void detach() {
        if (core_) core_->detach();
        core_.reset();
    }
    void cancel() {
        if (core_ && !core_->keep_alive) core_->cancel();
        core_.reset();
    }
    bool is_done() const { return core_ && core_->done; }
    bool valid() const { return core_ != nullptr; }
    // The result once done.
    std::optional<T> const& result() const { return *result_; }

    struct Awaiter {
        std::shared_ptr<detail::TaskCore> target;
        std::shared_ptr<std::optional<T>> result;
        bool await_ready() { return !target || target->done; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) {
            target->waiters.emplace_back(h.promise().core->weak_from_this(), h);
        }
        std::optional<T> await_resume() { return result ? *result : std::nullopt; }
    };
    // Waits for the task to end; yields its result (none if it was cancelled).
    Awaiter operator co_await() const { return Awaiter{core_, result_}; }

private:
    std::shared_ptr<detail::TaskCore> core_;
    std::shared_ptr<std::optional<T>> result_ = std::make_shared<std::optional<T>>();
};

template <>
class [[nodiscard]] TaskHandle<void> {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<detail::TaskCore> core) : core_(std::move(core)) {}
    TaskHandle(TaskHandle&&) noexcept = default;
    TaskHandle& operator=(TaskHandle&& o) noexcept {
        if (this != &o) {
            cancel();
            core_ = std::move(o.core_);
        }
        return *this;
    }
    ~TaskHandle() { cancel(); }
    void detach() {
        if (core_) core_->detach();
        core_.reset();
    }
    void cancel() {
        if (core_ && !core_->keep_alive) core_->cancel();
        core_.reset();
    }
    bool is_done() const { return core_ && core_->done; }
    bool valid() const { return core_ != nullptr; }

    struct Awaiter {
        std::shared_ptr<detail::TaskCore> target;
        bool await_ready() { return !target || target->done; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) {
            target->waiters.emplace_back(h.promise().core->weak_from_this(), h);
        }
        void await_resume() {}
    };
    Awaiter operator co_await() const { return Awaiter{core_}; }

private:
    std::shared_ptr<detail::TaskCore> core_;
};

// Starts tasks and offers the awaitables they use.
class Executor {
public:
    explicit Executor(std::shared_ptr<Dispatcher> d) : dispatcher_(std::move(d)) {}
    Dispatcher& dispatcher() const { return *dispatcher_; }

    // Starts `task` on the UI thread at the next turn of the loop.
    template <class T>
    TaskHandle<T> spawn(Task<T> task) {
        auto core = std::make_shared<detail::TaskCore>();
        core->dispatcher = dispatcher_;
        core->registry = registry_;
        auto h = task.release();
        h.promise().core = core.get();
        core->root = h;
        if constexpr (std::is_void_v<T>) {
            dispatcher_->post([w = std::weak_ptr(core), h] {
                if (auto c = w.lock()) c->resume_at(h);
            });
            return TaskHandle<void>(core);
        } else {
            auto result = std::make_shared<std::optional<T>>();
            core->take_result = [h, result] { *result = std::move(h.promise().value); };
            dispatcher_->post([w = std::weak_ptr(core), h] {
                if (auto c = w.lock()) c->resume_at(h);
            });
            return TaskHandle<T>(core, result);
        }
    }

    // `co_await timer(d)` resumes after `d` on the UI thread.
    struct TimerAwaiter {
        Dispatcher* dispatcher;
        Duration delay;
        bool await_ready() { return false; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) {
            dispatcher->post_after(delay, [w = h.promise().core->weak_from_this(), h] {
                if (auto c = w.lock()) c->resume_at(h);
            });
        }
        void await_resume() {}
    };
    TimerAwaiter timer(Duration d) const { return {dispatcher_.get(), d}; }

    // `co_await background(fn)` runs `fn` on the pool and yields its result on
    // the UI thread. A cancelled task never sees the result.
    template <class F>
    struct BackgroundAwaiter {
        using R = std::invoke_result_t<F&>;
        using Slot = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;
        Dispatcher* dispatcher;
        F fn;
        std::shared_ptr<Slot> slot = std::make_shared<Slot>();
        bool await_ready() { return false; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) {
            std::weak_ptr<detail::TaskCore> w = h.promise().core->weak_from_this();
            dispatcher->post_background([d = dispatcher, fn = std::move(fn), slot = slot, w, h]() mutable {
                if constexpr (std::is_void_v<R>) {
                    fn();
                    *slot = true;
                } else {
                    slot->emplace(fn());
                }
                d->post([w, h] {
                    if (auto c = w.lock()) c->resume_at(h);
                });
            });
        }
        R await_resume() {
            if constexpr (!std::is_void_v<R>) return std::move(**slot);
        }
    };
    template <class F>
    BackgroundAwaiter<std::decay_t<F>> background(F&& fn) const {
        return {dispatcher_.get(), std::forward<F>(fn)};
    }

    // Runs `fn` on the pool with nothing awaiting it.
    void run_in_background(std::function<void()> fn) const { dispatcher_->post_background(std::move(fn)); }

    // Calls `fn` on the UI thread after `d`, as long as the returned handle lives.
    TaskHandle<void> after(Duration d, std::function<void()> fn);

    // Cancels every detached task still waiting; called when the app ends.
    void shutdown();

private:
    std::shared_ptr<Dispatcher> dispatcher_;
    std::shared_ptr<detail::TaskRegistry> registry_ = std::make_shared<detail::TaskRegistry>();
};

}  // namespace platform::ui
