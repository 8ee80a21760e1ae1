/*
 * Work is put into a queue or a time-ordered timer map under one mutex, and run_pending takes it
 * out and runs it with the mutex released.
 */
#include "platform/ui/sdl/sdl_dispatcher.h"

#include <SDL.h>

namespace platform::ui::sdl {

SdlDispatcher::SdlDispatcher() : pool_(4) { wake_event_ = SDL_RegisterEvents(1); }

void SdlDispatcher::wake() {
    // SDL had no user event number left to give, so there is no type to push.
    if (wake_event_ == static_cast<std::uint32_t>(-1)) return;
    SDL_Event e{};
    e.type = wake_event_;
    SDL_PushEvent(&e);
}

void SdlDispatcher::post(std::function<void()> fn) {
    bool was_empty;
    {
        std::lock_guard lock(queue_mutex_);
        was_empty = queue_.empty();
        queue_.push_back(std::move(fn));
    }
    // One wake-up per batch keeps SDL's queue short.
    if (was_empty) wake();
}

void SdlDispatcher::post_after(Duration delay, std::function<void()> fn) {
    {
        std::lock_guard lock(queue_mutex_);
        timers_.emplace(now() + std::max(delay, Duration{0}), std::move(fn));
    }
    // The loop may be sleeping towards a later timer and must work out its wait again.
    wake();
}

bool SdlDispatcher::run_pending() {
    std::deque<std::function<void()>> jobs;
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(queue_mutex_);
        // With the queue emptied here, a job that posts finds it empty, wakes the loop again and
        // has its work run on the next call.
        jobs.swap(queue_);
        Duration t = now();
        while (!timers_.empty() && timers_.begin()->first <= t) {
            due.push_back(std::move(timers_.begin()->second));
            timers_.erase(timers_.begin());
        }
    }
    for (auto& j : jobs) j();
    for (auto& d : due) d();
    return !jobs.empty() || !due.empty();
}

std::optional<Duration> SdlDispatcher::next_timer_in() const {
    std::lock_guard lock(queue_mutex_);
    if (timers_.empty()) return std::nullopt;
    // A timer 5 ms overdue gives 0, not -5.
    return std::max(Duration{0}, timers_.begin()->first - now());
}

}  // namespace platform::ui::sdl
