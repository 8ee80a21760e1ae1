// The dispatcher of a real window: foreground work and timers run on the SDL
// event loop's thread, which sleeps in SDL's event wait until an event, a
// posted job (it wakes the loop with an SDL user event) or the next timer;
// background work goes to a pool of named threads.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "platform/ui/dispatcher.h"

namespace platform::ui::sdl {

class SdlDispatcher : public Dispatcher {
public:
    // SDL's video subsystem must be initialised first.
    SdlDispatcher();
    void post(std::function<void()> fn) override;
    void post_background(std::function<void()> fn) override { pool_.post_background(std::move(fn)); }
    void post_after(Duration delay, std::function<void()> fn) override;
    Duration now() const override { return pool_.now(); }

    // Runs the jobs queued so far and the timers that are due; whether any ran.
    bool run_pending();
    // Time until the next timer, none when no timer waits.
    std::optional<Duration> next_timer_in() const;
    std::uint32_t wake_event() const { return wake_event_; }

private:
    void wake();
    mutable std::mutex queue_mutex_;  // guards queue_ and timers_
    std::deque<std::function<void()>> queue_;
    std::multimap<Duration, std::function<void()>> timers_;
    std::uint32_t wake_event_ = 0;
    // Declared last so it goes first: its threads are joined while a job that
    // is still running can post its result into the queue above.
    ThreadDispatcher pool_;
};

}  // namespace platform::ui::sdl
