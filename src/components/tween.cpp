/*
 * Works out animated values on demand: a tween stores its start instant and end values, and a read
 * derives progress from the elapsed time without changing the tween. Once progress reaches 1 the
 * target itself is returned, so a finished tween stays exact. Retargeting takes the value shown at
 * that instant as the new origin, so an interrupted move continues without a jump.
 */
#include "components/tween.h"

#include <chrono>

namespace components {

namespace {

constexpr float kScalarSeconds = 0.4f;
constexpr float kFastSeconds = 0.14f;
constexpr auto kFadeOutDelay = std::chrono::seconds(1);

float eased(float from, float to, Instant start, Instant now, float duration) {
    float p = seconds_between(start, now) / duration;
    if (p >= 1) return to;
    return from + (to - from) * ease(p);
}

}  // namespace

float seconds_between(Instant start, Instant now) {
    if (now < start) return 0;
    return std::chrono::duration<float>(now - start).count();
}

float ease(float p) {
    // The second control point's x is 0, so its term drops out. x rises with t, which is what lets
    // bisection find the t whose x is p.
    auto x = [](float t) { return 3 * (1 - t) * (1 - t) * t * 0.2f + t * t * t; };
    float lo = 0, hi = 1, t = p;
    for (int i = 0; i < 20; ++i) {
        if (x(t) < p)
            lo = t;
        else
            hi = t;
        t = (lo + hi) / 2;
    }
    return 3 * (1 - t) * t * t + t * t * t;
}

float ScalarTween::value_at(Instant now) const {
    if (!start) return to;
    if (to == 0 && now < *start) return from;
    return eased(from, to, *start, now, kScalarSeconds);
}

float ScalarTween::fast_value_at(Instant now) const {
    if (!start) return to;
    return eased(from, to, *start, now, kFastSeconds);
}

void ScalarTween::set_target(float target, Instant now) {
    if (target == to) return;
    // Must come before `to` and `start` are overwritten, because value_at reads both.
    from = value_at(now);
    to = target;
    start = target != 0 ? now : now + kFadeOutDelay;
}

IndicatorValue IndicatorTween::value_at(Instant now) const {
    if (!start) return to;
    float p = seconds_between(*start, now) / kFastSeconds;
    if (p >= 1) return to;
    float e = ease(p);
    return {from.x + (to.x - from.x) * e, from.width + (to.width - from.width) * e,
            from.opacity + (to.opacity - from.opacity) * e};
}

}  // namespace components
