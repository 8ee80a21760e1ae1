/*
 * Builds the small elements that settings views are put together from, each a tree of styled divs
 * coloured from `cx.roles`. Nothing here keeps state: focus, switch position and field text are
 * read from `cx.app` or passed in again on each render. Clicks go through `click_action`, which
 * stops the event and runs an operation on the app, whose new state the next render picks up.
 * Functions that return a `Div` leave the caller free to add styling, children or a handler, while
 * those that return `AnyElement` are finished.
 */
#include "ui/settings/settings_kit.h"

#include <algorithm>

#include "app/settings/sync_actions.h"

namespace ui::settings {

namespace {

using Weight = pui::FontWeight;

// Shared body of the action and plain buttons. It sets no click handler, so each caller has to
// chain `on_click` before finishing the element. `filled` affects only the idle background; the
// hover background is set either way.
pui::Div button_shape(std::string id, std::string label, ViewContext const& cx, bool filled) {
    auto const& r = cx.roles;
    auto b = pui::div()
                 .id(pui::ElementId(std::move(id)))
                 .flex_none()
                 .h(22)
                 .px(4)
                 .rounded(4)
                 .flex_row()
                 .items_center()
                 .cursor_pointer()
                 .text_size(14)
                 .text_color(r.text)
                 .hover([h = r.element_hover](pui::StyleRefinement& s) { s.background = h; })
                 .child(pui::text(std::move(label)).nowrap());
    // The setters change `b` in place, so a conditional step can drop their result.
    if (filled) b.bg(r.element_background);
    return b;
}

}  // namespace

// `c` is a copy, so the caller's role colour stays as it was. The alpha is replaced, not
// multiplied: to fade a colour that may already be translucent, pass its own alpha times a factor,
// as the icon heading does.
pui::Hsla with_alpha(pui::Hsla c, float a) {
    c.a = a;
    return c;
}

// Handles the mouse press only. The click that follows is a separate event, which `click_action`
// stops for itself.
pui::Handler<pui::MouseDownEvent> stop_press() {
    return [](pui::MouseDownEvent const&, pui::Window& w, pui::App&) { w.stop_propagation(); };
}

// The title is copied into a string for the element, so the view has to be valid only during the
// call. Line height is a multiple of the text size: 16 / 11.5 on 11.5 px text gives a 16 px line.
// The result stays a `Div` so that the toggle row can still cap its width.
pui::Div render_title_block(std::string_view title, std::string description, ViewContext const& cx) {
    auto const& r = cx.roles;
    return pui::div()
        .flex_col()
        .gap(2)
        .child(pui::div()
                   .text_size(13)
                   .font_weight(Weight::Medium)
                   .text_color(r.text)
                   .child(pui::text(std::string(title))))
        .child(pui::div()
                   .text_size(11.5f)
                   .line_height(16.f / 11.5f)
                   .text_color(r.text_placeholder)
                   .child(pui::text(std::move(description))));
}

// While not enabled, the button gets no pointer cursor, hover style or click handler, and `op` is
// simply dropped. The chevron does not depend on `enabled` and keeps its muted colour in both
// states.
AnyElement render_outlined_button(std::string id, std::string label, bool chevron, bool enabled,
                                  ViewContext const& cx, AppOperation op) {
    auto const& r = cx.roles;
    auto b = pui::div()
                 .id(pui::ElementId(std::move(id)))
                 .flex_none()
                 .h(28)
                 .px(8)
                 .gap(4)
                 .rounded(4)
                 .border(1)
                 .border_color(r.border_variant)
                 .flex_row()
                 .items_center()
                 .text_size(14)
                 .text_color(enabled ? r.text : r.text_disabled)
                 .child(pui::text(std::move(label)).nowrap());
    if (chevron) b.child(chrome::icon("icons/zed/chevron_right.svg", 14, r.text_muted));
    if (enabled)
        b.cursor_pointer()
            .hover([h = r.element_hover, bc = r.border](pui::StyleRefinement& s) {
                // Both colours are copied into the closure, so it does not rely on `r` once this
                // function has returned.
                s.background = h;
                s.border_color = bc;
            })
            .on_click(click_action(cx.entity, std::move(op)));
    return std::move(b).into_any();
}

// Cursor and hover already make this look clickable, but there is no handler: the caller has to
// chain `on_click` as well as the content.
pui::Div render_bordered_button(std::string id, ViewContext const& cx) {
    auto const& r = cx.roles;
    return pui::div()
        .id(pui::ElementId(std::move(id)))
        .flex_none()
        .h(26)
        .px(10)
        .rounded(6)
        .border(1)
        .border_color(r.border_variant)
        .bg(r.element_background)
        .flex_row()
        .items_center()
        .justify_center()
        .cursor_pointer()
        .hover([h = r.element_hover, b = r.border](pui::StyleRefinement& s) {
            s.background = h;
            s.border_color = b;
        });
}

// The click handler is attached in both states, so a click on the chosen chip runs `action` again;
// the action has to tolerate being repeated with the same value.
AnyElement render_choice_chip(pui::ElementId id, std::string label, bool chosen, pui::Hsla idle_text,
                              ViewContext const& cx, AppOperation action) {
    auto const& r = cx.roles;
    auto chip = pui::div()
                    .id(std::move(id))
                    .h(24)
                    .px(10)
                    .rounded(4)
                    .flex_row()
                    .items_center()
                    .text_size(12)
                    .cursor_pointer()
                    .on_click(click_action(cx.entity, std::move(action)))
                    .child(pui::text(std::move(label)).nowrap());
    // The chosen chip gets no hover style, so its accent tint stays unchanged under the pointer.
    // `idle_text` is used only by the other branch.
    if (chosen)
        chip.bg(r.accent_tint).text_color(r.text_accent);
    else
        chip.text_color(idle_text).hover(
            [h = r.element_hover](pui::StyleRefinement& s) { s.background = h; });
    return std::move(chip).into_any();
}

// The handler holds the app through a weak entity, so an element left in the tree does not by
// itself keep the app alive. It owns the operation and calls it in place, without moving it out,
// so the same element can be clicked repeatedly.
pui::Handler<pui::ClickEvent> click_action(pui::WeakEntity<app::VelmorApp> weak, AppOperation operation) {
    return [weak = std::move(weak), op = std::move(operation)](pui::ClickEvent const&, pui::Window& w,
                                                               pui::App& ui) {
        // Without this, a click on a button inside another clickable element would go on to that
        // element's handler too.
        w.stop_propagation();
        chrome::update_app(weak, ui, [&](app::VelmorApp& v, auto& c) { op(v, c); });
    };
}

// The line height is passed as a ratio, so the fixed 6 px of extra room has to be divided by the
// size: size 14 gives 20 / 14, a 20 px line, and size 12 gives 18 / 12, an 18 px line. `size` must
// not be zero.
pui::Div render_settings_text(std::string_view text, float size, pui::Hsla colour) {
    return pui::div()
        .text_size(size)
        .line_height((size + 6) / size)
        .text_color(colour)
        .child(pui::text(std::string(text)));
}

// Gives the same metrics as `render_settings_text` at size 12, but takes an owned string that can
// be moved into the element.
pui::Div render_settings_note(std::string text, pui::Hsla colour) {
    return pui::div()
        .text_size(12)
        .line_height(18.f / 12.f)
        .text_color(colour)
        .child(pui::text(std::move(text)));
}

// Counts the bytes that start a character. "aé€" is 1 + 2 + 3 = 6 bytes in UTF-8, three of them
// continuation bytes, so the mask is "***". A combining mark is a scalar value of its own and adds
// its own star. Empty text gives an empty mask.
std::string mask_per_character(std::string_view text) {
    // Continuation bytes 10xxxxxx do not start a character.
    auto n = std::count_if(text.begin(), text.end(),
                           [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    return std::string(static_cast<std::size_t>(n), '*');
}

// Agrees with `mask_per_character` for ASCII only: "é" gives two stars here and one there.
std::string mask_per_byte(std::string_view text) { return std::string(text.size(), '*'); }

// The result serves both as a colour mix factor and as the knob's offset, so it must stay within 0
// and 1. A progress of 1.2, unclamped, would put the knob at 16.8 px instead of 14 at most.
float switch_progress(app::VelmorApp const& app, std::string_view id, bool on, pui::Duration now) {
    return std::clamp(app.named_animation_progress(id, on, now), 0.f, 1.f);
}

// One progress value `t` drives the fill, the edge and the knob together, so they cannot drift
// apart during the animation. `on` is the state the switch is heading for, while `t` says how far
// it has got this frame.
AnyElement render_settings_switch(app::shell::SettingsSwitchRow const& toggle, bool on,
                                  ViewContext const& cx) {
    auto const& r = cx.roles;
    float const t = switch_progress(cx.app, toggle.id, on, cx.ui.dispatcher().now());
    auto const fill = chrome::mix(r.element_hover, with_alpha(r.text_accent, 0.45f), t);
    auto const edge = chrome::mix(r.border, with_alpha(r.text_accent, 0.30f), t);
    // The click handler keeps this pointer, so the row must outlive the element. Pass a row from
    // lasting storage, not a temporary.
    auto const* row = &toggle;
    // The extra 1 in the id sets the switch apart from its surrounding row, which uses the same
    // string. Of the track's 32 px, borders of 1 and padding of 2 on each side leave 26; the 12 px
    // knob then has 14 px of travel, hence `t * 14`. Halfway through, at t = 0.5, the knob's left
    // margin is 7 px.
    return pui::div()
        .id(pui::ElementId(std::string(toggle.id), 1))
        .flex_none()
        .w(32)
        .h(20)
        .px(2)
        .rounded(9999)
        .border(1)
        .border_color(edge)
        .bg(fill)
        .flex_row()
        .items_center()
        .cursor_pointer()
        .on_click(click_action(cx.entity,
                               [row](app::VelmorApp& v, auto& c) {
                                   // The toggle has to come first: `is_on` is read afterwards, so
                                   // the animation heads for the new state and not the old one.
                                   row->toggle(v);
                                   v.start_named_animation(row->id, row->is_on(v),
                                                           c.app().dispatcher().now());
                                   // Comes last for two reasons: the animation just started is
                                   // already registered when it is settled, and a switch that
                                   // changes `animations` itself is judged by its new value.
                                   if (!v.settings.animations) v.settle_animations();
                               }))
        .child(pui::div().w(12).h(12).rounded(9999).bg(r.text).ml(t * 14))
        .into_any();
}

// Reads the switch's state from the app on each render through the row's own `is_on`. Only the
// switch reacts to clicks, not the label or the rest of the row. The text is capped at 66% of the
// width so that a long description wraps before it reaches the switch.
AnyElement render_settings_toggle_row(app::shell::SettingsSwitchRow const& toggle, bool last,
                                      ViewContext const& cx) {
    auto text =
        render_title_block(toggle.label, std::string(toggle.description), cx).max_w(pui::relative(0.66f));
    return pui::div()
        .px(32)
        .flex_col()
        .child(pui::div()
                   .id(pui::ElementId(std::string(toggle.id)))
                   .flex_row()
                   .items_center()
                   .justify_between()
                   .gap(24)
                   .pt(16)
                   .pb(last ? 32 : 16)
                   .child(std::move(text))
                   .child(render_settings_switch(toggle, toggle.is_on(cx.app), cx)))
        .into_any();
}

// The 32 px side margins match the side padding of the toggle rows, so the line starts and ends
// where their content does.
AnyElement render_settings_rule(ViewContext const& cx) {
    return pui::div().mx(32).h(1).bg(cx.roles.border_variant).into_any();
}

// The title block as a finished element, for callers that have no styling to add.
AnyElement render_settings_section_header(std::string_view title, std::string description,
                                          ViewContext const& cx) {
    return render_title_block(title, std::move(description), cx).into_any();
}

// Both columns have a maximum of half the width, not a fixed width, so a small control keeps its
// own size and is pushed to the right edge. Unlike the toggle row, this sets no side padding; the
// container has to supply it.
AnyElement render_setting_row(std::string_view title, std::string_view description, AnyElement control,
                              ViewContext const& cx) {
    auto const& r = cx.roles;
    return pui::div()
        .w_full()
        .pt(10)
        .flex_row()
        .items_center()
        .justify_between()
        .gap(16)
        .min_w_0()
        .child(pui::div()
                   .flex_col()
                   .gap(2)
                   .max_w(pui::relative(0.5f))
                   .child(render_settings_text(title, 14, r.text))
                   .child(render_settings_note(std::string(description), r.text_muted)))
        .child(pui::div().flex_col().gap(6).items_end().max_w(pui::relative(0.5f)).child(std::move(control)))
        .into_any();
}

// The line below the caption scales the border's own alpha: a border at alpha 0.5 is drawn at 0.3,
// so a theme's translucent border becomes fainter and never stronger.
AnyElement render_settings_icon_heading(std::string icon, std::string_view caption, ViewContext const& cx) {
    auto const& r = cx.roles;
    return pui::div()
        .w_full()
        .flex_col()
        .gap(6)
        .child(pui::div()
                   .flex_row()
                   .items_center()
                   .gap(6)
                   .child(chrome::icon(std::move(icon), 16, r.text_muted))
                   .child(render_settings_text(caption, 12, r.text_muted).font_family("JetBrains Mono")))
        .child(pui::div().w_full().h(1).bg(with_alpha(r.border, r.border.a * 0.6f)))
        .into_any();
}

AnyElement render_settings_action_button(std::string id, std::string label, ViewContext const& cx,
                                         AppOperation action) {
    return button_shape(std::move(id), std::move(label), cx, true)
        .on_click(click_action(cx.entity, std::move(action)))
        .into_any();
}

// With `false` the button has no background until the pointer is over it.
AnyElement render_settings_plain_button(std::string id, std::string label, ViewContext const& cx,
                                        AppOperation action) {
    return button_shape(std::move(id), std::move(label), cx, false)
        .on_click(click_action(cx.entity, std::move(action)))
        .into_any();
}

// The id is a constant, so two of these under one parent would share it.
AnyElement render_sync_step_cancel_button(ViewContext const& cx) {
    return render_settings_plain_button(
        "settings-sync-encryption-cancel", "Cancel", cx,
        [](app::VelmorApp& v, auto&) { app::settings::cancel_settings_sync_step(v); });
}

// The closure owns the key for as long as the handler exists and passes it on without giving it
// up, so a second click copies the same key again.
AnyElement render_recovery_key_copy_button(std::string key, ViewContext const& cx) {
    return render_settings_plain_button(
        "sync-env-copy-key", "Copy", cx,
        [key = std::move(key)](app::VelmorApp& v, auto& c) { app::settings::copy_recovery_key(v, c, key); });
}

// Shows the key in full, unlike the password field, because the user has to be able to read it and
// write it down. The box has no click handler; copying is left to the separate copy button.
AnyElement render_recovery_key_box(std::string key, ViewContext const& cx) {
    auto const& r = cx.roles;
    return pui::div()
        .id("sync-env-recovery-key")
        .w_full()
        .p(8)
        .border(1)
        .border_color(r.border)
        .rounded(6)
        .bg(r.editor_background)
        .font_family("JetBrains Mono")
        .text_size(12)
        .line_height(18.f / 12.f)
        .text_color(r.text)
        .child(pui::text(std::move(key)))
        .into_any();
}

AnyElement render_password_field(std::string_view label, std::string_view hint,
                                 app::model::InputFieldTag field, std::string const& text,
                                 std::string placeholder, ViewContext const& cx) {
    auto const& r = cx.roles;
    // `focused_field` is compared as an `InputField`, so the tag is wrapped first. Focus changes
    // only the border's colour, not its width, so the layout does not shift.
    bool const focused = cx.app.focus.focused_field == app::model::InputField(field);
    // The slot is handed this mask and the field's tag, not the text itself. Counting characters
    // keeps one star for each: "pässe" is 6 bytes but shows 5 stars.
    auto const masked = mask_per_character(text);
    // The inner div starts from a basis of 0 and grows, so the input fills the box whatever its
    // content. `min_w_0` lets it become narrower than a long mask, which would otherwise push the
    // box wider.
    return pui::div()
        .w_full()
        .flex_col()
        .gap(6)
        .child(
            pui::div()
                .flex_col()
                .gap(2)
                .child(pui::div()
                           .flex_row()
                           .items_center()
                           .gap(2)
                           .child(render_settings_text(label, 14, r.text))
                           .child(pui::div().text_size(12).text_color(r.error).mb(8).child(pui::text("*"))))
                .child(render_settings_note(std::string(hint), r.text_muted)))
        .child(pui::div()
                   .w_full()
                   .min_w(256)
                   .h(32)
                   .flex_row()
                   .items_center()
                   .rounded(6)
                   .border(1)
                   .border_color(focused ? r.border_focused : r.border)
                   .bg(r.editor_background)
                   .child(pui::div()
                              .flex_grow()
                              .flex_shrink()
                              .flex_basis(pui::px(0))
                              .min_w_0()
                              .h_full()
                              .text_size(14)
                              .child(cx.slots.template_field(cx, field, masked, std::move(placeholder)))))
        .into_any();
}

}  // namespace ui::settings
