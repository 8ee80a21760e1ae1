/*
 * Builds both modal layers from one absolutely placed, full-size column: the top form just pads
 * the one from window_modal_layer, so a change to placement or press handling there reaches both.
 */
#include "ui/chrome/modal_layer.h"

namespace ui::chrome {

namespace pui = platform::ui;

pui::Div window_modal_layer(std::string id, pui::Handler<pui::MouseDownEvent> on_press) {
    return pui::div()
        .id(std::move(id))
        .absolute()
        .top(0)
        .left(0)
        .size_full()
        .flex_col()
        .items_center()
        .on_mouse_down(pui::MouseButton::Left, std::move(on_press));
}

pui::Div top_modal_layer(std::string id, pui::Handler<pui::MouseDownEvent> on_press) {
    return window_modal_layer(std::move(id), std::move(on_press)).pt(80);
}

}  // namespace ui::chrome
