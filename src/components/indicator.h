// What the tab strips do with their hover highlight (`IndicatorTween`)
// beyond retargeting it: fade it out where it stands when the pointer
// leaves the strip, and tell whether it is still moving.
#pragma once

#include "components/tween.h"

namespace components {

// Before its first use the highlight is set hidden at once; otherwise it
// fades from where it is now, unless it is already fading.
void fade_indicator_out(IndicatorTween& t, Instant now);
bool indicator_running(IndicatorTween const& t, Instant now);

}  // namespace components
