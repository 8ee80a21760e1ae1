// The update helper's small window: "Updating Velmor..." over a six-step
// progress bar, kept above other windows and not closable by the user.
#pragma once

#include "platform/ui/elements.h"

namespace update_helper {

inline constexpr int kProgressSteps = 6;
inline constexpr float kWindowWidth = 400;
inline constexpr float kWindowHeight = 150;

// The window's content after `done` of the six steps.
platform::ui::AnyElement progress_view(int done);

}  // namespace update_helper
