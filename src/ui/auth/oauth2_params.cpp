/*
 * Draws the editable list of extra OAuth 2.0 parameters from the active tab's request and turns
 * presses into changes on that request. The list function walks the parameters and builds one row
 * each, and a row passes its index to its fields, chips and remove button. Handlers keep the weak
 * app handle and that index, not the parameter itself, so a press acts on whatever sits at that
 * position when it runs. The controls hold no state of their own: a changed model shows up once
 * the rows are drawn again.
 */
#include "ui/auth/oauth2_params.h"

#include <array>

#include "platform/ui/elements.h"
#include "ui/auth/auth_fields.h"
#include "ui/auth/choice_option.h"
#include "ui/auth/oauth2_token.h"
#include "ui/fields/template_field.h"
#include "ui/widgets/fixed.h"
#include "ui/widgets/small_widgets.h"

namespace ui::auth {

using app::VelmorApp;
using app::model::InputField;
using platform::ui::AnyElement;
using platform::ui::App;
using platform::ui::Context;
using platform::ui::Div;
using platform::ui::from_rgba;
using platform::ui::MouseButton;
using platform::ui::MouseDownEvent;
using platform::ui::Window;
using widgets::fixed;
using Tag = app::model::InputFieldTag;

namespace {

using PillPress = void (*)(platform::ui::WeakEntity<VelmorApp> const&, std::size_t, int,
                           MouseDownEvent const&, App&);

// Stops the press before the pill's handler changes the row.
platform::ui::Handler<MouseDownEvent> pill_press(platform::ui::WeakEntity<VelmorApp> app, std::size_t row,
                                                 int position, PillPress press) {
    // The returned handler outlives this call, so it captures by value. `press` is a plain
    // function pointer, which lets free functions and captureless lambdas fit but no lambda with
    // state; the row and position have to travel as arguments.
    return [app, row, position, press](MouseDownEvent const& e, Window& w, App& ui) {
        w.stop_propagation();
        press(app, row, position, e, ui);
    };
}

// Serves both text cells of a row, which differ in field tag, placeholder and width (140 for the
// name, 180 for the value). `min_w_0` lets the field shrink inside the fixed width when its text
// is longer than the cell.
Div name_cell(VelmorApp const& app, InputField field, std::string const& text, std::string_view placeholder,
              float width, app::theme::Theme const& palette, ViewCx const& cx) {
    auto cell = fixed(platform::ui::div())
                    .relative_position()
                    .flex_row()
                    .w(width)
                    .child(fields::render_template_field(app, field, text, placeholder,
                                                         fields::FieldLayout::Standalone, false, palette, cx)
                               .flex_grow()
                               .min_w_0()
                               .h(32)
                               .font_family(std::string(fields::kCodeFont))
                               .text_size(12.5f));
    // The popup is asked for by field, so the name and value cells of one row get separate
    // answers. It becomes a child of the cell, after the field.
    if (auto popup = app.services->completion_popup(app, field, palette, cx.app, cx.window, cx.ui))
        cell.child(std::move(popup));
    return cell;
}

// Each row takes three consecutive ids, base `3 * row` plus the position: row 2 uses 6, 7 and 8,
// and row 3 starts at 9. A factor below 3 would make neighbouring rows share ids under the same
// `name`. A `selected` above 2 highlights no chip.
Div three_choices(char const* name, std::int64_t row, std::size_t selected,
                  std::array<char const*, 3> const& labels, PillPress press, app::theme::Theme const& palette,
                  ViewCx const& cx) {
    auto group = render_choice_group_box(palette);
    for (std::size_t p = 0; p < 3; ++p)
        group.child(render_choice_option(
            name, 3 * row, p, labels[p], p == selected,
            pill_press(cx.app, static_cast<std::size_t>(row), static_cast<int>(p), press), palette));
    return group;
}

}  // namespace

// Stage and placement are cast straight to chip positions, so the label order below has to follow
// the enumerators' numeric values 0, 1 and 2. Reordering either side alone would highlight the
// wrong chip.
AnyElement render_oauth2_param_row(std::size_t row, domain::auth::OAuth2Param const& param,
                                   VelmorApp const& app, app::theme::Theme const& palette, ViewCx const& cx) {
    auto r = static_cast<std::int64_t>(row);
    // A single chip works as a toggle: it is filled while the parameter is enabled, and its
    // handler drops the position because the row is enough.
    auto enabled = render_choice_group_box(palette).child(render_choice_option(
        "oauth2-param-enabled", 2 * r, 0, "On", param.enabled,
        pill_press(cx.app, row, 0,
                   [](platform::ui::WeakEntity<VelmorApp> const& a, std::size_t i, int,
                      MouseDownEvent const& e, App& ui) { widgets::oauth2_enabled_press(a, i, e, ui); }),
        palette));
    // The colour is copied out so that the hover closure does not hold a reference to `palette`.
    auto hover = from_rgba(palette.element_hover);
    auto remove =
        fixed(platform::ui::div())
            .id({"oauth2-param-remove", r})
            .flex_row()
            .items_center()
            .justify_center()
            .size(32)
            .rounded(6)
            .cursor_pointer()
            .hover([hover](platform::ui::StyleRefinement& s) { s.bg(hover); })
            .child(
                platform::ui::svg().path("icons/x.svg").size(12).color(from_rgba(palette.text_placeholder)))
            .on_mouse_down(MouseButton::Left, [app = cx.app, row](MouseDownEvent const&, Window& w, App& ui) {
                w.stop_propagation();
                (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>& c) {
                    // Other rows' handlers hold list indexes too, so the redraw requested next
                    // matters: it rebuilds them against the changed list.
                    a.remove_oauth2_param(row);
                    c.notify();
                });
            });
    return platform::ui::div()
        .flex_row()
        .flex_wrap()
        .items_center()
        .gap(6)
        .child(std::move(enabled))
        .child(name_cell(app, InputField(Tag::AuthOAuthParamName, row), param.name, "name", 140, palette, cx))
        .child(
            name_cell(app, InputField(Tag::AuthOAuthParamValue, row), param.value, "value", 180, palette, cx))
        .child(three_choices("oauth2-param-stage", r, static_cast<std::size_t>(param.stage),
                             {"Auth", "Token", "Refresh"}, widgets::oauth2_stage_press, palette, cx))
        .child(three_choices("oauth2-param-placement", r, static_cast<std::size_t>(param.placement),
                             {"Header", "Query", "Body"}, widgets::oauth2_placement_press, palette, cx))
        .child(std::move(remove))
        .into_any();
}

// Needs an active tab whose auth holds OAuth 2.0 state, since `oauth2` is dereferenced without a
// test. An empty list still draws the label and the add button.
AnyElement render_oauth2_extra_params(VelmorApp const& app, app::theme::Theme const& palette,
                                      ViewCx const& cx) {
    auto const& params = app.active_tab().request.auth.oauth2->params;
    auto column = platform::ui::div().flex_col().gap(6).flex_grow().min_w_0();
    for (std::size_t i = 0; i < params.size(); ++i)
        column.child(render_oauth2_param_row(i, params[i], app, palette, cx));
    // The button gets a flex row of its own so that the column does not stretch it to full width.
    column.child(platform::ui::div().flex_row().child(
        render_text_button("oauth2-param-add", "Add param", palette, cx,
                           [](VelmorApp& a, Context<VelmorApp>&) { a.add_oauth2_param(); })));
    // Aligning to the start keeps the label level with the first row however long the list grows.
    return fixed(platform::ui::div())
        .flex_row()
        .items_start()
        .gap(12)
        .child(render_field_label("Extra params", palette))
        .child(std::move(column))
        .into_any();
}

}  // namespace ui::auth
