// An unbounded multi-producer, single-consumer channel: any number of `Sender`
// copies post values that one `Receiver` takes in order; used by the storage
// writer's job queue and its flush acknowledgements.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/result.h"

namespace platform::thread {

inline constexpr std::string_view kReceiverGone = "the receiving end of the channel is gone";

namespace detail {

template <class T>
struct ChannelState {
    std::mutex queue_mutex;  // guards every member below
    std::condition_variable ready;
    std::deque<T> queue;
    std::size_t senders = 0;
    bool receiver_alive = true;
};

}  // namespace detail

template <class T>
class Sender;
template <class T>
class Receiver;
template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel();

// One Sender may be used by several threads at once; copies are cheap and
// each keeps the channel open until it is destroyed.
template <class T>
class Sender {
public:
    Sender() = default;  // sends nothing: every send fails
    Sender(Sender const& o) : state_(o.state_) { attach(); }
    Sender(Sender&& o) noexcept : state_(std::move(o.state_)) {}
    Sender& operator=(Sender const& o) {
        if (this != &o) {
            Sender copy(o);
            *this = std::move(copy);
        }
        return *this;
    }
    Sender& operator=(Sender&& o) noexcept {
        if (this != &o) {
            detach();
            state_ = std::move(o.state_);
        }
        return *this;
    }
    ~Sender() { detach(); }

    // Never blocks. Fails once the receiver is gone; the value is dropped then.
    Result<void> send(T value) {
        if (!state_) return fail(std::string(kReceiverGone));
        {
            std::lock_guard lock(state_->queue_mutex);
            if (!state_->receiver_alive) return fail(std::string(kReceiverGone));
            state_->queue.push_back(std::move(value));
        }
        state_->ready.notify_one();
        return {};
    }

    // Values sent and not yet taken; 0 once the receiver is gone. A sender
    // that must not run far ahead of its receiver waits while this is high.
    std::size_t queued() const {
        if (!state_) return 0;
        std::lock_guard lock(state_->queue_mutex);
        return state_->receiver_alive ? state_->queue.size() : 0;
    }

private:
    friend std::pair<Sender<T>, Receiver<T>> make_channel<T>();
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> s) : state_(std::move(s)) { attach(); }

    void attach() {
        if (!state_) return;
        std::lock_guard lock(state_->queue_mutex);
        ++state_->senders;
    }
    void detach() {
        if (!state_) return;
        bool last;
        {
            std::lock_guard lock(state_->queue_mutex);
            last = --state_->senders == 0;
        }
        if (last) state_->ready.notify_all();  // wake a receiver waiting on an empty queue
        state_.reset();
    }

    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
class Receiver {
public:
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& o) noexcept {
        if (this != &o) {
            close();
            state_ = std::move(o.state_);
        }
        return *this;
    }
    Receiver(Receiver const&) = delete;
    Receiver& operator=(Receiver const&) = delete;
    ~Receiver() { close(); }

    // Waits for the next value; none once every sender is gone and the queue
    // is drained.
    std::optional<T> recv() {
        std::unique_lock lock(state_->queue_mutex);
        state_->ready.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
        return take(lock);
    }

    // The next value when one is queued; never waits.
    std::optional<T> try_recv() {
        std::unique_lock lock(state_->queue_mutex);
        return take(lock);
    }

    // Waits at most `timeout`; none on time-out or when the channel is closed
    // (tell the two apart with `closed`).
    template <class Rep, class Period>
    std::optional<T> recv_timeout(std::chrono::duration<Rep, Period> timeout) {
        std::unique_lock lock(state_->queue_mutex);
        state_->ready.wait_for(lock, timeout, [&] { return !state_->queue.empty() || state_->senders == 0; });
        return take(lock);
    }

    // True once every sender is gone and nothing is left to take. It never
    // turns false again: no sender can be made without an existing one.
    bool closed() const {
        std::lock_guard lock(state_->queue_mutex);
        return state_->queue.empty() && state_->senders == 0;
    }

private:
    friend std::pair<Sender<T>, Receiver<T>> make_channel<T>();
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> s) : state_(std::move(s)) {}

    std::optional<T> take(std::unique_lock<std::mutex>&) {
        if (state_->queue.empty()) return std::nullopt;
        std::optional<T> v(std::move(state_->queue.front()));
        state_->queue.pop_front();
        return v;
    }

    void close() {
        if (!state_) return;
        std::deque<T> dropped;
        {
            std::lock_guard lock(state_->queue_mutex);
            state_->receiver_alive = false;
            dropped.swap(state_->queue);
        }
        // Queued values are destroyed outside the lock: a value may hold a
        // sender of this or another channel (a flush acknowledgement), and
        // dropping it lets whoever waits on that channel go on.
        dropped.clear();
        state_.reset();
    }

    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
    auto state = std::make_shared<detail::ChannelState<T>>();
    return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace platform::thread
