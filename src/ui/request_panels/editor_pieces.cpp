/*
 * Supplies three independent pieces for the window chrome: two element builders and a pure
 * geometry test. The builders take their colours from the caller and keep no state; the button
 * reaches the app through a weak handle when pressed.
 */
#include "ui/request_panels/editor_pieces.h"

#include <cmath>
#include <numbers>

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/roles.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/view_context.h"

namespace ui::request_panels {

namespace pui = platform::ui;
using pui::ResizeEdge;

// The same downward icon serves both states: pi radians is half a turn, so `turned` makes it point
// up.
pui::AnyElement chevron_down_icon(bool turned, pui::Hsla colour) {
    auto s = chrome::icon("icons/chevron-down.svg", 12, colour);
    if (turned) s.rotate(std::numbers::pi_v<float>);
    return pui::into_any(std::move(s));
}

pui::AnyElement render_canvas_button(
    std::string id, std::string icon_path, std::string label, chrome::Roles const& roles,
    pui::WeakEntity<app::VelmorApp> weak,
    std::function<void(app::VelmorApp&, pui::Context<app::VelmorApp>&)> handler) {
    return pui::div()
        .id(std::move(id))
        .flex_row()
        .items_center()
        .gap(8)
        .w(200)
        .h(36)
        .px(12)
        .rounded(8)
        .border(1)
        .border_color(roles.border)
        .text_size(12.5f)
        .text_color(roles.text)
        .cursor_pointer()
        .hover([h = roles.element_hover](pui::StyleRefinement& s) { s.bg(h); })
        .on_mouse_down(pui::MouseButton::Left,
                       [weak, handler](pui::MouseDownEvent const&, pui::Window&, pui::App& ui) {
                           // The handler runs through `update_app` with the weak handle, so the
                           // button does not keep the app entity alive.
                           chrome::update_app(weak, ui, handler);
                       })
        .child(chrome::icon(std::move(icon_path), 15, roles.text))
        .child(pui::text(std::move(label)))
        .into_any();
}

// Corners reach 1.5 times as far as edges. With `t` = 10 in an 800 by 600 window, (12, 12) is the
// top left corner, while (12, 300) is neither interior nor edge and gives none.
std::optional<ResizeEdge> rect_edge_hit(float x, float y, float t, float w, float h, pui::Tiling tiling) {
    float const k = 1.5f * t;
    if (k <= x && x < w - k && k <= y && y < h - k) return std::nullopt;
    // −0 counts as outside for the corners' lower bounds.
    auto at_least_zero = [](float v) { return v >= 0 && !std::signbit(v); };
    // The corner bands stop at the window's bounds, but the edge tests below do not: x = -1 at mid
    // height is in no band and still gives Left.
    bool const left_band = at_least_zero(x) && x < k, right_band = w - k <= x && x < w;
    bool const top_band = at_least_zero(y) && y < k, bottom_band = h - k <= y && y < h;
    // Corners are tested before edges, since an edge test would also match there. With the top
    // tiled, (5, 5) skips both the corner and Top and ends as Left.
    if (!tiling.top && left_band && top_band) return ResizeEdge::TopLeft;
    if (!tiling.top && right_band && top_band) return ResizeEdge::TopRight;
    if (!tiling.bottom && left_band && bottom_band) return ResizeEdge::BottomLeft;
    if (!tiling.bottom && right_band && bottom_band) return ResizeEdge::BottomRight;
    if (!tiling.top && y < t) return ResizeEdge::Top;
    if (!tiling.bottom && y > h - t) return ResizeEdge::Bottom;
    if (!tiling.left && x < t) return ResizeEdge::Left;
    if (!tiling.right && x > w - t) return ResizeEdge::Right;
    return std::nullopt;
}

}  // namespace ui::request_panels
