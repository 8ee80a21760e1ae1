// Small pieces many views share: `measuring_box`, `icon` (an embedded SVG as a fixed square
// in a colour), `option_hover_listener` (keeps `hovered_option` on the row
// under the pointer) and `press_action_listener` (a left press that runs
// one model operation and redraws). The overlay shadow is in roles.h.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "app/velmor_app.h"
#include "platform/ui/elements.h"
#include "platform/ui/window.h"

namespace ui::chrome {

// An invisible box filling its positioned parent that hands its laid-out
// bounds to `measure` before paint, each frame.
platform::ui::AnyElement measuring_box(std::string id,
                                       std::function<void(platform::ui::Bounds, platform::ui::App&)> measure);

// Neither grows nor shrinks in a flex row.
platform::ui::Svg icon(std::string path, float size, platform::ui::Hsla colour);
// In the text colour it inherits, so a parent's hover style can turn it.
platform::ui::Svg icon(std::string path, float size);

// Entering sets `hovered_option` to `row`; leaving clears it only while it
// still holds `row`. Both redraw.
std::function<void(bool, platform::ui::Window&, platform::ui::App&)> option_hover_listener(
    platform::ui::WeakEntity<app::VelmorApp> weak, std::size_t row);

using AppOperation = std::function<void(app::VelmorApp&, platform::ui::Context<app::VelmorApp>&)>;

// For `on_mouse_down(MouseButton::Left, ...)`: stops the press, runs the
// operation, redraws.
platform::ui::Handler<platform::ui::MouseDownEvent> press_action_listener(
    platform::ui::WeakEntity<app::VelmorApp> weak, AppOperation operation);

}  // namespace ui::chrome
