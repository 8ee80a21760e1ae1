/*
 * Draws one assertion as a row of cells and wires its checkbox and delete button back to the
 * active tab. The cells read the assertion passed in, while the button handlers capture just the
 * row index and work on the app's own list when pressed, so that index must be the assertion's
 * position in the active tab's runtime list. Cell widths are estimated from the text, and the
 * expression and operator cells also carry the completion popup of their field.
 */
#include "ui/request_panels/assertion_rows.h"

#include <algorithm>

#include "ui/fields/row_cells.h"
#include "ui/fields/template_field.h"
#include "ui/widgets/fixed.h"

namespace ui::request_panels {

using app::model::InputField;
using app::model::InputFieldTag;
using fields::FieldLayout;
using widgets::fixed;

namespace {

// Estimates a cell width from the character count, then holds it between lo and hi. For the
// expression cell, "res.status" gives (10 * 7.5 + 22) / 0.95, about 102, while 28 characters give
// about 244 and are held to 240. Empty text falls to lo, because the placeholder's length is not
// counted.
float fitted(std::string_view text, float per_char, float lo, float hi) {
    return std::clamp((static_cast<float>(fields::char_count(text)) * per_char + 22) / 0.95f, lo, hi);
}

// The choice depends on the current text as well as the field, so it is made again on each render.
// The operator and description cells ask here; the expression cell passes Cell outright.
FieldLayout layout_of(VelmorApp const& app, InputField f, std::string_view text) {
    return app.cell_should_expand(f, text) ? FieldLayout::ExpandedCell : FieldLayout::Cell;
}

// The relative position makes this box the anchor for the popup, which places itself absolutely at
// the left edge, just below its parent. Without it the popup would be laid out against some outer
// element.
pui::Div holder(pui::Div field, ViewContext const& cx, InputField f) {
    auto h = fixed(pui::div()).relative_position().child(std::move(field));
    if (auto popup = cx.slots.completion_popup(cx, f)) h.child(std::move(*popup));
    return h;
}

}  // namespace

pui::AnyElement render_assertion_row(domain::opencollection::RuntimeAssertion const& assertion, std::size_t i,
                                     ViewContext const& cx) {
    auto const& a = cx.app;
    auto const& r = cx.roles;
    auto const fcx = field_cx(cx);
    InputField const expr(InputFieldTag::AssertExpression, i), op(InputFieldTag::AssertOperator, i),
        value(InputFieldTag::AssertValue, i), desc(InputFieldTag::AssertDescription, i);
    // The value is optional in the model. A missing one is shown as empty text, and the view
    // points into the assertion, so nothing is copied here.
    std::string_view const value_text =
        assertion.value ? std::string_view(*assertion.value) : std::string_view();
    fields::RowField const cells[] = {{expr, assertion.expression},
                                      {op, assertion.operator_},
                                      {value, value_text},
                                      {desc, assertion.description}};
    // The model stores `disabled`, but the frame and the checkbox are given the enabled state, so
    // the flag is inverted here and again for c.
    auto row = fields::render_row_frame(a, cells, !assertion.disabled, cx.palette);
    float const c = assertion.disabled ? 0.f : 1.f;
    auto idx = static_cast<std::int64_t>(i);

    row.child(fixed(pui::div())
                  .h(30)
                  .flex_row()
                  .items_center()
                  .child(row_checkbox({"assertion-enabled", idx}, 16, 6, c, 12, r)
                             .on_mouse_down(pui::MouseButton::Left,
                                            press(cx.entity, true, [i](VelmorApp& v, AppContext&) {
                                                auto& list = v.active_tab_mut().request.runtime.assertions;
                                                // The handler runs after the row was drawn, when the
                                                // list may have become shorter, so a stale index is
                                                // ignored instead of reading past the end.
                                                if (i >= list.size()) return;
                                                list[i].disabled = !list[i].disabled;
                                                v.code_copied = false;
                                            }))));
    auto mono = std::string(fields::kCodeFont);
    row.child(holder(fields::render_template_field(a, expr, assertion.expression, "res.status",
                                                   FieldLayout::Cell, false, cx.palette, fcx)
                         .min_h(30)
                         .flex_none()
                         .w(fitted(assertion.expression, 7.5f, 96, 240))
                         .rounded(999)
                         .bg(cell_background(r))
                         .font_family(mono)
                         .text_size(12.5f)
                         .text_color(r.text_accent),
                     cx, expr));
    row.child(
        holder(fields::render_template_field(a, op, assertion.operator_, "eq",
                                             layout_of(a, op, assertion.operator_), false, cx.palette, fcx)
                   .min_h(30)
                   .flex_none()
                   .w(fitted(assertion.operator_, 7.5f, 56, 120))
                   .rounded(999)
                   .bg(cell_background(r))
                   .font_family(mono)
                   .text_size(12.5f)
                   .text_color(r.text_muted),
               cx, op));
    row.child(fields::render_row_value_cell(a, value, value_text, "200", cx.palette, fcx));
    row.child(fields::render_template_field(a, desc, assertion.description, "name",
                                            layout_of(a, desc, assertion.description), false, cx.palette, fcx)
                  .min_h(30)
                  .flex_none()
                  .w(fitted(assertion.description, 7.2f, 120, 280))
                  .mr(4)
                  .text_size(11.5f)
                  .text_color(r.text_placeholder));
    row.child(fixed(pui::div())
                  .h(30)
                  .flex_row()
                  .items_center()
                  .child(row_delete_button({"assertion-delete", idx}, r)
                             .on_mouse_down(pui::MouseButton::Left,
                                            press(cx.entity, true, [i](VelmorApp& v, AppContext&) {
                                                // The reset runs while the list still holds the row;
                                                // after the removal, the later assertions move down
                                                // and index i names a different one or none.
                                                v.reset_transient_ui();
                                                v.remove_assertion_row(i);
                                            }))));
    return row.into_any();
}

}  // namespace ui::request_panels
