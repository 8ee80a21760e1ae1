// The shell's two animation records: `QuickTween`, one value eased on
// cubic-bezier(0.2, 0, 0.2, 1) over 0.14 s (hover highlights, row switches),
// and `BackTween`, a point and a scalar on a back-ease over 0.28 s that
// overshoots to about 1.07 before it settles (named one-shot animations),
// and `SlideIndicator`, a tab bar's indicator on the same back-ease.
// Both are read at the frame's instant; nothing runs between frames.
#pragma once

#include <optional>

#include "components/tween.h"

namespace app::shell {

using components::Instant;
using components::seconds_between;

inline constexpr float kQuickSeconds = 0.14f;
inline constexpr float kBackSeconds = 0.28f;

// The eased progress of the bezier at time fraction t in [0, 1).
float quick_ease(float t);
// 1 + 2.4 (t − 1)³ + 1.4 (t − 1)²; 0 at t = 0.
float back_ease(float t);

struct QuickTween {
    std::optional<Instant> start;
    float from = 0;
    float to = 0;

    float value_at(Instant now) const;
    // Whether it started less than 0.14 s before `now`.
    bool running(Instant now) const;
    // From the value at `now` toward `target`, starting now.
    void restart_toward(float target, Instant now);
};

struct BackValue {
    float x = 0;
    float y = 0;
    float scalar = 0;

    bool operator==(BackValue const&) const = default;
};

struct BackTween {
    std::optional<Instant> start;
    BackValue from;
    BackValue to;
    bool initialised = false;

    BackValue value_at(Instant now) const;
    bool running(Instant now) const;
    void retarget(BackValue target, Instant now) { components::retarget_tween(*this, target, now); }
};

// A tab bar's sliding indicator (x, width, opacity) on the back-ease over
// 0.28 s: the sidebar view switcher and the sync form's mode switch.
struct SlideIndicator {
    std::optional<Instant> start;
    components::IndicatorValue from;
    components::IndicatorValue to;
    bool initialised = false;

    components::IndicatorValue value_at(Instant now) const;
    bool running(Instant now) const;
    void retarget(components::IndicatorValue target, Instant now) {
        components::retarget_tween(*this, target, now);
    }
};

}  // namespace app::shell
