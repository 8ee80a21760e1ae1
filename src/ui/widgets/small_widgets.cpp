/*
 * Builds rows and cells from the model and applies presses back to it. Rendering only reads the
 * app; changes happen later, in handlers that go through the weak app handle and then notify so
 * the views are drawn again. The setting rows share one label-and-control layout, and the three
 * OAuth 2.0 press functions share one editing path that looks the row up afresh at each press.
 */
#include "ui/widgets/small_widgets.h"

#include <algorithm>

#include "platform/ui/elements.h"
#include "ui/fields/row_cells.h"
#include "ui/fields/template_field.h"
#include "ui/widgets/fixed.h"

namespace ui::widgets {

using app::VelmorApp;
using app::model::InputField;
using platform::ui::AnyElement;
using platform::ui::Context;
using platform::ui::Div;
using platform::ui::from_rgba;
using ui::fields::FieldLayout;

namespace {

// Neither grows nor shrinks.
Div setting_row(std::string label, app::theme::Theme const& palette) {
    // The numeric row fills the width exactly: 140 for the label, 12 for the gap and 72 for the
    // field make 224. The 32 px toggle track leaves 40 free at the end.
    return fixed(platform::ui::div().flex_row().items_center().gap(12).w(224))
        .child(render_label_cell(std::move(label), palette));
}

// Replaces the alpha of a copy, so the palette's colour stays as it was.
platform::ui::Rgba with_alpha(platform::ui::Rgba c, float a) {
    c.a = a;
    return c;
}

// The request's OAuth 2.0 extra parameter `row`, if it has one.
domain::auth::OAuth2Param* oauth2_param(VelmorApp& a, std::size_t row) {
    // With no tab open there is no active request to look in, so one is opened first.
    if (a.tabs.tabs.empty()) a.open_request_tab();
    auto& params = a.active_tab_mut().request.auth.oauth2->params;
    // The row number was fixed when the pill was drawn and the list may have shrunk since: row 2
    // of two parameters gives null. The pointer leads into the vector, so use it before anything
    // adds or removes parameters.
    return row < params.size() ? &params[row] : nullptr;
}

// `change` is a plain function pointer, so the lambdas passed in can capture nothing; the pressed
// pill's number reaches them through `pill`.
void edit_oauth2_param(platform::ui::WeakEntity<VelmorApp> const& app, std::size_t row,
                       platform::ui::MouseDownEvent const& e, platform::ui::App& ui,
                       void (*change)(domain::auth::OAuth2Param&, int), int pill) {
    if (e.button != platform::ui::MouseButton::Left) return;
    (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>& cx) {
        if (auto* p = oauth2_param(a, row)) change(*p, pill);
        // Runs, like the notification, even when the row was not found.
        a.code_copied = false;
        cx.notify();
    });
}

}  // namespace

float note_cell_width(std::string_view text) {
    // 20 characters give (144 + 22) / 0.95, about 175 px. Up to 12 characters the result is raised
    // to 120, and from 34 on it is cut to 280.
    float w = (static_cast<float>(fields::char_count(text)) * 7.2f + 22) / 0.95f;
    return std::min(std::max(w, 120.f), 280.f);
}

AnyElement render_kv_note_cell(VelmorApp const& app, InputField field, std::string_view text,
                               app::theme::Theme const& palette, ViewCx const& cx) {
    // Still an element, so a caller can append the result without asking whether notes are shown.
    if (!app.settings.show_kv_notes) return platform::ui::div().into_any();
    // An expanded cell can become taller than the others, which is why the height below is a
    // minimum and not fixed.
    auto layout = app.cell_should_expand(field, text) ? FieldLayout::ExpandedCell : FieldLayout::Cell;
    return fixed(fields::render_template_field(app, field, text, "note", layout, false, palette, cx))
        .w(note_cell_width(text))
        .min_h(26)
        .mr(4)
        .text_size(11.5f)
        .text_color(from_rgba(palette.text_placeholder))
        .into_any();
}

Div render_vars_section(bool show_title, std::string title, app::theme::Theme const& palette) {
    auto column = fixed(platform::ui::div().id({"vars-section", 0}).flex_col().gap(6));
    // Without the title the column starts empty and `title` goes unused.
    if (show_title)
        column.child(platform::ui::div()
                         .pt(4)
                         .pb(4)
                         .text_size(11.5f)
                         .text_color(from_rgba(palette.text_placeholder))
                         .child(platform::ui::text(std::move(title))));
    return column;
}

Div render_label_cell(std::string label, app::theme::Theme const& palette) {
    // The same fixed width for every label lines up the controls of rows stacked above each other.
    return fixed(platform::ui::div())
        .w(140)
        .text_size(12)
        .text_color(from_rgba(palette.text_muted))
        .child(platform::ui::text(std::move(label)));
}

Div render_numeric_setting_row(std::string label, InputField field, std::string_view text,
                               VelmorApp const& app, app::theme::Theme const& palette, ViewCx const& cx) {
    return setting_row(std::move(label), palette)
        .child(fixed(fields::render_template_field(app, field, text, "0", FieldLayout::Standalone, false,
                                                   palette, cx))
                   .w(72)
                   .h(32)
                   .font_family(std::string(fields::kCodeFont))
                   .text_size(12.5f));
}

Div render_toggle_switch_row(std::string const& name, std::string animation, std::string label, bool on,
                             VelmorApp const& app, app::theme::Theme const& palette, ViewCx const& cx,
                             SettingAction toggle, SettingReader read) {
    // `p` may leave the range 0 to 1 and moves the knob as it is; colours and opacity use the
    // clamped `q`. At 0.5 the knob stands 7 px in at opacity 0.75; at 1.1 it stands 15.4 px in
    // while the colours stay at their end values.
    float const p = app.named_animation_progress(animation, on, cx.now());
    float const q = std::clamp(p, 0.f, 1.f);
    auto background = fields::mix_rgba(palette.element_hover, with_alpha(palette.accent, 0.45f), q);
    auto border = fields::mix_rgba(palette.border, with_alpha(palette.accent, 0.3f), q);
    // It keeps its size while the overshoot carries it past the padding.
    auto knob = fixed(platform::ui::div())
                    .size(12)
                    .rounded(9999)
                    .ml(p * kKnobTravel)
                    .bg(from_rgba(palette.text))
                    .opacity(0.5f + 0.5f * q);
    auto track = platform::ui::div()
                     .id({name, 0})
                     .w(32)
                     .h(20)
                     .pl(2)
                     .pr(2)
                     .rounded(9999)
                     .flex_row()
                     .items_center()
                     .justify_start()
                     .border(1)
                     .border_color(from_rgba(border))
                     .bg(from_rgba(background))
                     .cursor_pointer()
                     .child(std::move(knob));
    // The handler outlives this render, so it keeps the weak handle and its own copies, not `cx`.
    // `animation` is moved away here, so any use of it in this function has to come earlier.
    track.on_mouse_down(
        platform::ui::MouseButton::Left,
        [app = cx.app, animation = std::move(animation), toggle = std::move(toggle), read = std::move(read)](
            platform::ui::MouseDownEvent const&, platform::ui::Window& w, platform::ui::App& ui) {
            w.stop_propagation();
            (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>& c) {
                // The toggle has to run before `read`, whose answer is the state the knob slides
                // to; the other way round it would aim at the old state. Without a reader the
                // target is off. The name must match the one the progress was read with above.
                if (toggle) toggle(a);
                a.start_named_animation(animation, read ? read(a) : false, ui.dispatcher().now());
                c.notify();
            });
        });
    return setting_row(std::move(label), palette).child(std::move(track));
}

// The container brings its own size and flex direction; only the centring, the colour and the text
// are added.
AnyElement render_centered_notice(Div container, app::theme::Theme const& palette, std::string text) {
    return std::move(container)
        .items_center()
        .justify_center()
        .text_color(from_rgba(palette.text_placeholder))
        .child(platform::ui::text(std::move(text)))
        .into_any();
}

void oauth2_placement_press(platform::ui::WeakEntity<VelmorApp> const& app, std::size_t row, int pill,
                            platform::ui::MouseDownEvent const& e, platform::ui::App& ui) {
    edit_oauth2_param(
        app, row, e, ui,
        [](domain::auth::OAuth2Param& p, int k) {
            // The cast relies on the enum counting its values in pill order from 0. Any other
            // number, such as 3, leaves the placement unchanged.
            if (k >= 0 && k <= 2) p.placement = static_cast<domain::auth::OAuth2ParamPlacement>(k);
        },
        pill);
}

void oauth2_stage_press(platform::ui::WeakEntity<VelmorApp> const& app, std::size_t row, int position,
                        platform::ui::MouseDownEvent const& e, platform::ui::App& ui) {
    edit_oauth2_param(
        app, row, e, ui,
        [](domain::auth::OAuth2Param& p, int k) {
            // `k` is the chip's position, handed on as `pill`, and the same range rule guards the
            // cast.
            if (k >= 0 && k <= 2) p.stage = static_cast<domain::auth::OAuth2ParamStage>(k);
        },
        position);
}

void oauth2_enabled_press(platform::ui::WeakEntity<VelmorApp> const& app, std::size_t row,
                          platform::ui::MouseDownEvent const& e, platform::ui::App& ui) {
    // Flips the value found at the time of the press, so no state from the last render is needed;
    // the 0 only fills the unused pill argument.
    edit_oauth2_param(
        app, row, e, ui, [](domain::auth::OAuth2Param& p, int) { p.enabled = !p.enabled; }, 0);
}

}  // namespace ui::widgets
