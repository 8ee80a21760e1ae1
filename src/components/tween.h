// The two animated values the views read at each frame's instant instead of
// running timers: `ScalarTween` (one number: scrollbar and panel fades,
// hover transitions) and `IndicatorTween` (a tab strip's sliding underline:
// x, width and opacity). Both ease on cubic-bezier(0.2, 0, 0, 1).
#pragma once

#include <optional>

#include "platform/ui/dispatcher.h"

namespace components {

// On the dispatcher's monotonic clock.
using Instant = platform::ui::Duration;

// Seconds from `start` to `now`, 0 when `now` is earlier.
float seconds_between(Instant start, Instant now);

// The easing curve at progress p in [0, 1), solved by 20 bisection steps.
float ease(float p);

struct ScalarTween {
    // None when finished.
    std::optional<Instant> start;
    float from = 0;
    float to = 0;

    // Over 0.4 s; a fade-out that has not begun yet holds its old value.
    float value_at(Instant now) const;
    // Over 0.14 s, without the hold.
    float fast_value_at(Instant now) const;
    // A fade-in starts now, a fade-out one second later; an unchanged target
    // does not restart.
    void set_target(float target, Instant now);
};

// The first target is taken at once; a later one moves from the value at
// `now`, unless it equals the target already. For tweens with `from`, `to`,
// `start` and `initialised`.
template <class Tween, class Value>
void retarget_tween(Tween& t, Value const& target, Instant now) {
    if (!t.initialised) {
        t.from = t.to = target;
        t.start.reset();
        t.initialised = true;
        return;
    }
    if (target == t.to) return;
    t.from = t.value_at(now);
    t.to = target;
    t.start = now;
}

struct IndicatorValue {
    float x = 0;
    float width = 0;
    float opacity = 0;

    bool operator==(IndicatorValue const&) const = default;
};

struct IndicatorTween {
    std::optional<Instant> start;
    IndicatorValue from;
    IndicatorValue to;
    bool initialised = false;

    // Over 0.14 s.
    IndicatorValue value_at(Instant now) const;
    void retarget(IndicatorValue target, Instant now) { retarget_tween(*this, target, now); }
};

}  // namespace components
