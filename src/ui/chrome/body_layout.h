// The body row under the title bar (`render_body_layout`): a measuring
// canvas that fits the stored panel widths to the row, the left panel (the
// sidebar, or the git panel docked left), the main content, and the right
// side panels in the order git, code, sync, environment, scripts. The
// `IDLE_STAGE` value limits how much of the row is built.
#pragma once

#include <cstdint>

#include "ui/chrome/view_context.h"

namespace ui::chrome {

// `stage` is `idle_stage()` in the product; tests pass their own.
AnyElement render_body_layout(ViewContext const& cx, std::uint8_t stage);
AnyElement render_body_layout(ViewContext const& cx);

}  // namespace ui::chrome
