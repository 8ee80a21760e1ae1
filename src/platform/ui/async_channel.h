// A channel into a UI task (`make_async_channel`): senders on any thread
// queue values, and one task on the UI thread awaits them with
// `co_await receiver.next()`; the channel ends when every sender is gone.
// File watchers use it to wake the reload tasks.
#pragma once

#include <coroutine>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/ui/task.h"

namespace platform::ui {

namespace detail {

template <class T>
struct AsyncChannelState {
    std::mutex queue_mutex;  // guards every member below
    std::deque<T> queue;
    std::size_t senders = 0;
    // The task suspended in `next`, resumed by the next send or the end.
    std::weak_ptr<TaskCore> waiter;
    std::coroutine_handle<> waiter_handle;

    // Called with the lock held; the resumption is posted after it is released.
    std::pair<std::weak_ptr<TaskCore>, std::coroutine_handle<>> take_waiter() {
        auto w = std::exchange(waiter, {});
        auto h = std::exchange(waiter_handle, {});
        return {std::move(w), h};
    }
};

}  // namespace detail

template <class T>
class AsyncSender {
public:
    AsyncSender() = default;
    explicit AsyncSender(std::shared_ptr<detail::AsyncChannelState<T>> s) : state_(std::move(s)) { attach(); }
    AsyncSender(AsyncSender const& o) : state_(o.state_) { attach(); }
    AsyncSender(AsyncSender&& o) noexcept : state_(std::move(o.state_)) {}
    AsyncSender& operator=(AsyncSender o) noexcept {
        detach();
        state_ = std::move(o.state_);
        return *this;
    }
    ~AsyncSender() { detach(); }

    // Never blocks; callable from any thread.
    void send(T value) {
        if (!state_) return;
        std::pair<std::weak_ptr<detail::TaskCore>, std::coroutine_handle<>> w;
        {
            std::lock_guard lock(state_->queue_mutex);
            state_->queue.push_back(std::move(value));
            w = state_->take_waiter();
        }
        if (w.second) detail::resume_later(std::move(w.first), w.second);
    }

private:
    void attach() {
        if (!state_) return;
        std::lock_guard lock(state_->queue_mutex);
        ++state_->senders;
    }
    void detach() {
        if (!state_) return;
        std::pair<std::weak_ptr<detail::TaskCore>, std::coroutine_handle<>> w;
        {
            std::lock_guard lock(state_->queue_mutex);
            if (--state_->senders == 0) w = state_->take_waiter();
        }
        if (w.second) detail::resume_later(std::move(w.first), w.second);
        state_.reset();
    }
    std::shared_ptr<detail::AsyncChannelState<T>> state_;
};

template <class T>
class AsyncReceiver {
public:
    explicit AsyncReceiver(std::shared_ptr<detail::AsyncChannelState<T>> s) : state_(std::move(s)) {}

    struct Awaiter {
        detail::AsyncChannelState<T>* state;
        bool await_ready() {
            std::lock_guard lock(state->queue_mutex);
            return !state->queue.empty() || state->senders == 0;
        }
        template <class P>
        bool await_suspend(std::coroutine_handle<P> h) {
            std::lock_guard lock(state->queue_mutex);
            // A send may have come in since await_ready.
            if (!state->queue.empty() || state->senders == 0) return false;
            state->waiter = h.promise().core->weak_from_this();
            state->waiter_handle = h;
            return true;
        }
        std::optional<T> await_resume() {
            std::lock_guard lock(state->queue_mutex);
            if (state->queue.empty()) return std::nullopt;
            std::optional<T> v(std::move(state->queue.front()));
            state->queue.pop_front();
            return v;
        }
    };
    // The next value; none once every sender is gone and the queue is empty.
    Awaiter next() { return Awaiter{state_.get()}; }

    // The next queued value without waiting.
    std::optional<T> try_next() {
        std::lock_guard lock(state_->queue_mutex);
        if (state_->queue.empty()) return std::nullopt;
        std::optional<T> v(std::move(state_->queue.front()));
        state_->queue.pop_front();
        return v;
    }

private:
    std::shared_ptr<detail::AsyncChannelState<T>> state_;
};

template <class T>
std::pair<AsyncSender<T>, AsyncReceiver<T>> make_async_channel() {
    auto s = std::make_shared<detail::AsyncChannelState<T>>();
    return {AsyncSender<T>(s), AsyncReceiver<T>(s)};
}

}  // namespace platform::ui
