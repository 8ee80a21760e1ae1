// The resize strip on a right-side panel's left border: 8 px wide with the
// column-resize cursor; a left press starts the one panel drag of the
// window; its grip line lights while the strip is hovered or its own drag
// runs. The pointer moves and the release are the root's.
#pragma once

#include <string>

#include "app/model/layout.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/view_context.h"

namespace ui::chrome {

// `on_press` runs after the drag is recorded (the code panel opens itself).
AnyElement render_resize_handle(std::string group, app::model::DragKind kind, float width,
                                ViewContext const& cx, AppOperation on_press = {});

}  // namespace ui::chrome
