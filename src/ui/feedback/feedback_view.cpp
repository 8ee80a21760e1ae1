/*
 * Builds the feedback overlay afresh from the app's state on each call and keeps no state of its
 * own. `render_feedback` looks at whether a reference is stored: without one it stacks header,
 * form and footer, with one it stacks header and the sent body. Presses go back through listeners
 * to the `app::feedback` operations or to the input focus code, and the next draw shows the
 * result. `form_hint` names a single failing field, and that one value decides both which border
 * turns to the error colour and which hint text appears.
 */
#include "ui/feedback/feedback_view.h"

#include <utility>

#include "app/feedback/feedback_ops.h"
#include "app/hosted_inputs.h"
#include "domain/collection/names.h"
#include "domain/feedback/report.h"
#include "input/text_input.h"
#include "platform/text/white_space.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/root/overlay_parts.h"

namespace ui::feedback {

namespace {

namespace pui = platform::ui;
using app::model::InputField;
using Tag = app::model::InputFieldTag;
using chrome::Roles;

// The window has a radius of 10 and a border of 1, so the parts inside it round their outer
// corners by 10 - 1 = 9 to follow the inner edge of that border. Change it together with the
// window's radius.
constexpr float kHeaderRadius = 9;

// `render_feedback` puts this on the window itself. A press on a blank spot of the form would
// otherwise travel on to the backdrop, which is given the close action.
pui::Handler<pui::MouseDownEvent> stop_press() {
    return [](pui::MouseDownEvent const&, pui::Window& window, pui::App&) { window.stop_propagation(); };
}

// `line_height` takes a multiple of the text size, so the pixel height is divided by it: 15 px at
// size 11 gives about 1.36. `size` must not be zero.
AnyElement line(std::string text, float size, float line_px, pui::Hsla colour) {
    return pui::div()
        .text_size(size)
        .line_height(line_px / size)
        .text_color(colour)
        .child(pui::text(std::move(text)))
        .into_any();
}

// The box of a field's text input: a press focuses the field and hands the
// window's focus to the input.
pui::Div input_box(ViewContext const& cx, InputField field) {
    auto box = pui::div();
    // The field is captured by value because the handler runs after this draw is over. Propagation
    // stops once the field has the focus, so no element around the box handles the same press.
    box.on_mouse_down(pui::MouseButton::Left,
                      [weak = cx.entity, field](pui::MouseDownEvent const&, pui::Window& w, pui::App& a) {
                          app::on_input_field_mouse_down(weak, field, w, a);
                          w.stop_propagation();
                      });
    // A field without a hosted input yields an empty box that still takes presses and can still
    // gain the focus.
    if (auto const* input = cx.app.hosted_input(field))
        box.child(input::TextInput::render(*input, cx.window, cx.ui));
    // Returned as a `Div`, not a finished element, so that each caller can add its own size,
    // padding and border to the box that holds the press handler.
    return box;
}

// An error wins over focus: a failing field keeps the error colour while the user is typing in it,
// until `form_hint` no longer names it.
pui::Hsla field_border(ViewContext const& cx, InputField field, bool has_error) {
    if (has_error) return cx.roles.error;
    if (cx.app.focus.focused_field == field) return cx.roles.border_focused;
    return cx.roles.border;
}

// The header is shared by both states of the window; `sent` only swaps its two texts. The close
// button is placed absolutely against the header's `relative_position`, so it takes no room in the
// column of title and subtitle.
AnyElement header(ViewContext const& cx, bool sent) {
    auto const& r = cx.roles;
    auto close =
        pui::div()
            .id("feedback-close")
            .absolute()
            .top(10)
            .right(10)
            .w(24)
            .h(24)
            .rounded(6)
            .flex_row()
            .items_center()
            .justify_center()
            .cursor_pointer()
            .hover([h = r.element_hover](pui::StyleRefinement& s) { s.background = h; })
            .on_mouse_down(pui::MouseButton::Left,
                           chrome::press_action_listener(
                               cx.entity, [](app::VelmorApp& v, auto&) { app::feedback::close_feedback(v); }))
            .child(chrome::icon("icons/x.svg", 14, r.text_placeholder));
    // The width limit keeps the text away from the close button. With 24 px of padding the
    // subtitle ends at 454 px at most, while in a full 560 px window the button starts near 524
    // px.
    auto subtitle = pui::div()
                        .max_w(430)
                        .text_size(11.5f)
                        .line_height(16.f / 11.5f)
                        .text_color(r.text_placeholder)
                        .child(pui::text(sent ? "Your report was sent. Reference below."
                                              : "Help us improve \u2014 tell us what went wrong."));
    // It may not shrink, so in a low window the form below gives up height instead. Only the top
    // corners are rounded, as another part always follows underneath.
    return pui::div()
        .flex_none()
        .relative_position()
        .pt(20)
        .pr(24)
        .pb(16)
        .pl(24)
        .rounded_corners({kHeaderRadius, kHeaderRadius, 0, 0})
        .border_b(1)
        .border_color(r.border_variant)
        .bg(r.panel_background)
        .flex_col()
        .gap(4)
        .child(pui::div()
                   .text_size(16)
                   .font_weight(pui::FontWeight::Semibold)
                   .text_color(r.text)
                   .child(pui::text(sent ? "Report Sent" : "Send Feedback")))
        .child(std::move(subtitle))
        .child(std::move(close))
        .into_any();
}

// Clearing the reference is what brings the form back, since `render_feedback` chooses by it. The
// hints are switched off as well, or an empty title would be marked as an error before the user
// has typed anything. Texts and screenshots are not touched here.
void write_another(app::VelmorApp& v) {
    v.feedback.reference.reset();
    v.feedback.error.reset();
    v.feedback.show_errors = false;
    v.focus_field(Tag::FeedbackTitle);
}

// Called only when the reference is set, as the caller dereferences the optional to pass it.
AnyElement sent_body(ViewContext const& cx, std::string const& reference) {
    auto const& r = cx.roles;
    auto thanks = pui::div()
                      .flex_row()
                      .items_center()
                      .gap(8)
                      .child(chrome::icon("icons/check.svg", 14, r.success))
                      .child(pui::div().text_size(12.5f).text_color(r.text).child(
                          pui::text("Thanks for the feedback!")));
    auto reference_box = pui::div()
                             .w_full()
                             .pt(8)
                             .pr(10)
                             .pb(8)
                             .pl(10)
                             .rounded(6)
                             .border(1)
                             .border_color(r.border_variant)
                             .bg(r.elevated_surface)
                             .font_family("JetBrains Mono")
                             .text_size(11.5f)
                             .line_height(16.f / 11.5f)
                             .text_color(r.text_muted)
                             .child(pui::text(reference));
    auto buttons =
        pui::div()
            .flex_row()
            .items_center()
            .gap(8)
            .child(render_feedback_button("feedback-another", "Write Another", true, cx,
                                          [](app::VelmorApp& v, auto&) { write_another(v); }))
            .child(render_feedback_button("feedback-done", "Done", false, cx, [](app::VelmorApp& v, auto&) {
                app::feedback::close_feedback(v);
            }));
    // There is no footer in this state, so this body is the window's last part and rounds the
    // bottom corners itself.
    return pui::div()
        .flex_none()
        .pt(20)
        .pr(24)
        .pb(20)
        .pl(24)
        .rounded_corners({0, 0, kHeaderRadius, kHeaderRadius})
        .flex_col()
        .gap(14)
        .child(std::move(thanks))
        .child(std::move(reference_box))
        .child(std::move(buttons))
        .into_any();
}

// Border and input share one box here, unlike in `render_feedback_input`, which wraps the input in
// a second one. The height is fixed at 150 px, so a longer text does not make the form grow.
AnyElement description_box(ViewContext const& cx, bool has_error) {
    auto const field = InputField(Tag::FeedbackMessage);
    return input_box(cx, field)
        .flex_none()
        .w_full()
        .h(150)
        .flex_col()
        .justify_start()
        .px(10)
        .py(6)
        .border(1)
        .rounded(6)
        .border_color(field_border(cx, field, has_error))
        .bg(cx.roles.editor_background)
        .text_color(cx.roles.text)
        .into_any();
}

// `hint` names one field at most, and each field gets it only when it is its own. With `Email`,
// the title and description are drawn with `None` and a normal border, and the email field gets
// the error border and the text below it.
AnyElement form(ViewContext const& cx, FormHint hint) {
    auto const& r = cx.roles;
    auto const& state = cx.app.feedback;
    auto shots = pui::div().flex_col().gap(6);
    // The position in the list serves both as the row's id and as the index its remove button
    // passes on, so the rows must follow the order of `state.screenshots`.
    for (std::size_t i = 0; i < state.screenshots.size(); ++i)
        shots.child(render_feedback_screenshot_row(i, state.screenshots[i], cx));
    shots.child(pui::div().flex_row().items_center().gap(10).child(render_feedback_button(
        "feedback-add-screenshots", state.screenshots.empty() ? "Add Screenshots\u2026" : "Add More\u2026",
        false, cx, [](app::VelmorApp& v, auto& c) { app::feedback::add_feedback_screenshots(v, c); })));

    auto body =
        pui::div()
            .id("feedback-form")
            // Sized by its content so the window is as tall as the
            // form; past 92 % of the window it shrinks and scrolls.
            .flex_grow()
            .flex_shrink()
            .min_h(0)
            .overflow_y_scroll()
            .track_scroll(state.scroll)
            .pt(18)
            .pr(24)
            .pb(18)
            .pl(24)
            .flex_col()
            .gap(16)
            .child(render_feedback_field(
                "Title", hint == FormHint::Title ? hint : FormHint::None, r,
                render_feedback_input(cx, InputField(Tag::FeedbackTitle), hint == FormHint::Title)))
            .child(render_feedback_field("What happened",
                                         hint == FormHint::Description ? hint : FormHint::None, r,
                                         description_box(cx, hint == FormHint::Description)))
            .child(render_feedback_field("Screenshots", FormHint::None, r, std::move(shots).into_any()))
            .child(render_feedback_field(
                "Email (optional)", hint == FormHint::Email ? hint : FormHint::None, r,
                render_feedback_input(cx, InputField(Tag::FeedbackEmail), hint == FormHint::Email)));
    // Added last inside the scrolling body, so a failed send is reported below the email field and
    // scrolls with the form, while the footer stays in place.
    if (state.error) body.child(line("Couldn't send \u2014 " + *state.error, 11.5f, 16, r.error));
    return std::move(body).into_any();
}

AnyElement footer(ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const& state = cx.app.feedback;
    // `min_w_0` lets the count become narrower than its text, which is then cut with an ellipsis.
    // The buttons are `flex_none` and keep their full width.
    auto count = pui::div()
                     .min_w_0()
                     .whitespace_nowrap()
                     .text_ellipsis()
                     .overflow_x_hidden()
                     .text_size(11)
                     .text_color(r.text_placeholder)
                     .child(pui::text(attachment_count_text(state.screenshots.size())));
    auto buttons =
        pui::div()
            .flex_none()
            .flex_row()
            .items_center()
            .gap(8)
            .child(render_feedback_button("feedback-cancel", "Cancel", false, cx,
                                          [](app::VelmorApp& v, auto&) { app::feedback::close_feedback(v); }))
            .child(render_feedback_button(
                "feedback-submit", state.sending ? "Sending\u2026" : "Send", true, cx,
                [](app::VelmorApp& v, auto& c) { app::feedback::submit_feedback(v, c); }));
    // The footer keeps its height when the window reaches its limit; the form is the part that
    // shrinks, so Cancel and Send stay in view. With no screenshots the count is an empty text,
    // but its element remains as the left item, and `justify_between` still pushes the buttons to
    // the right.
    return pui::div()
        .flex_none()
        .pt(14)
        .pr(24)
        .pb(14)
        .pl(24)
        .rounded_corners({0, 0, kHeaderRadius, kHeaderRadius})
        .border_t(1)
        .border_color(r.border_variant)
        .bg(r.panel_background)
        .flex_row()
        .items_center()
        .justify_between()
        .gap(16)
        .child(std::move(count))
        .child(std::move(buttons))
        .into_any();
}

}  // namespace

// The checks run in the order of the fields and stop at the first failure. A title of two spaces,
// a filled description and the email "abc" give `Title`; the email is not looked at until the
// title and description pass.
FormHint form_hint(app::VelmorApp const& app) {
    using platform::text::trim;
    // This gate keeps a newly opened, still empty form free of errors. While it is open the result
    // is worked out on every draw, so the hint moves to the next failing field as soon as the
    // current one is filled in.
    if (!app.feedback.show_errors) return FormHint::None;
    auto const& b = app.boxes;
    if (trim(b.feedback_title).empty()) return FormHint::Title;
    if (trim(b.feedback_message).empty()) return FormHint::Description;
    // The address is optional: blanks alone count as empty and pass, and only a non-empty text has
    // to look like an address.
    auto const email = trim(b.feedback_email);
    if (!email.empty() && !domain::feedback::is_plausible_email(email)) return FormHint::Email;
    return FormHint::None;
}

// The views point at string literals, so they stay valid after the call. A value the switch does
// not handle ends in the same empty view as `None`.
std::string_view hint_text(FormHint hint) {
    switch (hint) {
        case FormHint::Title: return "Give the report a title.";
        case FormHint::Description: return "Describe what happened.";
        case FormHint::Email:
            return "That doesn't look like an email address. Leave it empty to send without one.";
        case FormHint::None: break;
    }
    return {};
}

// Zero gives an empty text rather than "0 attachments", and one has its own singular form; 3 gives
// "3 attachments".
std::string attachment_count_text(std::size_t count) {
    if (count == 0) return {};
    if (count == 1) return "1 attachment";
    return std::to_string(count) + " attachments";
}

AnyElement render_feedback(ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const& state = cx.app.feedback;
    bool const sent = state.reference.has_value();
    // The limits are shares of the overlay's size: in one 500 px high the window ends at 460 px,
    // and the form scrolls from there on. `overflow_hidden` clips whatever would reach past the
    // rounded frame.
    auto window = pui::div()
                      .id("feedback-window")
                      .w(560)
                      .max_w(pui::relative(0.92f))
                      .max_h(pui::relative(0.92f))
                      .rounded(10)
                      .border(1)
                      .border_color(r.border)
                      .bg(r.editor_background)
                      .shadows(chrome::overlay_shadow(r))
                      .overflow_hidden()
                      .flex_col()
                      .on_mouse_down(pui::MouseButton::Left, stop_press())
                      .child(header(cx, sent));
    // The order of the calls is the order from top to bottom, below the header added above. The
    // form and footer always come as a pair, and the sent body stands alone.
    if (sent)
        window.child(sent_body(cx, *state.reference));
    else
        window.child(form(cx, form_hint(cx.app))).child(footer(cx));
    // The backdrop gets the same close operation as the close button, Cancel and Done, so every
    // way out of the window runs the same code.
    return root::modal_backdrop("feedback-overlay", cx,
                                [](app::VelmorApp& v, auto&) { app::feedback::close_feedback(v); })
        .child(std::move(window))
        .into_any();
}

AnyElement render_feedback_field(std::string label, FormHint hint, Roles const& roles, AnyElement field) {
    auto column = pui::div()
                      .flex_col()
                      .gap(6)
                      .child(pui::div()
                                 .text_size(12.5f)
                                 .font_weight(pui::FontWeight::Medium)
                                 .text_color(roles.text)
                                 .child(pui::text(std::move(label))))
                      .child(std::move(field));
    // The hint is a further child of the column, so a field without one leaves no gap below it and
    // the form grows by a line when one appears. The view is copied into a string because `line`
    // takes ownership of its text.
    if (hint != FormHint::None) column.child(line(std::string(hint_text(hint)), 11, 15, roles.error));
    return std::move(column).into_any();
}

AnyElement render_feedback_input(ViewContext const& cx, InputField field, bool has_error) {
    // The inner box stands where the input's own frame would: no border or
    // fill, so only this box draws one.
    auto inner = input_box(cx, field)
                     .flex_grow()
                     .flex_shrink()
                     .flex_basis(pui::px(0))
                     .h_full()
                     .px(10)
                     .flex_col()
                     .justify_center()
                     .text_size(12.5f)
                     .text_color(cx.roles.text);
    // The inner box fills the width and height within this frame, so a press beside the text also
    // lands on the handler from `input_box`. The error shows here only as the border; its text
    // comes from `render_feedback_field`.
    return pui::div()
        .w_full()
        .h(30)
        .flex_row()
        .items_center()
        .rounded(6)
        .border(1)
        .border_color(field_border(cx, field, has_error))
        .bg(cx.roles.editor_background)
        .child(std::move(inner))
        .into_any();
}

AnyElement render_feedback_button(std::string id, std::string label, bool primary, ViewContext const& cx,
                                  AppOperation action) {
    auto const& r = cx.roles;
    auto const& p = cx.palette;
    // The primary colours come from the palette and need `from_rgba`, while the roles are already
    // `Hsla`. The primary text takes the editor background so that it stands out against the
    // accent fill.
    pui::Hsla const bg = primary ? pui::from_rgba(p.accent) : r.elevated_surface;
    pui::Hsla const hover = primary ? pui::from_rgba(p.accent_text) : r.element_hover;
    pui::Hsla const border = primary ? pui::from_rgba(p.accent_selection) : r.border;
    pui::Hsla const text = primary ? r.editor_background : r.text;
    return pui::div()
        .id(std::move(id))
        .flex_none()
        .h(26)
        .px(12)
        .rounded(5)
        .border(1)
        .border_color(border)
        .bg(bg)
        .hover([hover](pui::StyleRefinement& s) { s.background = hover; })
        .flex_row()
        .items_center()
        .justify_center()
        .text_size(11.5f)
        .font_weight(pui::FontWeight::Medium)
        .text_color(text)
        .cursor_pointer()
        .on_mouse_down(pui::MouseButton::Left, chrome::press_action_listener(cx.entity, std::move(action)))
        .child(pui::text(std::move(label)))
        .into_any();
}

// The row is tied to its screenshot by position alone. Removing one moves the later ones up, so
// with rows 0, 1 and 2, removing 1 makes the former 2 the new 1, and the rows have to be drawn
// again before their indices hold.
AnyElement render_feedback_screenshot_row(std::size_t index, std::filesystem::path const& path,
                                          ViewContext const& cx) {
    auto const& r = cx.roles;
    // Element ids take a signed number, so the index is converted for them; the remove action
    // keeps the original `std::size_t`.
    auto const i = static_cast<std::int64_t>(index);
    auto remove = pui::div()
                      .id({"feedback-screenshot-remove", i})
                      .flex_shrink_0()
                      .w(20)
                      .h(20)
                      .rounded(5)
                      .flex_row()
                      .items_center()
                      .justify_center()
                      .cursor_pointer()
                      .hover([h = r.element_hover](pui::StyleRefinement& s) { s.background = h; })
                      .on_mouse_down(pui::MouseButton::Left,
                                     chrome::press_action_listener(
                                         cx.entity,
                                         [index](app::VelmorApp& v, auto&) {
                                             app::feedback::remove_feedback_screenshot(v, index);
                                         }))
                      .child(chrome::icon("icons/x.svg", 12, r.text_placeholder));
    // The name may take up to 240 px and the folder gets what is left, both cut with an ellipsis,
    // so a long path cannot push the remove button out. A path without a parent shows an empty
    // text there, yet that element still grows and keeps the button at the right end.
    return pui::div()
        .id({"feedback-screenshot", i})
        .flex_row()
        .items_center()
        .gap(8)
        .pt(5)
        .pr(6)
        .pb(5)
        .pl(10)
        .rounded(6)
        .border(1)
        .border_color(r.border_variant)
        .bg(r.elevated_surface)
        .child(chrome::icon("icons/file-text.svg", 13, r.text_placeholder))
        .child(pui::div()
                   .max_w(240)
                   .whitespace_nowrap()
                   .text_ellipsis()
                   .overflow_x_hidden()
                   .text_size(12)
                   .text_color(r.text)
                   .child(pui::text(domain::collection::path_display_name(path))))
        .child(pui::div()
                   .flex_grow()
                   .flex_shrink()
                   .flex_basis(pui::px(0))
                   .min_w_0()
                   .whitespace_nowrap()
                   .text_ellipsis()
                   .overflow_x_hidden()
                   .text_size(11)
                   .text_color(r.text_placeholder)
                   .child(pui::text(domain::collection::path_parent_text(path).value_or(""))))
        .child(std::move(remove))
        .into_any();
}

}  // namespace ui::feedback
