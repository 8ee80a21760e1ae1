/*
 * Builds the shared widgets from their arguments alone, keeping nothing between calls, so a
 * changed state shows only when the caller builds the widget again. Builders that return a `Div`
 * are left open for the caller's children and handlers, while those that return an `AnyElement`
 * are finished. The backdrop, modal window and menu surface go through `blocking`, which keeps the
 * pointer from what lies beneath, and both public spinners share one private `spinner`.
 */
#include "ui/chrome/widgets.h"

#include <chrono>
#include <numbers>

#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"

namespace ui::chrome {

namespace pui = platform::ui;

namespace {

// A full turn in radians, the unit the spinner's rotation is computed in.
constexpr float kTurn = 2 * std::numbers::pi_v<float>;

Hsla scaled_alpha(Hsla c, float factor) { return c.opacity(factor); }

// Presses and hover end at this box.
pui::Div&& blocking(pui::Div&& d) {
    // Returns the same object it was given, not a copy. When called on a temporary, the result
    // must be turned into an element or returned by value within the same expression, as the
    // callers here do; a reference kept longer would dangle.
    return std::move(d).occlude().on_mouse_down(
        pui::MouseButton::Left,
        [](pui::MouseDownEvent const&, pui::Window& w, pui::App&) { w.stop_propagation(); });
}

AnyElement spinner(pui::ElementId id, float size, Hsla colour, std::chrono::milliseconds period,
                   bool animate) {
    // When not animating, the icon stands still at its unrotated angle and the id goes unused.
    if (!animate) return pui::into_any(icon("icons/loader-circle.svg", size, colour));
    pui::Animation a;
    a.duration = period;
    a.repeat = true;
    a.easing = pui::linear;
    // Size and colour are captured by value because the callback runs after this function has
    // returned. It builds a fresh icon for each step, turned by the progress: 0.25 gives a quarter
    // turn. Linear easing keeps the speed even, so the repeat shows no jerk.
    return pui::into_any(pui::animate(std::move(id), a, [size, colour](float p) {
        auto s = icon("icons/loader-circle.svg", size, colour);
        s.rotate(p * kTurn);
        return pui::into_any(std::move(s));
    }));
}

// Takes the line height in px and stores it as a multiple of the font size: 15 px lines for 11 px
// text become about 1.36. `size` must not be 0.
pui::TextStyle single_line(float size, float line_height_px) {
    pui::TextStyle t;
    t.font_size = size;
    t.line_height = line_height_px / size;
    return t;
}

}  // namespace

AnyElement render_modal_backdrop(std::string id, Roles const& roles) {
    return blocking(pui::div()
                        .id(std::move(id))
                        .absolute()
                        .top(0)
                        .left(0)
                        .size_full()
                        .bg(scaled_alpha(roles.elevated_surface, 0.8f)))
        .into_any();
}

// Four layers, from a tight one to a wide, faint one. The last has zeros after its offset, so it
// is a sharp edge 1 px below the window; it is stronger in dark themes (0.12 against 0.04), as are
// the first two or one of them.
std::vector<pui::BoxShadow> modal_window_shadow(bool dark) {
    auto black = [](float a) { return Hsla{0, 0, 0, a}; };
    return {{black(dark ? 0.12f : 0.06f), {0, 2}, 3, 0},
            {black(dark ? 0.08f : 0.06f), {0, 3}, 6, 0},
            {black(0.04f), {0, 6}, 12, 0},
            {black(dark ? 0.12f : 0.04f), {0, 1}, 0, 0}};
}

pui::Div render_modal_window(std::string id, Roles const& roles) {
    // The width follows the root font size: at 16 px per rem it is 544 px. Clipping keeps the
    // caller's children inside the rounded corners.
    return blocking(pui::div()
                        .id(std::move(id))
                        .w(pui::rems(34))
                        .rounded(8)
                        .border(1)
                        .border_color(roles.border)
                        .bg(roles.elevated_surface)
                        .overflow_hidden()
                        .flex_col()
                        .shadows(modal_window_shadow(roles.is_dark)));
}

AnyElement render_modal_header(std::string title, std::optional<std::string> subtitle, Roles const& roles) {
    // The title's line height is a multiple of its own size, so dividing by 0.88 cancels the
    // smaller font: 14.08 px text times 1.6 / 0.88 gives 25.6 px, the same as 1.6 lines of 16 px.
    // Past 384 px the title ends in an ellipsis.
    auto texts = pui::div().min_w_0().flex_row().items_center().gap(4).overflow_x_hidden().child(
        pui::div()
            .max_w(384)
            .overflow_hidden()
            .text_size(0.88f * 16)
            .line_height(1.6f / 0.88f)
            .text_color(roles.text)
            .child(pui::text(std::move(title)).nowrap().ellipsis()));
    // The zero minimum width lets the subtitle shrink below its text, which is what brings its
    // ellipsis into play in a narrow header.
    if (subtitle)
        texts.child(pui::div()
                        .min_w_0()
                        .overflow_hidden()
                        .text_size(12)
                        .line_height(1)
                        .text_color(roles.text_placeholder)
                        .child(pui::text(std::move(*subtitle)).nowrap().ellipsis()));
    return pui::div()
        .id("modal-header")
        .w_full()
        .px(12)
        .pt(8)
        .pb(4)
        .flex_row()
        .items_center()
        .gap(6)
        .child(icon("icons/folder_open.svg", 14, roles.text))
        .child(std::move(texts))
        .into_any();
}

AnyElement render_loader_strip(std::string message, std::uint64_t key, bool animate, Roles const& roles) {
    // The label takes the width the spinner leaves and may shrink to nothing, so a long message is
    // shortened rather than widening the strip. The "…" is added without a check, so pass the
    // message without one.
    auto label = pui::div()
                     .id("loader-message")
                     .flex_1()
                     .min_w_0()
                     .overflow_x_hidden()
                     .text_style(single_line(12, 12))
                     .text_color(roles.text_placeholder)
                     .child(pui::text(message + "…").nowrap().ellipsis());
    return pui::div()
        .id("loader-strip")
        .w_full()
        .bg(roles.editor_background)
        .border_t(1)
        .border_b(1)
        .border_color(roles.border_variant)
        .child(pui::div().w_full().p(8).child(pui::div()
                                                  .min_w_0()
                                                  .w_full()
                                                  .mt(4)
                                                  .flex_row()
                                                  .items_center()
                                                  .gap(4)
                                                  .child(render_spinner("import-loader", key, animate, roles))
                                                  .child(std::move(label))))
        .into_any();
}

AnyElement render_spinner(std::string name, std::uint64_t key, bool animate, Roles const& roles) {
    // The key becomes part of the id, which keeps spinners of the same name apart. Keys beyond the
    // signed range turn negative in the cast but stay distinct.
    return spinner({std::move(name), static_cast<std::int64_t>(key)}, 14, roles.text_placeholder,
                   std::chrono::seconds(2), animate);
}

AnyElement render_accent_spinner(pui::ElementId id, bool animate, Roles const& roles) {
    return spinner(std::move(id), 13, roles.text_accent, std::chrono::milliseconds(800), animate);
}

pui::Div render_menu_surface(Roles const& roles) {
    // Sets no offsets; the caller positions the surface and adds the rows.
    return blocking(pui::div()
                        .absolute()
                        .w(180)
                        .p(4)
                        .rounded(8)
                        .border(1)
                        .border_color(roles.border_variant)
                        .bg(roles.elevated_surface)
                        .shadows(overlay_shadow(roles))
                        .flex_col()
                        .gap(2));
}

pui::Div render_menu_row(pui::ElementId id, Roles const& roles) {
    // The hover colour is copied into the handler. `with_view_context` keeps the roles in a local
    // variable, so a handler holding a reference to them would outlive them.
    return pui::div()
        .id(std::move(id))
        .h(28)
        .flex_row()
        .items_center()
        .px(8)
        .rounded(5)
        .text_size(12.5f)
        .text_color(roles.text)
        .cursor_pointer()
        .hover([h = roles.element_hover](pui::StyleRefinement& s) { s.bg(h); });
}

AnyElement render_note_line(std::string text, Hsla colour) {
    return pui::div()
        .w_full()
        .pt(4)
        .pb(4)
        .pl(10)
        .pr(8)
        .text_style(single_line(11, 15))
        .text_color(colour)
        .child(pui::text(std::move(text)))
        .into_any();
}

AnyElement render_note_text(std::string text, Roles const& roles) {
    return pui::div()
        .text_style(single_line(11.5f, 16))
        .text_color(roles.text_muted)
        .child(pui::text(std::move(text)))
        .into_any();
}

AnyElement render_code_field_box(ViewContext const& cx, app::model::InputField field, std::string const& text,
                                 std::string const& placeholder) {
    auto const& focused = cx.app.focus.focused_field;
    // With no field focused the test stops before the dereference and the plain border is used.
    bool const has_focus = focused && *focused == field;
    return pui::div()
        .w_full()
        .min_w_0()
        .h(28)
        .flex_row()
        .items_center()
        .rounded(6)
        .border(1)
        .border_color(has_focus ? cx.roles.border_focused : cx.roles.border)
        .bg(cx.roles.editor_background)
        .child(pui::div()
                   .flex_1()
                   .min_w_0()
                   .h_full()
                   .text_size(12)
                   .font_family("JetBrains Mono")
                   .child(cx.slots.template_field(cx, field, text, placeholder)))
        .into_any();
}

AnyElement render_checkbox(CheckState state, bool disabled, Roles const& roles) {
    auto box = pui::div()
                   .id("checkbox-box")
                   .w(16)
                   .h(16)
                   .flex_none()
                   .flex_row()
                   .items_center()
                   .justify_center()
                   .rounded(2)
                   .border(1);
    // Only the enabled box reacts to hover. It listens to the outer 20 px group, so the 2 px
    // margin around the 16 px box counts as well.
    if (disabled)
        box.border_color(roles.border_variant).bg(roles.element_background.opacity(0.6f));
    else
        box.border_color(roles.border)
            .bg(roles.editor_background)
            .group_hover("checkbox",
                         [b = roles.border.opacity(0.7f)](pui::StyleRefinement& s) { s.border_col(b); });
    // Unchecked adds no icon, Mixed shows the dash and Checked the tick. A disabled box keeps its
    // mark, in the disabled colour, so its state can still be read.
    if (state != CheckState::Unchecked)
        box.child(icon(state == CheckState::Checked ? "icons/zed/check.svg" : "icons/zed/dash.svg", 14,
                       disabled ? roles.text_disabled : roles.text_accent));
    return pui::div()
        .id("checkbox")
        .group("checkbox")
        .w(20)
        .h(20)
        .flex_none()
        .flex_row()
        .items_center()
        .justify_center()
        .child(std::move(box))
        .into_any();
}

}  // namespace ui::chrome
