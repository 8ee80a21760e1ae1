/*
 * Fades the highlight by retargeting only its opacity, and times the movement from the tween's
 * start.
 */
#include "components/indicator.h"

namespace components {

namespace {

constexpr float kIndicatorSeconds = 0.14f;

}  // namespace

void fade_indicator_out(IndicatorTween& t, Instant now) {
    if (!t.initialised) {
        t.to.opacity = 0;
        t.from = t.to;
        t.start.reset();
        t.initialised = true;
        return;
    }
    // Returning here keeps the running fade's start, so repeated calls do not prolong it.
    if (t.to.opacity == 0) return;
    t.from = t.value_at(now);
    t.to = {t.to.x, t.to.width, 0};
    t.start = now;
}

bool indicator_running(IndicatorTween const& t, Instant now) {
    return t.start && seconds_between(*t.start, now) < kIndicatorSeconds;
}

}  // namespace components
