/*
 * Draws the bar that edits and sends the active tab's request, rebuilt from the app state on each
 * call of `render_request_bar`. Presses change the state through `update_app` or
 * `press_action_listener`, and the next draw picks the change up. The method menu's rows share
 * `hovered_option` with the listener that sets it. The bar carries a probe under the name
 * "request-bar", the same name `send_button` asks `fold_room` for when it chooses its width.
 */
#include "ui/chrome/request_bar.h"

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/dropdown.h"
#include "ui/chrome/fold_row.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/request_panels/editor_pieces.h"
#include "ui/widgets/tooltips.h"

namespace ui::chrome {

namespace pui = platform::ui;
using app::model::InputField;
using Tag = app::model::InputFieldTag;

namespace {

// One font for the selector and the menu rows, differing only in size: 13 in the selector, 12.5 in
// the rows.
pui::TextStyle method_font(float size) {
    pui::TextStyle t;
    t.font_family = "JetBrains Mono";
    t.font_weight = pui::FontWeight::Semibold;
    t.font_size = size;
    return t;
}

// The selector shows whatever method text the request holds, even one the menu does not offer.
// With "HEAD" it is drawn in the success colour, the fallback of `method_colour`, and no menu row
// is marked as current.
AnyElement method_selector(ViewContext const& cx, std::string const& method) {
    bool const open = cx.app.transient.method_menu;
    Hsla const colour = method_colour(cx.roles, method);
    auto selector =
        pui::div()
            .id("method-selector")
            .relative_position()
            .flex_row()
            .items_center()
            .min_w(92)
            .h(30)
            .rounded(6)
            .border(1)
            .border_color(open ? colour : method_tint(cx.roles, method))
            .bg(cx.roles.element_background)
            .cursor_pointer()
            .hover([colour](pui::StyleRefinement& s) { s.border_col(colour); })
            .on_mouse_down(
                pui::MouseButton::Left,
                press_action_listener(cx.entity, [](app::VelmorApp& v, auto&) { v.toggle_method_menu(); }))
            .child(pui::div()
                       .flex_row()
                       .items_center()
                       .justify_between()
                       .w_full()
                       .pl(12)
                       .pr(10)
                       .child(pui::text(method).style(method_font(13)).color(colour))
                       .child(request_panels::chevron_down_icon(open,
                                                                open ? colour : cx.roles.text_placeholder)));
    if (open) {
        auto menu = render_dropdown_surface(36, cx.roles);
        // The place in `kMenuMethods` is also the row's element id and its value in
        // `hovered_option`, so "PUT" is row 2 in both.
        for (std::size_t i = 0; i < kMenuMethods.size(); ++i)
            menu.child(method_option_row(kMenuMethods[i], i, cx));
        // Drawn over the panels below the bar.
        selector.child(pui::deferred(std::move(menu)).priority(1));
    }
    return std::move(selector).into_any();
}

// Narrower than this, the Send button keeps only its icon, so that the URL
// keeps some room beside it.
constexpr float kCompactBar = 340;

// The button has two independent choices: compact or wide by the bar's width, and Send or Cancel
// by whether the active tab has a send in flight. Sends are looked up by tab id, so a request
// running in another tab leaves this button on Send.
AnyElement send_button(ViewContext const& cx) {
    auto const& active = cx.app.active_tab();
    float const bar = fold_room(cx.app, "request-bar");
    // A width of 0 or less counts as no measurement and gives the wide button. A bar of 339 gives
    // the 34 px icon button, one of 340 the 78 px button with its word.
    bool const compact = bar > 0 && bar < kCompactBar;
    bool const running = cx.app.sends.in_flight.contains(active.id);
    Hsla const ink = cx.roles.editor_background;
    Hsla const fill = running ? cx.roles.text_placeholder : cx.roles.text_accent;
    Hsla const hover = running ? mix(cx.roles.text_placeholder, cx.roles.text, 0.14f) : cx.roles.accent_hover;
    auto button = pui::div()
                      .id(running ? "cancel-button" : "send-button")
                      .flex_row()
                      .items_center()
                      .justify_center()
                      .gap(6)
                      .w(compact ? 34 : 78)
                      .h(30)
                      .flex_none()
                      .rounded(6)
                      .cursor_pointer()
                      .bg(fill)
                      .hover([hover](pui::StyleRefinement& s) { s.bg(hover); })
                      .text_size(12.5f)
                      .font_weight(pui::FontWeight::Semibold)
                      .text_color(ink);
    // Without its word, the compact button names its action in a tooltip. The wide button drops
    // the icon while running, which leaves "Cancel" alone in the 78 px.
    if (compact) {
        button.child(icon(running ? "icons/x.svg" : "icons/send.svg", 14, ink))
            .tooltip(widgets::simple_tooltip_builder(running ? "Cancel" : "Send", cx.roles));
    } else {
        if (!running) button.child(icon("icons/send.svg", 14, ink));
        button.child(pui::text(running ? "Cancel" : "Send"));
    }
    // The press reads the running state again: a send that ended since the
    // frame was drawn is followed by a new one.
    button.on_mouse_down(pui::MouseButton::Left, [weak = cx.entity, slots = &cx.slots](
                                                     pui::MouseDownEvent const&, pui::Window&, pui::App& ui) {
        // The handler holds the address of `cx.slots`, not a copy, so that object must live as
        // long as the button can be pressed. The active tab is also looked up at the press, so the
        // send or cancel goes to the tab that is active then.
        update_app(weak, ui, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& c) {
            if (v.sends.in_flight.contains(v.active_tab().id))
                slots->cancel_request(v, c);
            else
                slots->send_active_request(v, c);
        });
    });
    return std::move(button).into_any();
}

}  // namespace

AnyElement method_option_row(std::string_view method, std::size_t index, ViewContext const& cx) {
    // An empty `hovered_option` equals no index, so with nothing hovered only the current method
    // is coloured. The comparison with the request's method is exact: "get" marks no row.
    bool const current = cx.app.active_tab().request.method == method;
    bool const hovered = cx.app.transient.hovered_option == index;
    Hsla const colour = current || hovered ? method_colour(cx.roles, method) : cx.roles.text_muted;
    auto row = pui::div()
                   .id(pui::ElementId("method-option", static_cast<std::int64_t>(index)))
                   .h(30)
                   .px(9)
                   .rounded(5)
                   .flex_row()
                   .items_center()
                   .cursor_pointer()
                   .text_style(method_font(12.5f))
                   .text_color(colour)
                   .when(current, [&](pui::Div& d) { d.bg(cx.roles.element_selected); })
                   .hover([h = cx.roles.element_hover](pui::StyleRefinement& s) { s.bg(h); })
                   .on_hover(option_hover_listener(cx.entity, index))
                   .on_mouse_down(
                       pui::MouseButton::Left,
                       press_action_listener(cx.entity, [m = std::string(method)](
                                                            app::VelmorApp& v, auto&) { v.pick_method(m); }))
                   .child(pui::text(std::string(method)));
    return std::move(row).into_any();
}

AnyElement render_request_bar(ViewContext const& cx) {
    auto const& request = cx.app.active_tab().request;
    // The URL box takes the width the other two leave. Its minimum width of 0 lets it shrink below
    // its content, so a long URL does not push the Send button out of the bar. It is positioned so
    // that the completion popup can be placed against it.
    auto url_box = pui::div().relative_position().flex_row().flex_grow().min_w_0().child(
        pui::div()
            .flex_grow()
            .h(30)
            .font_family("JetBrains Mono")
            .text_size(12.5f)
            .child(cx.slots.template_field(cx, Tag::Url, request.url, std::string(kUrlPlaceholder))));
    // The popup is added only when the slot returns one, and after the field, so it comes later in
    // the child order.
    if (auto popup = cx.slots.completion_popup(cx, Tag::Url)) url_box.child(std::move(*popup));
    return pui::div()
        .id("request-bar")
        .relative_position()
        .flex_row()
        .items_center()
        .gap(8)
        .py(12)
        .px(16)
        .border_b(1)
        .border_color(cx.roles.border_variant)
        .child(method_selector(cx, request.method))
        .child(std::move(url_box))
        .child(send_button(cx))
        .child(fold_room_probe("request-bar", cx))
        .into_any();
}

}  // namespace ui::chrome
