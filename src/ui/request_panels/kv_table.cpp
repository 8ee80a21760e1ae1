/*
 * Draws the editable rows of the params, headers, request variables, path parameters and captures,
 * and the bulk editor that takes the rows as text. Each row kind starts from the shared frame and
 * fills it with cells whose `InputField` carries the row index, which ties focus, popups and
 * expansion to that row. `render_kv_table` places the param and header rows, either as a list or
 * by the model's grid layout. Probes in the grid write measured heights back to the model, and
 * long tables use those heights and the panel's scroll handle to build just the part near the
 * view.
 */
#include "ui/request_panels/kv_table.h"

#include <algorithm>

#include "platform/text/white_space.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/fields/code_field.h"
#include "ui/fields/row_cells.h"
#include "ui/fields/template_field.h"
#include "ui/request_panels/tab_bar.h"
#include "ui/widgets/fixed.h"
#include "ui/widgets/small_widgets.h"

namespace ui::request_panels {

using app::model::InputFieldTag;
using fields::FieldLayout;
using widgets::fixed;

namespace {

// Takes the two fields whose focus lights the frame and cancels the fading of a disabled row.
bool has_focus(VelmorApp const& app, InputField a, InputField b) {
    return app.focus.focused_field == a || app.focus.focused_field == b;
}

// Expansion is decided per field and text, by the same `cell_should_expand` test that picks the
// row frame's shape, so cell and frame agree.
FieldLayout kv_layout_of(VelmorApp const& app, InputField f, std::string_view text) {
    return app.cell_should_expand(f, text) ? FieldLayout::ExpandedCell : FieldLayout::Cell;
}

// The height of 26 matches the minimum height of the key and value cells. In a frame aligned to
// the top, the box therefore stays centred on the first line of an expanded value.
pui::Div checkbox_cell(pui::Div box) {
    return fixed(pui::div()).h(26).flex_row().items_center().child(std::move(box));
}

// The enabled box and the delete button of a variable row; `toggle` and
// `remove` are the app's actions on row `i`.
using RowAction = void (VelmorApp::*)(std::size_t);

// The box jumps between 0 and 1, with no tween as in `render_kv_row`. The press is stopped here,
// so it does not reach the row underneath.
pui::Div var_enabled_cell(std::string id, std::size_t i, bool enabled, RowAction toggle,
                          ViewContext const& cx) {
    return checkbox_cell(row_checkbox(std::move(id), 16, 6, enabled ? 1.f : 0.f, 11, cx.roles)
                             .on_mouse_down(pui::MouseButton::Left,
                                            press(cx.entity, true, [i, toggle](VelmorApp& v, AppContext&) {
                                                (v.*toggle)(i);
                                            })));
}

pui::Div var_delete_button(std::string id, std::size_t i, RowAction remove, ViewContext const& cx) {
    return row_delete_button(std::move(id), cx.roles)
        .on_mouse_down(pui::MouseButton::Left, press(cx.entity, true, [i, remove](VelmorApp& v, AppContext&) {
                           // The transient state is reset first, while `i` still names the row
                           // about to go; after the removal the index would belong to the next row
                           // or to none.
                           v.reset_transient_ui();
                           (v.*remove)(i);
                       }));
}

// The popup that belongs under the field, when one does.
void add_popup(pui::Div& cell, ViewContext const& cx, InputField field) {
    // Nothing is added when the field has no open popup, so the cell keeps its single child.
    if (auto popup = cx.slots.completion_popup(cx, field)) cell.child(std::move(*popup));
}

}  // namespace

// `a` and `b` are the two fields that shape the row: one expanding text is enough to leave the
// compact form. A compact row is a pill with centred cells, an expanded one has 14 px corners and
// cells held at the top. The minimum height of 34 is a 26 px cell plus 3 px padding and a 1 px
// border on both sides.
pui::Div render_kv_row_frame(VelmorApp const& app, InputField a, std::string_view a_text, InputField b,
                             std::string_view b_text, chrome::Roles const& r) {
    bool const compact = !app.cell_should_expand(a, a_text) && !app.cell_should_expand(b, b_text);
    auto frame = pui::div()
                     .flex_row()
                     .gap(2)
                     .p(3)
                     .min_h(34)
                     .rounded(compact ? 999 : 14)
                     .border(1)
                     .border_color(has_focus(app, a, b) ? r.border_focused : r.border)
                     .bg(r.editor_background);
    if (compact)
        frame.items_center();
    else
        frame.items_start();
    return frame;
}

// A zero basis with growth shares the row's free width evenly, whatever the length of the texts,
// and the zero minimum width lets a long value shrink instead of pushing the buttons out.
pui::Div render_kv_value_cell(ViewContext const& cx, InputField field, std::string_view text,
                              std::string_view placeholder, bool masked, bool margin) {
    auto f =
        fields::render_template_field(cx.app, field, text, placeholder, kv_layout_of(cx.app, field, text),
                                      masked, cx.palette, field_cx(cx))
            .flex_grow()
            .flex_basis(pui::px(0))
            .min_w_0()
            .min_h(26)
            .font_family(std::string(fields::kCodeFont))
            .text_size(12);
    // The cell around the field is positioned, and the popup joins it as a sibling of the field,
    // so the popup is not part of the text field's own element.
    auto cell = pui::div()
                    .relative_position()
                    .flex_row()
                    .flex_grow()
                    .flex_basis(pui::px(0))
                    .min_w_0()
                    .child(std::move(f));
    if (margin) cell.mr(4);
    add_popup(cell, cx, field);
    return cell;
}

// The pill is as wide as its text needs and neither grows nor shrinks, so the value cell takes the
// rest. Callers pass the radius that fits the row: 14 beside an expanded value, otherwise 999.
pui::Div render_kv_key_pill(ViewContext const& cx, InputField field, std::string_view text, float radius) {
    return fields::render_template_field(cx.app, field, text, "key", FieldLayout::Cell, false, cx.palette,
                                         field_cx(cx))
        .min_h(26)
        .flex_none()
        .w(fields::key_cell_width(text))
        .rounded(radius)
        .bg(cell_background(cx.roles))
        .font_family(std::string(fields::kCodeFont))
        .text_size(12)
        .text_color(cx.roles.text_accent);
}

// One function serves both tables; `is_params` selects the field tags, the animation key and the
// model operations, and these must agree, or an edit would land in the other table.
pui::AnyElement render_kv_row(std::size_t i, domain::request::KeyValue const& row, bool is_params,
                              ViewContext const& cx) {
    auto const& a = cx.app;
    auto const& r = cx.roles;
    auto const now = cx.ui.dispatcher().now();
    InputField const key(is_params ? InputFieldTag::ParamKey : InputFieldTag::HeaderKey, i);
    InputField const value(is_params ? InputFieldTag::ParamValue : InputFieldTag::HeaderValue, i);
    InputField const note(is_params ? InputFieldTag::ParamDesc : InputFieldTag::HeaderDesc, i);
    float const t = a.row_animation_progress(is_params ? "param" : "header", i, row.enabled, now);
    // The tween may run past its ends, and the checkbox needs a share from 0 to 1 for its colours
    // and opacity. The row's fading below uses the raw value.
    float const tc = std::clamp(t, 0.f, 1.f);
    float const radius = a.cell_should_expand(value, row.value) ? 14 : 999;

    auto frame = render_kv_row_frame(a, key, row.key, value, row.value, r);
    // A disabled row rests at 0.45 opacity and rises with the tween: 0.725 at `t` = 0.5 and 1 at
    // `t` = 1. A focused row is drawn in full, so a disabled row stays readable while it is
    // edited.
    if (t < 1 && !has_focus(a, key, value)) frame.opacity(0.45f + 0.55f * t);
    auto box = row_checkbox({"kv-enabled", static_cast<std::int64_t>(i)}, 15, 5, tc, 12, r)
                   .on_mouse_down(pui::MouseButton::Left,
                                  press(cx.entity, false, [i, is_params](VelmorApp& v, AppContext& c) {
                                      // The toggle receives the dispatcher's time, the same clock
                                      // that `render_kv_row` reads when it asks for the
                                      // animation's progress.
                                      if (is_params)
                                          v.toggle_param_row(i, c.app().dispatcher().now());
                                      else
                                          v.toggle_header_row(i, c.app().dispatcher().now());
                                  }));
    // The check mark fades with the tween, whatever the clamp does to the box.
    frame.child(checkbox_cell(std::move(box)));
    frame.child(render_kv_key_pill(cx, key, row.key, radius));
    frame.child(render_kv_value_cell(cx, value, row.value, "value"));
    frame.child(widgets::render_kv_note_cell(a, note, row.description, cx.palette, field_cx(cx)));
    frame.child(row_delete_button({"kv-delete", static_cast<std::int64_t>(i)}, r)
                    .on_mouse_down(pui::MouseButton::Left,
                                   press(cx.entity, true, [i, is_params](VelmorApp& v, AppContext&) {
                                       // Reset before removal, as in `var_delete_button`, since
                                       // the rows after `i` move up by one.
                                       v.reset_transient_ui();
                                       if (is_params)
                                           v.remove_param_row(i);
                                       else
                                           v.remove_header_row(i);
                                   })));
    return frame.into_any();
}

namespace {

// A table this long builds only the lines in view (and a margin) and
// stands in for the rest with empty space of their height.
constexpr std::size_t kVirtualRows = 100;
// Extra lines built on each side of the view, so a small scroll finds them already there.
constexpr std::size_t kLineMargin = 3;
// Number of lines built while the view's size or the table's position is still unknown.
constexpr std::size_t kLinesBeforeLayout = 30;
// The gap counts twice: as the flex gap of the virtual table and in the computed line positions.
// The two must be equal, or the empty space would no longer match the lines it replaces.
constexpr float kLineGap = 8;
// Assumed height of a row that has not been measured, equal to the minimum height of the row
// frame.
constexpr float kListRowHeight = 34;

// State kept between draws: the panel scrolls with the handle, and a probe in the table writes
// `top` after layout. The next draw reads both.
struct VirtualTable {
    pui::ScrollHandle scroll;
    // Where the table starts in the panel's scrolled content, as last
    // painted; none before that.
    std::optional<float> top;
};

// The number in the id keeps the params' state apart from the headers'. The id is taken between
// push and pop, which have to stay paired, or later elements would get ids under this one. The
// shared pointer lets the probe's callback hold the state beyond the draw.
std::shared_ptr<VirtualTable> virtual_table(ViewContext const& cx, bool is_params) {
    cx.window.push_id(pui::ElementId("kv-virtual-table", is_params ? 0 : 1));
    auto const gid = cx.window.current_id();
    cx.window.pop_id();
    return cx.window.use_state<std::shared_ptr<VirtualTable>>(
        gid, [] { return std::make_shared<VirtualTable>(); });
}

struct LineSpan {
    float top, height;
};

// The lines [first, last) that reach into the panel's view.
std::pair<std::size_t, std::size_t> lines_in_view(std::vector<LineSpan> const& lines, VirtualTable const& v) {
    auto const view = v.scroll.bounds();
    // On the first draw there is no position to compare with, so the table starts with its first
    // 30 lines, or fewer if it is shorter.
    if (!v.top || view.size.height <= 0) return {0, std::min(lines.size(), kLinesBeforeLayout)};
    float const above = -v.scroll.offset().y - *v.top;
    float const below = above + view.size.height;
    auto first = static_cast<std::size_t>(
        std::lower_bound(lines.begin(), lines.end(), above,
                         [](LineSpan const& l, float y) { return l.top + l.height < y; }) -
        lines.begin());
    auto last =
        static_cast<std::size_t>(std::upper_bound(lines.begin(), lines.end(), below,
                                                  [](float y, LineSpan const& l) { return y < l.top; }) -
                                 lines.begin());
    // The comparison comes before the subtraction because `first` is unsigned and would wrap near
    // the start of the table.
    first = first > kLineMargin ? first - kLineMargin : 0;
    last = std::min(lines.size(), last + kLineMargin);
    return {std::min(first, last), last};
}

}  // namespace

// The panel that holds the table has to scroll with this handle, since `lines_in_view` takes the
// view's size and offset from it.
pui::ScrollHandle kv_panel_scroll(ViewContext const& cx, bool is_params) {
    return virtual_table(cx, is_params)->scroll;
}

// Returns nothing for no rows, one element per line up to 100 rows, and a single element holding
// the built lines and their spacers from 101 rows on.
std::vector<pui::AnyElement> render_kv_table(std::vector<domain::request::KeyValue> const& rows,
                                             bool is_params, ViewContext const& cx) {
    std::vector<pui::AnyElement> out;
    if (rows.empty()) return out;
    auto const& layout =
        is_params ? cx.app.request_editor.params_layout : cx.app.request_editor.headers_layout;
    // The grid needs a measured width and one cell per row. After a row was added or removed, a
    // layout with the old count is not used; the rows appear as a list, and `layout.cells[i]` is
    // not read out of range.
    bool const grid = layout.width > 0 && layout.cells.size() == rows.size();
    auto const now = cx.ui.dispatcher().now();
    auto weak = cx.entity;
    auto line_element = [&](std::size_t k) -> pui::AnyElement {
        if (!grid)
            return pui::div()
                .flex_row()
                .child(pui::div().flex_col().flex_grow().min_w_0().child(
                    render_kv_row(k, rows[k], is_params, cx)))
                .into_any();
        auto l = fixed(pui::div()).flex_row().items_start().gap(16);
        for (auto i : layout.lines[k]) {
            // The tween shifts and resizes the cell around its final place, so a moving row glides
            // there while the line structure is already the new one.
            auto const d = layout.tween_offset(i, now);
            auto cell = fixed(pui::div())
                            .flex_col()
                            .relative_position()
                            .left(d.x)
                            .top(d.y)
                            .w(layout.cells[i].width + d.width);
            cell.child(chrome::measuring_box(
                "kv-height-probe-" + std::to_string(is_params) + "-" + std::to_string(i),
                [weak, i, is_params](pui::Bounds b, pui::App& ui) {
                    (void)weak.update(ui, [&](VelmorApp& v, AppContext& c) {
                        auto& lay =
                            is_params ? v.request_editor.params_layout : v.request_editor.headers_layout;
                        // The callback runs after layout, and the heights may have been cut down
                        // since the cell was built.
                        if (i >= lay.row_heights.size()) return;
                        // Differences under half a pixel are ignored. Without this, rounding
                        // between draws could keep storing new heights and asking for redraws.
                        if (std::abs(lay.row_heights[i] - b.size.height) < 0.5f) return;
                        lay.row_heights[i] = b.size.height;
                        c.notify();
                    });
                }));
            cell.child(render_kv_row(i, rows[i], is_params, cx));
            l.child(std::move(cell));
        }
        return l.into_any();
    };
    // A grid line may hold several rows, so lines and rows are counted separately; the limit below
    // goes by rows, the drawing by lines.
    std::size_t const line_count = grid ? layout.lines.size() : rows.size();
    if (rows.size() <= kVirtualRows) {
        out.reserve(line_count);
        for (std::size_t k = 0; k < line_count; ++k) out.push_back(line_element(k));
        return out;
    }

    std::vector<LineSpan> lines;
    lines.reserve(line_count);
    for (std::size_t k = 0; k < line_count; ++k) {
        if (!grid) {
            lines.push_back({static_cast<float>(k) * (kListRowHeight + kLineGap), kListRowHeight});
            continue;
        }
        // A grid line is as high as its tallest cell. Rows outside the view have no probe in this
        // draw, so their last stored height is used, or 34 where none is stored.
        float h = 0;
        for (auto i : layout.lines[k])
            h = std::max(h, i < layout.row_heights.size() ? layout.row_heights[i] : kListRowHeight);
        // The first cell's y stands for the whole line; a line without cells counts as starting at
        // 0.
        float const top = layout.lines[k].empty() ? 0 : layout.cells[layout.lines[k].front()].y;
        lines.push_back({top, h});
    }
    auto const state = virtual_table(cx, is_params);
    auto const [first, last] = lines_in_view(lines, *state);
    auto table = pui::div().relative_position().flex_col().gap(kLineGap);
    table.child(chrome::measuring_box(
        "kv-virtual-top-" + std::to_string(is_params), [state](pui::Bounds b, pui::App&) {
            // Taking off the panel's origin and the scroll offset leaves a position that scrolling
            // does not change. A table painted at -600 in a panel at 200 with an offset of -900
            // gives 100. The value is stored without a redraw and serves the next one.
            state->top = b.origin.y - state->scroll.bounds().origin.y - state->scroll.offset().y;
        }));
    if (first > 0) table.child(pui::div().h(lines[first].top - kLineGap).flex_none());
    for (std::size_t k = first; k < last; ++k) table.child(line_element(k));
    if (last < lines.size()) {
        // The last spacer covers the space from the first line left out to the table's end, which
        // keeps the scroll height steady. For 200 list lines and `last` = 32 that is 8392 - 1344 =
        // 7048.
        float const end = lines.back().top + lines.back().height;
        table.child(pui::div().h(end - lines[last].top).flex_none());
    }
    out.push_back(table.into_any());
    return out;
}

pui::AnyElement render_request_var_row(std::size_t i, domain::request::EnvVar const& var,
                                       ViewContext const& cx) {
    auto const& a = cx.app;
    auto const& r = cx.roles;
    InputField const key(InputFieldTag::RequestVarKey, i), value(InputFieldTag::RequestVarValue, i);
    float const radius = a.cell_should_expand(value, var.value) ? 14 : 999;
    auto frame = render_kv_row_frame(a, key, var.key, value, var.value, r);
    // Variables have no tween, so a disabled row goes straight to 0.45; focus on key or value
    // brings it back to full opacity.
    if (!var.enabled && !has_focus(a, key, value)) frame.opacity(0.45f);
    auto idx = std::to_string(i);
    frame.child(var_enabled_cell("request-var-enabled-" + idx, i, var.enabled,
                                 &VelmorApp::toggle_request_variable, cx));
    frame.child(render_kv_key_pill(cx, key, var.key, radius));
    // A secret value is masked and drawn without the right margin that a plain value has.
    frame.child(render_kv_value_cell(cx, value, var.value, "value", var.secret, !var.secret));
    frame.child(fixed(pui::div())
                    .id("request-var-secret-" + idx)
                    .size(20)
                    .rounded(4)
                    .flex_row()
                    .items_center()
                    .justify_center()
                    .cursor_pointer()
                    .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
                    .on_mouse_down(pui::MouseButton::Left, press(cx.entity, true,
                                                                 [i](VelmorApp& v, AppContext&) {
                                                                     // Flips the secret flag in the model; mask and eye
                                                                     // icon follow from it on the next draw.
                                                                     v.toggle_request_variable_secret(i);
                                                                 }))
                    .child(var.secret ? icon_box("icons/eye-off.svg", 13, r.text_accent)
                                      : icon_box("icons/eye.svg", 13, r.text_placeholder)));
    frame.child(var_delete_button("request-var-delete-" + idx, i, &VelmorApp::remove_request_variable, cx));
    return frame.into_any();
}

// The name is plain text, not a field, so the frame follows the value and the note instead of a
// key. The row has no checkbox and no delete button.
pui::AnyElement render_path_param_row(std::size_t i, domain::request::KeyValue const& param,
                                      ViewContext const& cx) {
    auto const& a = cx.app;
    auto const& r = cx.roles;
    InputField const value(InputFieldTag::PathParamValue, i), note(InputFieldTag::PathParamDesc, i);
    auto frame = render_kv_row_frame(a, value, param.value, note, param.description, r);
    // A value of white space counts as unfilled, and the name, such as ":id", is then shown in the
    // warning colour.
    bool const filled = !platform::text::is_blank(param.value);
    frame.child(
        fixed(pui::div())
            .h(26)
            .flex_row()
            .items_center()
            .child(fixed(pui::div())
                       .ml(10)
                       .mr(4)
                       .w(fields::key_cell_width(param.key))
                       .child(code_text(":" + param.key, 12.5f, filled ? r.text_accent : r.warning))));
    frame.child(render_kv_value_cell(cx, value, param.value, "value"));
    frame.child(widgets::render_kv_note_cell(a, note, param.description, cx.palette, field_cx(cx)));
    return frame.into_any();
}

// Built like a request variable row, with the expression in the value's place: the expression
// decides the radius, and a disabled row is faded unless one of its two fields has focus.
pui::AnyElement render_capture_row(std::size_t i, domain::request::PostResponseVar const& capture,
                                   ViewContext const& cx) {
    auto const& a = cx.app;
    auto const& r = cx.roles;
    InputField const name(InputFieldTag::EnvCaptureName, i), expr(InputFieldTag::EnvCaptureExpression, i);
    float const radius = a.cell_should_expand(expr, capture.expression) ? 14 : 999;
    auto frame = render_kv_row_frame(a, name, capture.name, expr, capture.expression, r);
    if (!capture.enabled && !has_focus(a, name, expr)) frame.opacity(0.45f);
    auto idx = std::to_string(i);
    frame.child(var_enabled_cell("env-capture-enabled-" + idx, i, capture.enabled,
                                 &VelmorApp::toggle_post_response_variable, cx));
    frame.child(render_kv_key_pill(cx, name, capture.name, radius));
    frame.child(render_kv_value_cell(cx, expr, capture.expression, "res.body.token"));
    frame.child(
        var_delete_button("env-capture-delete-" + idx, i, &VelmorApp::remove_post_response_variable, cx));
    return frame.into_any();
}

// Without a caption the toggle would be the sole child and sit at the left, so the row is then
// aligned to its end. Table 3 gets no bulk edit toggle.
pui::AnyElement render_kv_section_header(std::optional<std::string> caption, int table, bool on,
                                         ViewContext const& cx) {
    auto h = fixed(pui::div()).flex_row().items_center().gap(8);
    if (caption)
        h.justify_between().child(label_text(std::move(*caption), 11, cx.roles.text_placeholder)
                                      .font_weight(pui::FontWeight::Semibold));
    else
        h.justify_end();
    if (table != 3) h.child(render_bulk_edit_toggle(table, on, cx));
    return h.into_any();
}

// The text comes from the app's single `bulk_edit` box, so one table at a time can be edited this
// way. Lines do not wrap because each line stands for one entry, and the fixed height of 220 keeps
// the editor from growing with the text.
pui::AnyElement render_bulk_editor(ViewContext const& cx) {
    auto editor = fields::render_code_field(cx.app, InputField(InputFieldTag::BulkEdit),
                                            cx.app.boxes.bulk_edit, "Accept: application/json",
                                            fields::CodeFieldMode::NoWrap, cx.palette, field_cx(cx))
                      .h(220)
                      .flex_none();
    return fixed(pui::div())
        .flex_col()
        .gap(6)
        .child(label_text(
            "One per line as key: value. Start a line with // to disable it, and put a note after a "
            "// at the end.",
            11.5f, cx.roles.text_placeholder))
        .child(std::move(editor))
        .into_any();
}

}  // namespace ui::request_panels
