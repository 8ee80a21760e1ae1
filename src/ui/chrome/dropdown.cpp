/*
 * Draws the two parts of a drop-down and keeps no state of its own. The caller passes the open
 * flag and the press action to the toggle, then adds the surface next to it while the flag is set.
 * The surface comes back as an unfinished Div so that rows can still be added to it.
 */
#include "ui/chrome/dropdown.h"

#include "platform/ui/elements.h"
#include "ui/chrome/widgets.h"
#include "ui/request_panels/editor_pieces.h"

namespace ui::chrome {

namespace pui = platform::ui;

AnyElement render_chevron_toggle(std::string id, bool open, DropdownToggleStyle const& style,
                                 std::string label, ViewContext const& cx, AppOperation action) {
    pui::TextStyle mono;
    mono.font_family = "JetBrains Mono";
    mono.font_weight = pui::FontWeight::Semibold;
    mono.font_size = style.font_size;
    mono.color = style.label;
    return pui::div()
        .id(std::move(id))
        .relative_position()
        .flex_row()
        .items_center()
        .h(style.height)
        .min_w(style.min_width)
        .rounded(6)
        .border(1)
        .border_color(open ? style.open_border : style.border)
        .bg(cx.roles.element_background)
        .cursor_pointer()
        .hover([&style](pui::StyleRefinement& s) {
            // Applies whether or not the menu is open, so under the pointer hover_border replaces
            // open_border as well.
            s.bg(style.hover_background).border_col(style.hover_border);
        })
        .on_mouse_down(pui::MouseButton::Left, press_action_listener(cx.entity, std::move(action)))
        .child(pui::div()
                   .flex_row()
                   .items_center()
                   .justify_between()
                   .w_full()
                   .pl(12)
                   .pr(10)
                   .text_style(mono)
                   .child(pui::text(std::move(label)))
                   .child(request_panels::chevron_down_icon(
                       open, open ? style.open_chevron : cx.roles.text_placeholder)))
        .into_any();
}

// Both the offset and the width refer to the positioned parent, so the caller has to put the
// surface inside the toggle's group.
pui::Div render_dropdown_surface(float top, Roles const& roles) {
    // The menu surface, as wide as the group that holds the toggle.
    return render_menu_surface(roles).top(top).left(0).w_full();
}

}  // namespace ui::chrome
