// The root view of the main window (`render_root`): draws the whole window
// from `VelmorApp` each frame: the root element with the keyboard and the
// pointer listeners, the title bar, the body column with the main layout
// and the status bar, every overlay in its stacking order, all inside the
// window frame. The first frame writes the start-up mark "first frame".
#pragma once

#include <cstdint>

#include "app/velmor_app.h"
#include "platform/ui/element.h"
#include "platform/ui/window.h"
#include "ui/chrome/view_context.h"

namespace ui {

platform::ui::AnyElement render_root(app::VelmorApp const& app, platform::ui::Window& window,
                                     platform::ui::App& ui);

// The same with the given slots and stage; tests pass their own.
platform::ui::AnyElement render_root_with(chrome::ViewContext const& cx, std::uint8_t stage);

}  // namespace ui
