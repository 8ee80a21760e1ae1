/*
 * Draws the resize strip and starts its drag by writing the shared `layout.drag`, which it also
 * reads back on the next draw to light its own grip.
 */
#include "ui/chrome/resize_handle.h"

#include "platform/ui/div.h"
#include "ui/chrome/shared_pieces.h"

namespace ui::chrome {

namespace pui = platform::ui;

AnyElement render_resize_handle(std::string group, app::model::DragKind kind, float width,
                                ViewContext const& cx, AppOperation on_press) {
    bool const dragging = cx.app.layout.drag.kind == kind;
    Hsla const lit = cx.roles.accent_translucent;
    // The strip runs from 4 px outside the panel's left edge to 4 px inside it. The grip covers 3
    // to 5 px of those 8, so it sits 1 px to each side of the edge.
    auto grip = pui::div().absolute().top(10).bottom(10).right(3).w(2).rounded(2).bg(
        dragging ? lit : pui::kTransparent);
    // During a drag the grip is lit without the hover style, since the pointer may leave the
    // strip.
    if (!dragging) grip = std::move(grip).group_hover(group, [lit](pui::StyleRefinement& s) { s.bg(lit); });
    return pui::div()
        .id(group)
        .group(group)
        .absolute()
        .top(0)
        .bottom(0)
        .left(-4)
        .w(8)
        .cursor(pui::CursorStyle::ResizeColumn)
        .on_mouse_down(pui::MouseButton::Left,
                       [weak = cx.entity, kind, width, on_press](pui::MouseDownEvent const& e, pui::Window& w,
                                                                 pui::App& ui) {
                           w.stop_propagation();
                           update_app(weak, ui, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& c) {
                               v.layout.drag = {kind, e.position.x, width, 0, false};
                               if (on_press) on_press(v, c);
                           });
                       })
        .child(std::move(grip))
        .into_any();
}

}  // namespace ui::chrome
