#include "ui/root/window_frame.h"

#include <cmath>

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/window_frame.h"

namespace ui::root {

namespace pui = platform::ui;

namespace {

constexpr float kCornerRadius = 10;
// Where nothing behind the window shows through, the resize band lies
// inside the content's edge instead of around it.
constexpr float kInnerBand = 6;

pui::Corners<float> corners(pui::Tiling t) {
    auto r = [](bool a, bool b) { return !a && !b ? kCornerRadius : 0.f; };
    return {r(t.top, t.left), r(t.top, t.right), r(t.bottom, t.right), r(t.bottom, t.left)};
}

}  // namespace

FrameMetrics frame_metrics(float scale) {
    if (!std::isnormal(scale) || scale <= 0) return {};
    FrameMetrics m;
    m.margin = chrome::frame_band_width(scale);
    m.border = std::max(1 / scale, std::fabs(std::ceil(scale - 0.5f)) / scale);
    return m;
}

chrome::AnyElement render_window_frame(chrome::ViewContext const& cx, chrome::AnyElement content) {
    auto& pw = cx.window.platform_window();
    bool const client = pw.decorations() == pui::WindowDecorations::Client;
    auto const metrics = frame_metrics(pw.scale_factor());
    // Without a compositor the transparent margin, the rounded corners and
    // the shadow would show as a plain band around the window.
    bool const see_through = pw.shows_transparency();
    pw.set_client_inset(client && see_through ? metrics.margin : 0);
    // The window system resizes from the hit test's answer; without ours it
    // would take a plain band that ignores tiled sides and the corners.
    if (!client) pw.set_resize_hit_test({});

    auto frame = pui::div().id("window-backdrop").size_full().bg(pui::kTransparent).relative_position();
    auto box = pui::div().id("window-content").size_full().cursor(pui::CursorStyle::Arrow).flex_col();
    if (!client) return std::move(frame).child(std::move(box).child(std::move(content))).into_any();

    auto const tiling = pw.tiling();
    // Drawn as a window flush on every side when nothing shows through.
    auto const look = see_through ? tiling : pui::Tiling{true, true, true, true};
    frame.rounded_corners(corners(look));
    if (!look.top) frame.pt(metrics.margin);
    if (!look.bottom) frame.pb(metrics.margin);
    if (!look.left) frame.pl(metrics.margin);
    if (!look.right) frame.pr(metrics.margin);
    // The band's press, its cursor and the redraw when the edge under the
    // pointer changes.
    chrome::WindowFrame const band{see_through ? metrics.margin : kInnerBand, tiling};
    float const margin = metrics.margin;
    chrome::install_frame_hit_test(cx.window, band);
    frame.on_mouse_move(chrome::frame_move_handler(cx.entity, band))
        .on_mouse_down(pui::MouseButton::Left, chrome::frame_press_handler(band))
        .child(chrome::render_frame_cursor(cx, band));

    auto const& r = cx.roles;
    box.rounded_corners(corners(look)).border_color(r.border);
    if (!tiling.top) box.border_t(metrics.border);
    if (!tiling.bottom) box.border_b(metrics.border);
    if (!tiling.left) box.border_l(metrics.border);
    if (!tiling.right) box.border_r(metrics.border);
    if (!look.any()) box.shadow(pui::BoxShadow{pui::Hsla{0, 0, 0, 0.4f}, {0, 0}, margin / 2, 0});
    box.overflow_hidden().on_mouse_move(
        [](pui::MouseMoveEvent const&, pui::Window& w, pui::App&) { w.stop_propagation(); });
    return std::move(frame).child(std::move(box).child(std::move(content))).into_any();
}

}  // namespace ui::root
