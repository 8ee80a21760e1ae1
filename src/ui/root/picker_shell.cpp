#include "ui/root/picker_shell.h"

#include "platform/ui/elements.h"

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
    search.child(pui::div()
                     .flex_grow()
                     .flex_shrink()
                     .flex_basis(pui::px(0))
                     .h_full()
                     .text_size(shell.text_size)
                     .child(cx.slots.template_field(cx, shell.search, shell.search_text, shell.placeholder)));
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
    if (body) panel.child(pui::div().w_full().h(1).flex_none().bg(r.border_variant)).child(std::move(*body));
    if (footer) panel.child(std::move(*footer));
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

chrome::AnyElement picker_empty(std::string text, chrome::Roles const& roles) {
    return pui::div()
        .px(6)
        .py(4)
        .text_size(14)
        .text_color(roles.text_muted)
        .child(pui::text(std::move(text)))
        .into_any();
}

pui::Div picker_row(std::string id, bool selected, chrome::Roles const& roles, std::string label,
                    std::optional<chrome::AnyElement> trailing) {
    auto inner = pui::div()
                     .size_full()
                     .px(6)
                     .py(4)
                     .rounded(4)
                     .flex_row()
                     .items_center()
                     .justify_between()
                     .gap(4)
                     .cursor_pointer();
    if (selected)
        inner.bg(roles.element_selected);
    else
        inner.hover([h = roles.element_hover](pui::StyleRefinement& s) { s.background = h; });
    inner.child(pui::div()
                    .min_w(0.f)
                    .overflow_hidden()
                    .text_size(14)
                    .text_color(roles.text)
                    .child(pui::text(std::move(label)).nowrap().ellipsis()));
    if (trailing) inner.child(std::move(*trailing));
    return pui::div().id(std::move(id)).w_full().h(28).px(4).child(std::move(inner));
}

pui::Div switcher_row(std::string id, bool selected, chrome::ViewContext const& cx,
                      chrome::AppOperation action) {
    auto const& r = cx.roles;
    auto d = pui::div()
                 .id(std::move(id))
                 .h(34)
                 .px(8)
                 .gap(8)
                 .rounded(5)
                 .flex_row()
                 .items_center()
                 .flex_none()
                 .cursor_pointer()
                 .hover([h = r.element_hover](pui::StyleRefinement& s) { s.background = h; })
                 .on_mouse_down(pui::MouseButton::Left,
                                chrome::press_action_listener(cx.entity, std::move(action)));
    if (selected) d.bg(r.element_hover);
    return d;
}

pui::Div switcher_delete_button(std::string id, chrome::ViewContext const& cx, chrome::AppOperation action) {
    auto const& r = cx.roles;
    return pui::div()
        .id(std::move(id))
        .size(18)
        .rounded(4)
        .flex_row()
        .items_center()
        .justify_center()
        .flex_none()
        .text_size(13)
        .text_color(r.text_placeholder)
        .hover([e = r.error](pui::StyleRefinement& s) {
            s.background = e.opacity(0.10f);
            s.text.color = e;
        })
        .on_mouse_down(pui::MouseButton::Left, chrome::press_action_listener(cx.entity, std::move(action)))
        .child(pui::text("×"));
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
