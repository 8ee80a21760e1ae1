// What the window chrome keeps between frames (`ChromeState`): the measured
// height of the request/response split, the code viewer's scrollbar fade and
// drag, the Extensions page's list scroll, the resize edge the frame last
// showed a cursor for, and the window height the menus size against. None
// of it is saved.
#pragma once

#include <optional>

#include "components/scrollbars.h"
#include "components/tween.h"
#include "platform/ui/list.h"
#include "platform/ui/platform.h"

namespace app::model {

struct ChromeState {
    // The split area below the request tabs; 0 until measured.
    float main_split_height = 0;
    components::ScalarTween code_scrollbar_fade;
    components::ScrollbarDrag code_scrollbar_drag;
    platform::ui::UniformListScrollHandle gallery_scroll;
    // Never reset to none once an edge was shown.
    std::optional<platform::ui::ResizeEdge> last_resize_edge;
    // The window's height at the start of the frame; 0 until known.
    float window_height = 0;
};

}  // namespace app::model
