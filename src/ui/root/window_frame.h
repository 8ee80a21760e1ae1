// The window frame (`render_window_frame`) that wraps the root element:
// with client-side decorations a transparent margin that is the resize
// border, rounded outer corners, a thin border and a shadow, each left out
// on tiled edges; with server-side decorations only the content box. Also
// the margin and border widths snapped to device pixels.
#pragma once

#include "platform/ui/element.h"
#include "platform/ui/platform.h"
#include "ui/chrome/view_context.h"

namespace ui::root {

struct FrameMetrics {
    float margin = 10;
    float border = 1;
};
// 10 px and one device pixel at `scale`; 10 and 1 for a scale that is not a
// positive normal number.
FrameMetrics frame_metrics(float scale);

// Also sets the window's client inset for the decoration mode.
chrome::AnyElement render_window_frame(chrome::ViewContext const& cx, chrome::AnyElement content);

}  // namespace ui::root
