/*
 * Runs the caret's blinking as a chain of one-shot timers: a step waits `kBlinkInterval`, flips
 * `visible_` and schedules its successor under the same epoch. `pause_blinking` and `disable`
 * advance `epoch_`, which cuts off the chain in flight, and `enable` starts a new one by way of
 * `pause_blinking`.
 */
#include "input/blink.h"

#include "input/frame_sync.h"

namespace input {

using platform::ui::App;
using platform::ui::Context;
using platform::ui::Task;
using platform::ui::WeakEntity;

namespace {

// Waits one interval, then resumes blinking (after a pause) or takes the next
// half-cycle, unless the blinker is gone or its epoch has moved on.
Task<void> blink_step(WeakEntity<BlinkManager> self, App& app, std::uint64_t epoch, bool resume) {
    co_await app.timer(kBlinkInterval);
    (void)self.update(app, [&](BlinkManager& b, Context<BlinkManager>& cx) { b.step(epoch, resume, cx); });
}

}  // namespace

void BlinkManager::pause_blinking(Context<BlinkManager>& cx) {
    visible_ = true;
    paused_ = true;
    if (!FrameSync::active()) cx.notify();
    // Advancing the epoch before scheduling leaves the new resume step as the only pending one
    // that still matches.
    ++epoch_;
    schedule(epoch_, true, cx);
}

void BlinkManager::blink(std::uint64_t epoch, Context<BlinkManager>& cx) {
    if (epoch != epoch_ || paused_ || !enabled_) return;
    // The first flip after a pause turns the shown caret off. While `enabled_` is false the return
    // above ends the chain.
    visible_ = !visible_;
    cx.notify();
    schedule(epoch, false, cx);
}

void BlinkManager::step(std::uint64_t epoch, bool resume, Context<BlinkManager>& cx) {
    if (resume) {
        if (epoch != epoch_) return;
        paused_ = false;
    }
    blink(epoch, cx);
}

void BlinkManager::enable(Context<BlinkManager>& cx) {
    enabled_ = true;
    pause_blinking(cx);
}

void BlinkManager::disable(Context<BlinkManager>& cx) {
    enabled_ = false;
    ++epoch_;
    cx.notify();
}

void BlinkManager::schedule(std::uint64_t epoch, bool resume, Context<BlinkManager>& cx) {
    cx.spawn([epoch, resume](WeakEntity<BlinkManager> self, App& app) {
          return blink_step(std::move(self), app, epoch, resume);
      }).detach();
}

}  // namespace input
