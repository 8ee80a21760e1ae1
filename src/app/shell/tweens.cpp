/*
 * Works out eased values for animations from a start time and the `now` passed in; nothing
 * advances by itself. Each tween scales the elapsed time by a fixed duration, eases it and blends
 * `from` into `to`. Without a start, or once the time is up, the target comes back exactly.
 */
#include "app/shell/tweens.h"

namespace app::shell {

float quick_ease(float t) {
    // A cubic Bézier with control points (0.2, 0) and (0.2, 1). `x` rises with `s`, so halving the
    // range 20 times finds the `s` for `t` to about a millionth.
    auto x = [](float s) { return 0.6f * s * (1 - s) * (1 - s) + 0.6f * s * s * (1 - s) + s * s * s; };
    float lo = 0, hi = 1;
    for (int i = 0; i < 20; ++i) {
        float mid = (lo + hi) / 2;
        if (x(mid) < t)
            lo = mid;
        else
            hi = mid;
    }
    float s = (lo + hi) / 2;
    return 3 * s * s * (1 - s) + s * s * s;
}

float back_ease(float t) {
    // Exactly 0 where it starts; the polynomial rounds a little below.
    if (t <= 0) return 0;
    // Overshoots before settling: the result peaks near 1.07 at `t` about 0.61, then returns to 1.
    float u = t - 1;
    return 1 + 2.4f * u * u * u + 1.4f * u * u;
}

float QuickTween::value_at(Instant now) const {
    if (!start) return to;
    float t = seconds_between(*start, now) / kQuickSeconds;
    if (t >= 1) return to;
    return from + (to - from) * quick_ease(t);
}

bool QuickTween::running(Instant now) const { return start && seconds_between(*start, now) < kQuickSeconds; }

void QuickTween::restart_toward(float target, Instant now) {
    // Read before `to` and `start` change, so a tween turned midway goes on from its present value
    // without a jump.
    from = value_at(now);
    to = target;
    start = now;
}

namespace {

// The eased progress at `now`; none once the tween stands at its target.
std::optional<float> back_progress(std::optional<Instant> start, Instant now) {
    if (!start) return std::nullopt;
    float t = seconds_between(*start, now) / kBackSeconds;
    if (t >= 1) return std::nullopt;
    return back_ease(t);
}

}  // namespace

BackValue BackTween::value_at(Instant now) const {
    auto const e = back_progress(start, now);
    if (!e) return to;
    return {from.x + (to.x - from.x) * *e, from.y + (to.y - from.y) * *e,
            from.scalar + (to.scalar - from.scalar) * *e};
}

bool BackTween::running(Instant now) const { return start && seconds_between(*start, now) < kBackSeconds; }

components::IndicatorValue SlideIndicator::value_at(Instant now) const {
    auto const e = back_progress(start, now);
    if (!e) return to;
    return {from.x + (to.x - from.x) * *e, from.width + (to.width - from.width) * *e,
            from.opacity + (to.opacity - from.opacity) * *e};
}

bool SlideIndicator::running(Instant now) const {
    return start && seconds_between(*start, now) < kBackSeconds;
}

}  // namespace app::shell
