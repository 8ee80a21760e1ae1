// The frame of a window that draws its own decorations, and the title
// bar's handlers: the resize band along the edges (`WindowFrame`: its
// width and tiled sides), the press that starts a resize, the canvas that
// shows the resize cursor, the pointer move that redraws when the edge
// under the pointer changes, the hit test that lets the window system
// resize from the band, the tab strip's wheel, the brand's app-menu press
// and the new-tab button's press.
#pragma once

#include <optional>

#include "platform/ui/platform.h"
#include "ui/chrome/view_context.h"

namespace ui::chrome {

// 10 px snapped to whole device pixels; 10 when the scale is not a
// positive finite number.
float frame_band_width(float scale);

struct WindowFrame {
    float band = 10;
    platform::ui::Tiling tiling;
};

// None under server-side decorations: the system draws the frame.
std::optional<WindowFrame> window_frame(platform::ui::Window& window);

// The edge or corner under `p` of a window of `size`.
std::optional<platform::ui::ResizeEdge> frame_edge_at(platform::ui::Point p, platform::ui::Size size,
                                                      WindowFrame const& frame);

platform::ui::CursorStyle resize_cursor(platform::ui::ResizeEdge edge);

// For "window-backdrop": a left press on the band starts the window
// system's resize from that edge (not while maximized or full screen).
platform::ui::Handler<platform::ui::MouseDownEvent> frame_press_handler(WindowFrame frame);
// Redraws when the edge under the pointer differs from the one last shown.
platform::ui::Handler<platform::ui::MouseMoveEvent> frame_move_handler(
    platform::ui::WeakEntity<app::VelmorApp> weak, WindowFrame frame);
// A canvas filling the backdrop: its hit area takes the resize cursor
// while the pointer is over the band, and records that edge.
AnyElement render_frame_cursor(ViewContext const& cx, WindowFrame frame);
// Hands the band to the window system, which resizes from it itself.
void install_frame_hit_test(platform::ui::Window& window, WindowFrame frame);

// "titlebar-tabs-scroll": a wheel marks the strip as scrolled by hand and
// lets the strip scroll.
platform::ui::Handler<platform::ui::ScrollWheelEvent> tab_strip_wheel_handler(
    platform::ui::WeakEntity<app::VelmorApp> weak);
// "titlebar-brand": opens or closes the app menu.
platform::ui::Handler<platform::ui::MouseDownEvent> brand_press_handler(
    platform::ui::WeakEntity<app::VelmorApp> weak);
// "request-tab-add-button": one new request tab.
platform::ui::Handler<platform::ui::MouseDownEvent> tab_add_press_handler(
    platform::ui::WeakEntity<app::VelmorApp> weak);

}  // namespace ui::chrome
