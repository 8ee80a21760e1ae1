/*
 * Builds the two rows of a dropdown picker on one base, `picker_row`, so that the trigger and its
 * options keep the same height, padding and corner radius. A change to that base moves both at
 * once.
 */
#include "ui/chrome/picker_pieces.h"

namespace ui::chrome {

namespace pui = platform::ui;

namespace {

// The 32 px row a trigger and its options both sit in.
pui::Div picker_row(pui::ElementId id) {
    return pui::div().id(std::move(id)).h(32).w_full().flex_row().items_center().gap(8).px(9).rounded(5);
}

}  // namespace

pui::Div picker_button(pui::ElementId id, bool open, Roles const& r) {
    // The border is 1 px in both states and only its colour follows `open`, so opening the menu
    // shifts no content.
    return picker_row(std::move(id))
        .border(1)
        .border_color(open ? r.border_focused : r.border_variant)
        .bg(r.element_background)
        .cursor_pointer();
}

pui::Div picker_option_row(pui::ElementId id, Roles const& r) {
    return picker_row(std::move(id))
        .text_size(12.5f)
        .text_color(r.text)
        .cursor_pointer()
        .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); });
}

}  // namespace ui::chrome
