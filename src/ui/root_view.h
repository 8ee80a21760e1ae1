// The root view of the main window (`render_root`): draws the whole window
// from `VelmorApp`, with the keyboard of the root element. This first form
// paints the theme's background and the
// status line; the window's first frame writes the start-up mark
// "first frame" and keeps its instant.
#pragma once

#include "app/velmor_app.h"
#include "platform/ui/element.h"
#include "platform/ui/window.h"

namespace ui {

platform::ui::AnyElement render_root(app::VelmorApp const& app, platform::ui::Window& window,
                                     platform::ui::App& ui);

}  // namespace ui
