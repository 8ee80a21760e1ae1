/*
 * Lays out the frame and the common parts of the search pickers. `picker_shell` nests a search
 * row, an optional body and an optional footer in a panel on a dimmed backdrop; a body is
 * typically made with `picker_list` or, when nothing matches, `picker_empty`. The search text
 * belongs to the caller and is passed in on each frame, while the list's scroll offset lives in
 * the window's keyed state.
 */
#include "ui/root/picker_shell.h"

#include "platform/ui/elements.h"
#include "platform/ui/window.h"

namespace ui::root {

namespace pui = platform::ui;

chrome::AnyElement picker_shell(PickerShell shell, chrome::ViewContext const& cx,
                                std::optional<chrome::AnyElement> body,
                                std::optional<chrome::AnyElement> footer) {
    auto const& r = cx.roles;
    auto search = pui::div().flex_row().items_center().h(38).pl(10).pr(4).gap(6).flex_none();
    if (shell.search_icon)
        search.child(pui::div()
                         .id(shell.prefix + "-search-icon")
                         .flex_none()
                         .child(chrome::icon("icons/search.svg", 13, r.text_placeholder)));
    // A zero basis with grow lets the field take the width that the icon and padding leave,
    // whatever the length of its text. The field itself comes from the frame's slots, so this
    // shell doesn't depend on the field code.
    search.child(pui::div()
                     .flex_grow()
                     .flex_shrink()
                     .flex_basis(pui::px(0))
                     .h_full()
                     .text_size(shell.text_size)
                     .child(cx.slots.template_field(cx, shell.search, shell.search_text, shell.placeholder)));
    // The panel stops left presses because it lies inside the backdrop, whose left press runs
    // `dismiss`; without that, a press on the panel's padding would close the picker.
    auto panel = pui::div()
                     .id(shell.prefix + "-panel")
                     .mt(120)
                     .w(shell.width)
                     .max_h(shell.max_height)
                     .rounded(10)
                     .border(1)
                     .border_color(r.border_variant)
                     .bg(r.elevated_surface)
                     .shadows(chrome::overlay_shadow(r))
                     .flex_col()
                     .overflow_hidden()
                     .occlude()
                     .on_mouse_down(pui::MouseButton::Left, [](pui::MouseDownEvent const&, pui::Window& w,
                                                               pui::App&) { w.stop_propagation(); })
                     .child(std::move(search));
    // The divider belongs to the body, so a panel without one doesn't end in a stray line. The
    // footer gets none here; `switcher_note` brings its own.
    if (body) panel.child(pui::div().w_full().h(1).flex_none().bg(r.border_variant)).child(std::move(*body));
    if (footer) panel.child(std::move(*footer));
    // Wheel turns stop here as well, so the views under the dimmed area don't scroll while a
    // picker is open.
    return pui::div()
        .id(shell.prefix + "-overlay")
        .absolute()
        .top(0)
        .left(0)
        .size_full()
        .bg(pui::Hsla{0, 0, 0, 0.42f})
        .flex_row()
        .items_start()
        .justify_center()
        .occlude()
        .on_mouse_down(pui::MouseButton::Left,
                       chrome::press_action_listener(cx.entity, std::move(shell.dismiss)))
        .on_scroll_wheel(
            [](pui::ScrollWheelEvent const&, pui::Window& w, pui::App&) { w.stop_propagation(); })
        .child(std::move(panel))
        .into_any();
}

// Call it while the picker is being built, with the ids of its surroundings in place, since the
// scroll state's key is made from the window's current id stack.
pui::Div picker_list(std::string id, pui::UniformListScrollHandle const& asked, pui::Window& window) {
    // The id is pushed just to obtain its global key and popped at once; left on the stack, it
    // would become part of the keys made after it.
    pui::GlobalId const key = window.push_id(pui::ElementId(id + "-scroll"));
    window.pop_id();
    auto scroll = window.use_state<pui::ScrollHandle>(key);
    // A reveal request is used up by the frame that serves it. Kept, it would pull the list back
    // to that row on each frame and undo the user's scrolling.
    if (auto& reveal = asked.state().reveal) {
        scroll.scroll_to_item(reveal->first);
        reveal.reset();
    }
    // The zero minimum height lets the list shrink below its content inside the panel's
    // `max_height`, which is what makes it scroll instead of being cut off.
    return pui::div()
        .id(std::move(id))
        .flex_col()
        .flex_grow()
        .min_h(0.f)
        .p(4)
        .overflow_y_scroll()
        .track_scroll(scroll);
}

chrome::AnyElement picker_empty(std::string text, chrome::Roles const& roles) {
    return pui::div()
        .px(6)
        .py(4)
        .text_size(14)
        .text_color(roles.text_muted)
        .child(pui::text(std::move(text)))
        .into_any();
}

chrome::AnyElement switcher_note(std::string text, chrome::Roles const& roles) {
    return pui::div()
        .flex_col()
        .flex_none()
        .child(pui::div().w_full().h(1).bg(roles.border_variant))
        .child(pui::div()
                   .px(10)
                   .py(7)
                   .text_size(11)
                   .text_color(roles.text_placeholder)
                   .child(pui::text(std::move(text))))
        .into_any();
}

pui::Div picker_footer_button(std::string id, chrome::ViewContext const& cx, chrome::AppOperation action) {
    return pui::div()
        .id(std::move(id))
        .h(22)
        .px(4)
        .gap(4)
        .flex_row()
        .items_center()
        .rounded(4)
        .flex_none()
        .cursor_pointer()
        .text_size(14)
        .text_color(cx.roles.text)
        .hover([h = cx.roles.element_hover](pui::StyleRefinement& s) { s.background = h; })
        .on_mouse_down(pui::MouseButton::Left, chrome::press_action_listener(cx.entity, std::move(action)));
}

}  // namespace ui::root
