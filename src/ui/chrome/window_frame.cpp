/*
 * Works out the resize band around a window that draws its own decorations, and turns pointer
 * input on it into cursor changes and resizes. The frame value is copied into each handler, and
 * frame_edge_at is the one test they share, so the press, the move, the cursor and the system hit
 * test agree on where an edge is. Painting the cursor canvas writes chrome.last_resize_edge, which
 * the move handler compares with the edge now under the pointer. The title bar handlers at the end
 * reach the app through a weak entity.
 */
#include "ui/chrome/window_frame.h"

#include <cmath>
#include <memory>

#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/request_panels/editor_pieces.h"

namespace ui::chrome {

namespace pui = platform::ui;
using pui::ResizeEdge;

float frame_band_width(float scale) {
    constexpr float kBand = 10;
    if (!std::isfinite(scale) || scale <= 0) return kBand;
    // Taking off a half before ceil rounds to the nearest device pixel with halves going down: at
    // scale 1.25, 12.5 becomes 12 and the band 9.6. For a positive scale below 0.05 ceil gives
    // negative zero, which abs turns into plain zero.
    return std::abs(std::ceil(kBand * scale - 0.5f)) / scale;
}

std::optional<WindowFrame> window_frame(pui::Window& window) {
    auto& pw = window.platform_window();
    if (pw.decorations() != pui::WindowDecorations::Client) return std::nullopt;
    return WindowFrame{frame_band_width(pw.scale_factor()), pw.tiling()};
}

std::optional<ResizeEdge> frame_edge_at(pui::Point p, pui::Size size, WindowFrame const& frame) {
    return request_panels::rect_edge_hit(p.x, p.y, frame.band, size.width, size.height, frame.tiling);
}

pui::CursorStyle resize_cursor(ResizeEdge edge) {
    switch (edge) {
        case ResizeEdge::Top:
        case ResizeEdge::Bottom: return pui::CursorStyle::ResizeUpDown;
        case ResizeEdge::Left:
        case ResizeEdge::Right: return pui::CursorStyle::ResizeLeftRight;
        case ResizeEdge::TopLeft:
        case ResizeEdge::BottomRight: return pui::CursorStyle::ResizeNwSe;
        case ResizeEdge::TopRight:
        case ResizeEdge::BottomLeft: return pui::CursorStyle::ResizeNeSw;
    }
    // Reached only by a value outside the eight named edges.
    return pui::CursorStyle::Arrow;
}

pui::Handler<pui::MouseDownEvent> frame_press_handler(WindowFrame frame) {
    // The content size is read at press time, so the band follows a window resized since the
    // handler was made; its width and tiled sides stay as captured.
    return [frame](pui::MouseDownEvent const& e, pui::Window& w, pui::App&) {
        if (e.button != pui::MouseButton::Left) return;
        auto& pw = w.platform_window();
        auto const edge = frame_edge_at(e.position, pw.content_size(), frame);
        if (!edge || pw.is_maximized() || pw.is_fullscreen()) return;
        pw.start_window_resize(*edge);
    };
}

pui::Handler<pui::MouseMoveEvent> frame_move_handler(pui::WeakEntity<app::VelmorApp> weak,
                                                     WindowFrame frame) {
    return [weak = std::move(weak), frame](pui::MouseMoveEvent const& e, pui::Window& w, pui::App& ui) {
        auto const edge = frame_edge_at(e.position, w.platform_window().content_size(), frame);
        bool redraw = false;
        (void)weak.update(ui, [&](app::VelmorApp& v, auto&) {
            auto const& last = v.chrome.last_resize_edge;
            // With Left recorded, a pointer still on Left asks for no redraw, while one on Top or
            // off the band does. With nothing recorded, being on an edge is enough.
            redraw = last ? !(edge && *edge == *last) : edge.has_value();
        });
        if (redraw) w.refresh();
    };
}

AnyElement render_frame_cursor(ViewContext const& cx, WindowFrame frame) {
    // The hitbox id is known only once prepaint has inserted it, and paint needs it, so both
    // closures share one heap slot.
    auto hitbox = std::make_shared<pui::HitboxId>(0);
    auto prepaint = [hitbox](pui::Bounds b, pui::Window& w, pui::App&) {
        *hitbox = w.insert_hitbox(b, false);
    };
    auto paint = [hitbox, frame, weak = cx.entity](pui::Bounds, pui::Window& w, pui::App& ui) {
        // Content painted above the band, or a pointer not yet in the
        // window, keeps the cursor as it is.
        if (!w.is_hovered(*hitbox)) return;
        auto const edge = frame_edge_at(w.mouse_position(), w.platform_window().content_size(), frame);
        if (!edge) return;
        (void)weak.update(ui, [&](app::VelmorApp& v, auto&) { v.chrome.last_resize_edge = *edge; });
        w.set_cursor_style(*hitbox, resize_cursor(*edge));
    };
    auto c = pui::canvas(std::move(prepaint), std::move(paint)).size_full().absolute();
    return pui::into_any(std::move(c));
}

void install_frame_hit_test(pui::Window& window, WindowFrame frame) {
    // The callback keeps a bare pointer to the platform window, so it must not run after that
    // window is gone. The frame is a copy: a changed scale or tiling needs a new install.
    auto* pw = &window.platform_window();
    pw->set_resize_hit_test(
        [pw, frame](pui::Point p) { return frame_edge_at(p, pw->content_size(), frame); });
}

pui::Handler<pui::ScrollWheelEvent> tab_strip_wheel_handler(pui::WeakEntity<app::VelmorApp> weak) {
    return [weak = std::move(weak)](pui::ScrollWheelEvent const&, pui::Window&, pui::App& ui) {
        (void)weak.update(ui, [](app::VelmorApp& v, auto&) { v.pages.strip_scrolled_by_hand = true; });
    };
}

pui::Handler<pui::MouseDownEvent> brand_press_handler(pui::WeakEntity<app::VelmorApp> weak) {
    return press_action_listener(std::move(weak), [](app::VelmorApp& v, auto&) { v.toggle_app_menu(); });
}

pui::Handler<pui::MouseDownEvent> tab_add_press_handler(pui::WeakEntity<app::VelmorApp> weak) {
    return press_action_listener(std::move(weak), [](app::VelmorApp& v, auto&) { v.open_request_tab(); });
}

}  // namespace ui::chrome
