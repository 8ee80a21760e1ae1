// Pieces of the request editor that the window chrome draws with: the
// chevron of drop-downs (`chevron_down_icon`), the empty canvas's buttons
// (`render_canvas_button`) and the window's resize edge test
// (`rect_edge_hit`).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/velmor_app.h"
#include "platform/ui/color.h"
#include "platform/ui/element.h"
#include "platform/ui/platform.h"

namespace ui::chrome {
struct Roles;
}

namespace ui::request_panels {

// 12 by 12, neither growing nor shrinking; pointing up when `turned`.
platform::ui::AnyElement chevron_down_icon(bool turned, platform::ui::Hsla colour);

// 200 by 36 with the icon before the label; a left press runs `handler` and
// redraws.
platform::ui::AnyElement render_canvas_button(
    std::string id, std::string icon_path, std::string label, ui::chrome::Roles const& roles,
    platform::ui::WeakEntity<app::VelmorApp> weak,
    std::function<void(app::VelmorApp&, platform::ui::Context<app::VelmorApp>&)> handler);

// The edge or corner of a `w` by `h` window under (x, y) for a resize
// border `t` wide; tiled sides offer none (top and bottom also withhold
// their corners).
std::optional<platform::ui::ResizeEdge> rect_edge_hit(float x, float y, float t, float w, float h,
                                                      platform::ui::Tiling tiling);

}  // namespace ui::request_panels
