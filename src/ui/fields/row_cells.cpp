/*
 * Draws the parts of an editable row: the frame, a key cell sized by its text, a value cell that
 * takes the remaining width, and a tick box. Frame and cells each ask the app whether a field
 * should expand, so a caller must give the frame the same field and text pairs as the cells, or
 * the frame's corners and alignment will not match what stands inside it.
 */
#include "ui/fields/row_cells.h"

#include <algorithm>

#include "platform/ui/elements.h"
#include "ui/fields/template_field.h"

namespace ui::fields {

using app::VelmorApp;
using app::model::InputField;
using platform::ui::Div;
using platform::ui::from_rgba;

namespace {

// Half the height of a row of one line (a 30 px cell, 4 px padding and a
// 1 px border): a pill while its cells stand on one line, rounded corners
// once a narrow row wraps them onto a second.
constexpr float kPillRadius = 20;
// The least a value keeps beside the row's other cells before it moves to a
// line of its own.
constexpr float kValueMinWidth = 120;

FieldLayout cell_layout(VelmorApp const& app, InputField field, std::string_view text) {
    return app.cell_should_expand(field, text) ? FieldLayout::ExpandedCell : FieldLayout::Cell;
}

}  // namespace

// Counts the bytes that do not continue a UTF-8 sequence, which gives code points: "é" is 0xC3
// 0xA9, the second byte is skipped and the result is 1. A combining mark counts as a character of
// its own.
std::size_t char_count(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

float key_cell_width(std::string_view text) {
    // Twenty characters give (150 + 22) / 0.95, about 181 px. Up to 9 characters, an empty key
    // included, the lower bound of 96 holds; from 28 on the width stays at 240.
    float w = (static_cast<float>(char_count(text)) * 7.5f + 22) / 0.95f;
    return std::clamp(w, 96.f, 240.f);
}

// Linear in all four channels, alpha included: t = 0 gives `a`, t = 1 gives `b`, and 0.08 between
// 0.2 and 1.0 gives 0.264. `t` is not clamped, so callers keep it within 0 and 1.
platform::ui::Rgba mix_rgba(platform::ui::Rgba a, platform::ui::Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Div render_row_frame(VelmorApp const& app, std::span<RowField const> fields, bool enabled,
                     app::theme::Theme const& palette) {
    // One focused or expanding field is enough to change the whole row; an empty span leaves both
    // false and gives a plain pill.
    bool focused = false, tall = false;
    for (auto const& [field, text] : fields) {
        focused = focused || app.focus.focused_field == field;
        tall = tall || app.cell_should_expand(field, text);
    }
    auto row = platform::ui::div()
                   .flex_row()
                   .flex_wrap()
                   .flex_none()
                   .p(4)
                   .gap(2)
                   .min_h(38)
                   .border(1)
                   .border_color(from_rgba(focused ? palette.border_focused : palette.border))
                   .rounded(tall ? 14 : kPillRadius)
                   .bg(from_rgba(palette.editor_background));
    // In a tall row the short cells stay level with the first line of the expanded one instead of
    // floating at its middle.
    if (tall)
        row.items_start();
    else
        row.items_center();
    // A disabled row is dimmed only while none of its fields has the focus, so text being edited
    // stays fully legible.
    if (!focused && !enabled) row.opacity(0.45f);
    return row;
}

Div render_row_key_cell(VelmorApp const& app, InputField field, std::string_view text,
                        std::string_view placeholder, app::theme::Theme const& palette, ViewCx const& cx) {
    // The width follows the text passed in, so the cell grows with its key between the two bounds,
    // and `flex_none` keeps the row from squeezing it.
    return render_template_field(app, field, text, placeholder, cell_layout(app, field, text), false, palette,
                                 cx)
        .min_h(30)
        .flex_none()
        .w(key_cell_width(text))
        .rounded(999)
        .font_family(std::string(kCodeFont))
        .text_size(12.5f)
        .text_color(from_rgba(palette.accent))
        .bg(from_rgba(mix_rgba(palette.editor_background, palette.text, 0.08f)));
}

Div render_row_value_cell(VelmorApp const& app, InputField field, std::string_view text,
                          std::string_view placeholder, app::theme::Theme const& palette, ViewCx const& cx) {
    // A zero basis and no minimum width let the field shrink to its wrapper, so long text cannot
    // push the wrapper wider; the 120 px minimum sits on the wrapper.
    auto f = render_template_field(app, field, text, placeholder, cell_layout(app, field, text), false,
                                   palette, cx)
                 .min_h(30)
                 .flex_grow()
                 .flex_basis(platform::ui::px(0))
                 .min_w_0()
                 .font_family(std::string(kCodeFont))
                 .text_size(12.5f);
    auto cell = platform::ui::div()
                    .relative_position()
                    .flex_row()
                    .flex_grow()
                    .flex_basis(platform::ui::px(0))
                    .min_w(kValueMinWidth)
                    .mr(4)
                    .child(std::move(f));
    // The popup is a child of the wrapper, not of the field, and an empty result adds nothing.
    if (auto popup = app.services->completion_popup(app, field, palette, cx.app, cx.window, cx.ui))
        cell.child(std::move(popup));
    return cell;
}

Div render_tick_box(platform::ui::ElementId id, bool on, app::theme::Theme const& palette,
                    platform::ui::Handler<platform::ui::MouseDownEvent> press) {
    // One factor drives border, fill and check mark together. The mark stays in the tree at
    // opacity 0 when off, so toggling does not change the box's content or size.
    float const t = on ? 1.f : 0.f;
    auto off_fill = mix_rgba(palette.editor_background, palette.text, 0.08f);
    auto hover_border = palette.accent;
    hover_border.a = 0.32f;
    auto hover = from_rgba(hover_border);
    auto box =
        platform::ui::div()
            .id(std::move(id))
            .size(16)
            .flex_none()
            .flex_row()
            .items_center()
            .justify_center()
            .ml(6)
            .mr(4)
            .border(1.5f)
            .rounded(5)
            .cursor_pointer()
            .border_color(from_rgba(mix_rgba(palette.border, palette.accent, t)))
            .bg(from_rgba(mix_rgba(off_fill, palette.accent, t)))
            .hover([hover](platform::ui::StyleRefinement& s) { s.border_col(hover); })
            .child(platform::ui::div().opacity(t).child(platform::ui::svg()
                                                            .path("icons/check.svg")
                                                            .size(12)
                                                            .color(from_rgba(palette.editor_background))))
            .on_mouse_down(platform::ui::MouseButton::Left, std::move(press));
    // The 30 px wrapper matches the cells' minimum height, so the 16 px box is centred on the
    // first line even when a tall row aligns its items to the top.
    return platform::ui::div().h(30).flex_none().flex_row().items_center().child(std::move(box));
}

}  // namespace ui::fields
