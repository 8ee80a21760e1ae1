/*
 * Builds the boxes, texts, buttons and rows from which dialogs and menus are assembled, styled
 * from the roles of the frame's `ViewContext`. Backdrop, card and menu panel come back as an open
 * `Div` so the caller can add children or an id; the finished pieces come back as `AnyElement`.
 * Presses with an effect go through `press_action_listener` on `cx.entity`, while `stop_only` ends
 * the ones that must have none. Nothing here keeps state between frames.
 */
#include "ui/root/overlay_parts.h"

#include "platform/ui/elements.h"

namespace ui::root {

namespace {

// A left press that reaches this handler goes no further out, so a press on a card's padding can't
// also run the backdrop's `on_press`.
pui::Handler<pui::MouseDownEvent> stop_only() {
    return [](pui::MouseDownEvent const&, pui::Window& w, pui::App&) { w.stop_propagation(); };
}

}  // namespace

pui::Div modal_backdrop(std::string id, ViewContext const& cx, std::optional<AppOperation> on_press) {
    auto d = pui::div()
                 .id(std::move(id))
                 .absolute()
                 .top(0)
                 .left(0)
                 .size_full()
                 .bg(pui::Hsla{0, 0, 0, 0.42f})
                 .flex_col()
                 .items_center()
                 .justify_center()
                 .occlude();
    // Exactly one left-press handler is attached: the caller's operation, or the plain stop when
    // the dialog must not close from a press outside it.
    if (on_press)
        d.on_mouse_down(pui::MouseButton::Left,
                        chrome::press_action_listener(cx.entity, std::move(*on_press)));
    else
        d.on_mouse_down(pui::MouseButton::Left, stop_only());
    return d;
}

// The returned column is still open: title, body and buttons are added by the caller, `gap` apart.
// It must sit inside the backdrop, whose flex column centres it.
pui::Div modal_card(float width, ViewContext const& cx, float gap) {
    auto const& r = cx.roles;
    return pui::div()
        .w(width)
        .p(18)
        .rounded(12)
        .border(1)
        .border_color(r.border_variant)
        .bg(r.elevated_surface)
        .shadows(chrome::overlay_shadow(r))
        .flex_col()
        .gap(gap)
        .occlude()
        .on_mouse_down(pui::MouseButton::Left, stop_only())
        .on_mouse_down(pui::MouseButton::Right, stop_only());
}

AnyElement modal_title(std::string text, Roles const& roles) {
    return pui::div()
        .text_size(16)
        .font_weight(pui::FontWeight::Semibold)
        .text_color(roles.text)
        .child(pui::text(std::move(text)))
        .into_any();
}

AnyElement modal_body(std::string text, Roles const& roles) {
    // `line_height` takes a multiple of the text size, so 19/13 of 13 px gives lines of 19 px;
    // change both numbers together.
    return pui::div()
        .text_size(13)
        .line_height(19.f / 13.f)
        .text_color(roles.text_placeholder)
        .child(pui::text(std::move(text)))
        .into_any();
}

AnyElement dialog_button(std::string id, std::string label, ButtonTone tone, ViewContext const& cx,
                         AppOperation action) {
    auto const& r = cx.roles;
    bool const neutral = tone == ButtonTone::Neutral;
    // Neutral falls into the accent branch too, but each later use of `ink` checks `neutral`
    // first, so the accent never shows on a neutral button.
    auto const ink = tone == ButtonTone::Destructive ? r.error : r.text_accent;
    // A tinted button goes from 0.10 to 0.18 fill on hover and keeps its 0.28 border; a neutral
    // one goes from a clear fill to `element_hover`, and its border from `border_variant` to
    // `border`.
    auto const hover_bg = neutral ? r.element_hover : ink.opacity(0.18f);
    auto const hover_border = neutral ? r.border : ink.opacity(0.28f);
    return pui::div()
        .id(std::move(id))
        .h(30)
        .px(12)
        .rounded(6)
        .border(1)
        .border_color(neutral ? r.border_variant : ink.opacity(0.28f))
        .bg(neutral ? pui::Hsla{0, 0, 0, 0} : ink.opacity(0.10f))
        .flex_row()
        .items_center()
        .justify_center()
        .text_size(12.5f)
        .font_weight(pui::FontWeight::Medium)
        .text_color(neutral ? r.text : ink)
        .cursor_pointer()
        .hover([hover_bg, hover_border](pui::StyleRefinement& s) {
            s.background = hover_bg;
            s.border_color = hover_border;
        })
        .on_mouse_down(pui::MouseButton::Left, chrome::press_action_listener(cx.entity, std::move(action)))
        .child(pui::text(std::move(label)).nowrap())
        .into_any();
}

pui::Div menu_panel(ViewContext const& cx) {
    auto const& r = cx.roles;
    return pui::div()
        .flex_col()
        .gap(2)
        .p(4)
        .rounded(8)
        .border(1)
        .border_color(r.border_variant)
        .bg(r.elevated_surface)
        .shadows(chrome::overlay_shadow(r))
        .occlude()
        .on_mouse_down(pui::MouseButton::Left, stop_only());
}

// `action` is moved into the listener, so whatever it captures must outlive this frame: capture
// values, not references into the menu's state.
AnyElement menu_row(std::string id, std::string label, std::string right_label, ViewContext const& cx,
                    AppOperation action, float gap) {
    auto const& r = cx.roles;
    auto row = pui::div()
                   .id(std::move(id))
                   .h(28)
                   .px(8)
                   .rounded(5)
                   .flex_row()
                   .items_center()
                   .justify_between()
                   .gap(gap)
                   .text_size(12.5f)
                   .text_color(r.text)
                   .cursor_pointer()
                   .hover([hover = r.element_hover](pui::StyleRefinement& s) { s.background = hover; })
                   .on_mouse_down(pui::MouseButton::Left,
                                  chrome::press_action_listener(
                                      cx.entity,
                                      [action = std::move(action)](app::VelmorApp& v, auto& c) {
                                          // Transient state is reset before the action runs. In
                                          // the other order, a menu or popup opened by the action
                                          // would be closed again at once.
                                          v.reset_transient_ui();
                                          action(v, c);
                                      }))
                   .child(pui::div().min_w_0().overflow_hidden().whitespace_nowrap().text_ellipsis().child(
                       pui::text(std::move(label))));
    // An empty right label adds no box. A present one is `flex_none` and keeps its width, so in a
    // narrow row it is the label on the left that shrinks and gets the ellipsis.
    if (!right_label.empty())
        row.child(pui::div()
                      .flex_none()
                      .font_family("JetBrains Mono")
                      .text_size(11.5f)
                      .text_color(r.text_placeholder)
                      .child(pui::text(std::move(right_label)).nowrap()));
    return std::move(row).into_any();
}

AnyElement menu_separator(Roles const& roles) {
    return pui::div().w_full().h(1).my(3).flex_none().bg(roles.border_variant).into_any();
}

}  // namespace ui::root
