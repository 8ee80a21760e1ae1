#include "ui/root/window_frame.h"

#include <cmath>

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/request_panels/editor_pieces.h"

namespace ui::root {

namespace pui = platform::ui;
using pui::ResizeEdge;

namespace {

constexpr float kCornerRadius = 10;

pui::CursorStyle resize_cursor(ResizeEdge e) {
    switch (e) {
        case ResizeEdge::Top:
        case ResizeEdge::Bottom: return pui::CursorStyle::ResizeUpDown;
        case ResizeEdge::Left:
        case ResizeEdge::Right: return pui::CursorStyle::ResizeLeftRight;
        case ResizeEdge::TopLeft:
        case ResizeEdge::BottomRight: return pui::CursorStyle::ResizeNwSe;
        case ResizeEdge::TopRight:
        case ResizeEdge::BottomLeft: return pui::CursorStyle::ResizeNeSw;
    }
    return pui::CursorStyle::Arrow;
}

pui::Corners<float> corners(pui::Tiling t) {
    auto r = [](bool a, bool b) { return !a && !b ? kCornerRadius : 0.f; };
    return {r(t.top, t.left), r(t.top, t.right), r(t.bottom, t.right), r(t.bottom, t.left)};
}

std::optional<ResizeEdge> edge_under(pui::Point p, float margin, pui::Size size, pui::Tiling t) {
    return request_panels::rect_edge_hit(p.x, p.y, margin, size.width, size.height, t);
}

}  // namespace

std::optional<ResizeEdge>& recorded_edge() {
    // Only the UI thread draws windows.
    static std::optional<ResizeEdge> edge;
    return edge;
}

FrameMetrics frame_metrics(float scale) {
    if (!std::isnormal(scale) || scale <= 0) return {};
    FrameMetrics m;
    m.margin = std::fabs(std::ceil(10 * scale - 0.5f)) / scale;
    m.border = std::max(1 / scale, std::fabs(std::ceil(scale - 0.5f)) / scale);
    return m;
}

chrome::AnyElement render_window_frame(chrome::ViewContext const& cx, chrome::AnyElement content) {
    auto& pw = cx.window.platform_window();
    bool const client = pw.decorations() == pui::WindowDecorations::Client;
    auto const metrics = frame_metrics(pw.scale_factor());
    pw.set_client_inset(client ? metrics.margin : 0);

    auto frame = pui::div().id("window-backdrop").size_full().bg(pui::kTransparent).relative_position();
    auto box = pui::div().id("window-content").size_full().cursor(pui::CursorStyle::Arrow).flex_col();
    if (!client) return std::move(frame).child(std::move(box).child(std::move(content))).into_any();

    auto const tiling = pw.tiling();
    frame.rounded_corners(corners(tiling));
    if (!tiling.top) frame.pt(metrics.margin);
    if (!tiling.bottom) frame.pb(metrics.margin);
    if (!tiling.left) frame.pl(metrics.margin);
    if (!tiling.right) frame.pr(metrics.margin);
    float const margin = metrics.margin;
    frame.on_mouse_move([margin, tiling](pui::MouseMoveEvent const& e, pui::Window& w, pui::App& ui) {
        auto edge = edge_under(e.position, margin, w.viewport_size(), tiling);
        (void)ui;
        auto const& last = recorded_edge();
        if (!last ? edge.has_value() : edge != last) w.refresh();
    });
    frame.on_mouse_down(pui::MouseButton::Left,
                        [margin, tiling](pui::MouseDownEvent const& e, pui::Window& w, pui::App&) {
                            if (auto edge = edge_under(e.position, margin, w.viewport_size(), tiling))
                                w.platform_window().start_window_resize(*edge);
                        });
    frame.child(pui::canvas(
                    [margin, tiling](pui::Bounds b, pui::Window& w, pui::App&) {
                        auto edge = edge_under(w.mouse_position(), margin, w.viewport_size(), tiling);
                        if (!edge) return;
                        recorded_edge() = edge;
                        w.set_cursor_style(w.insert_hitbox(b, false), resize_cursor(*edge));
                    },
                    {})
                    .absolute()
                    .size_full());

    auto const& r = cx.roles;
    box.rounded_corners(corners(tiling)).border_color(r.border);
    if (!tiling.top) box.border_t(metrics.border);
    if (!tiling.bottom) box.border_b(metrics.border);
    if (!tiling.left) box.border_l(metrics.border);
    if (!tiling.right) box.border_r(metrics.border);
    if (!tiling.any()) box.shadow(pui::BoxShadow{pui::Hsla{0, 0, 0, 0.4f}, {0, 0}, margin / 2, 0});
    box.overflow_hidden().on_mouse_move(
        [](pui::MouseMoveEvent const&, pui::Window& w, pui::App&) { w.stop_propagation(); });
    return std::move(frame).child(std::move(box).child(std::move(content))).into_any();
}

}  // namespace ui::root
