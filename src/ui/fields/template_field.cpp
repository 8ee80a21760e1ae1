/*
 * Draws an editable field in one of two ways: through the text input hosted for it while it has
 * the focus, or as static text with the app's own caret and selection. Both paths start from the
 * same box and find placeholders with the same span search, so a field keeps its look when the
 * focus moves. On the static path the text element fills a shared layout cell, and the layout
 * sharer and the caret painter, added to the box after the text, work from that cell.
 */
#include "ui/fields/template_field.h"

#include <algorithm>

#include "app/editor/text.h"
#include "domain/templates/interpolate.h"
#include "input/frame_sync.h"
#include "platform/text/white_space.h"
#include "platform/ui/elements.h"
#include "ui/fields/field_callbacks.h"
#include "ui/fields/text_layout.h"

namespace ui::fields {

using app::VelmorApp;
using app::model::InputField;
using platform::ui::Div;
using platform::ui::from_rgba;
using platform::ui::Hsla;
using platform::ui::MouseButton;
using Tag = app::model::InputFieldTag;

namespace {

// An expanded cell's 19 px lines, at the 12.5 px that cells are drawn in.
constexpr float kExpandedLineHeight = 19.f / 12.5f;
// Two 4.5 px paddings and six lines.
constexpr float kExpandedMaxHeight = 123;

// A secret is masked in a hosted input only in the standalone layout, so a secret table cell
// becomes readable while it is edited. The three sync password fields are masked in every layout,
// whatever `secret` says.
bool masks_hosted(VelmorApp const& app, InputField field, FieldLayout layout, bool secret) {
    if (layout == FieldLayout::Standalone && secret) return true;
    auto t = field.tag();
    (void)app;
    return t == Tag::SyncEnvPassword || t == Tag::SyncEnvPasswordConfirm || t == Tag::SyncEnvUnlock;
}

// The box that both paths fill. An expanded cell aligns its content to the top and sets a line
// height, since it can hold several lines; the other layouts centre one line and clip it. Border,
// rounding and fill are drawn for a standalone field alone, so a cell shows whatever lies behind
// it.
Div field_box(InputField field, FieldLayout layout, bool focused, app::theme::Theme const& palette) {
    auto box = platform::ui::div()
                   .id({"field", static_cast<std::int64_t>(field.element_number())})
                   .relative_position()
                   .flex_row()
                   .px(10)
                   .min_w_0()
                   .text_color(from_rgba(palette.text))
                   .cursor(platform::ui::CursorStyle::IBeam);
    if (layout == FieldLayout::ExpandedCell)
        box.items_start().py(4.5f).line_height(kExpandedLineHeight);
    else
        box.items_center().overflow_hidden();
    if (layout == FieldLayout::Standalone)
        box.border(1)
            .border_color(from_rgba(focused ? palette.border_focused : palette.border))
            .rounded(6)
            .bg(from_rgba(palette.editor_background));
    return box;
}

// Coloured runs over the display text: placeholder colours and the
// selection's background, one run per stretch between break points.
std::vector<platform::ui::StyledRun> template_runs(
    std::string_view display, VelmorApp const& app,
    std::optional<std::pair<std::size_t, std::size_t>> selection, app::theme::Theme const& palette) {
    // Searched in the display text rather than the model text, so that the offsets fit what is
    // drawn, date annotations included.
    auto spans = domain::templates::placeholder_spans(display, app.variables);
    // Placeholder and selection edges become break points, so no run straddles one. With 12 bytes,
    // a placeholder from 3 to 9 and a selection from 5 to 12, the points are 0, 3, 5, 9 and 12:
    // runs of 3, 2, 4 and 3 bytes, the middle two coloured and the last two on the selection's
    // background.
    std::vector<std::size_t> points{0, display.size()};
    for (auto const& s : spans) points.insert(points.end(), {s.start, s.end});
    if (selection) points.insert(points.end(), {selection->first, selection->second});
    std::sort(points.begin(), points.end());
    // Without this, a selection that starts on a placeholder's edge would give a run of length
    // zero.
    points.erase(std::unique(points.begin(), points.end()), points.end());
    Hsla const accent = from_rgba(palette.accent), error = from_rgba(palette.error);
    Hsla const select = from_rgba(palette.selection);
    std::vector<platform::ui::StyledRun> runs;
    // Moves forward only, which relies on the spans being in text order: one that ends at or
    // before `a` cannot cover a later run either.
    std::size_t span = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        std::size_t a = points[i], b = points[i + 1];
        while (span < spans.size() && spans[span].end <= a) ++span;
        platform::ui::StyledRun run{b - a, {}};
        if (span < spans.size() && spans[span].start <= a)
            run.style.color = spans[span].resolved ? accent : error;
        if (selection && selection->first <= a && b <= selection->second) run.style.background = select;
        runs.push_back(std::move(run));
    }
    return runs;
}

Div render_hosted(VelmorApp const& app, InputField field, platform::ui::Entity<input::TextInput> const& input,
                  std::string_view placeholder, FieldLayout layout, bool secret,
                  app::theme::Theme const& palette, ViewCx const& cx) {
    bool const masked = masks_hosted(app, field, layout, secret);
    bool const completions = completions_belong_to(app, field);
    {
        // Drawn right below in this frame: a row the list builds while it is
        // laid out asks for no second build.
        input::FrameSync sync;
        // The highlights come from the input's own text, not from the model text given to the
        // renderer, so their ranges fit what the input draws.
        cx.ui.update(input, [&](input::TextInput& t, input::TextInput::Cx& icx) {
            auto highlights = template_highlights(t.text(), app.variables, palette);
            t.set_placeholder(placeholder, icx);
            t.set_masked(masked, icx);
            t.set_showing_completions(completions, icx);
            t.set_highlights(1, std::move(highlights), icx);
        });
    }
    auto box = field_box(field, layout, true, palette);
    auto weak = cx.app;
    box.child(
           platform::ui::div().flex_grow().min_w_0().child(input::TextInput::render(input, cx.window, cx.ui)))
        .child(field_bounds_recorder(weak, field, false))
        .on_mouse_down(MouseButton::Left,
                       [weak, field, input](platform::ui::MouseDownEvent const& e, platform::ui::Window& w,
                                            platform::ui::App& ui) {
                           hosted_field_press(weak, field, input, e, w, ui);
                       });
    return box;
}

}  // namespace

std::vector<input::HighlightRange> template_highlights(std::string_view text,
                                                       domain::variables::VariableContext const& variables,
                                                       app::theme::Theme const& palette) {
    std::vector<input::HighlightRange> out;
    for (auto const& s : domain::templates::placeholder_spans(text, variables)) {
        input::HighlightRange r{s.start, s.end, {}};
        r.style.color = from_rgba(s.resolved ? palette.accent : palette.error);
        out.push_back(r);
    }
    return out;
}

// Keeping the byte count keeps the offsets: a caret found in the real text falls at the same
// offset in the stars. A two-byte character therefore shows as two stars.
std::string mask_text(std::string_view text) { return std::string(text.size(), '*'); }

std::string annotate_date_placeholders(std::string_view text,
                                       domain::variables::VariableContext const& variables,
                                       domain::templates::DateTime const& now) {
    using domain::templates::PlaceholderKind;
    std::string out;
    // End of the source text already written out. Placeholders that are skipped leave it where it
    // is, so the next append carries them over as they were typed.
    std::size_t copied = 0;
    for (auto [start, end] : domain::templates::find_placeholders(text)) {
        // The span includes both pairs of braces: a placeholder from 3 to 10 has its 3 inner bytes
        // from 5 on.
        std::string_view inner = text.substr(start + 2, end - start - 4);
        auto kind = domain::templates::classify_placeholder(inner).kind;
        if (kind != PlaceholderKind::RelativeDate && kind != PlaceholderKind::Now) continue;
        auto value = domain::templates::resolve_placeholder(inner, now, variables);
        if (!value) continue;
        out.append(text.substr(copied, start - copied));
        out += "{{";
        // Keeps the part before the first colon, so the value takes the place of whatever followed
        // it. With no colon, `find` gives `npos` and the whole inner text is the name.
        out += platform::text::trim(inner.substr(0, inner.find(':')));
        out += ":" + *value + "}}";
        copied = end;
    }
    out.append(text.substr(copied));
    return out;
}

CaretState caret_state(VelmorApp const& app, std::string_view text) {
    CaretState s;
    s.caret = app::editor::snap_offset(text, app.focus.field_caret);
    if (auto const& sel = app.focus.field_selection) {
        std::size_t a = app::editor::snap_offset(text, std::min(sel->first, sel->second));
        std::size_t b = app::editor::snap_offset(text, std::max(sel->first, sel->second));
        // Tested after snapping, as two offsets inside one character can land on the same
        // boundary. An empty selection kept here would hide the caret, which is drawn only when
        // there is no selection.
        if (a < b) s.selection = std::pair{a, b};
    }
    return s;
}

Div render_template_field(VelmorApp const& app, InputField field, std::string_view text,
                          std::string_view placeholder, FieldLayout layout, bool secret,
                          app::theme::Theme const& palette, ViewCx const& cx) {
    bool const focused = app.focus.focused_field == field;
    // A focused field without a hosted input falls through to the static path, the one case in
    // which that path needs a caret.
    if (focused)
        if (auto const* input = app.hosted_input(field))
            return render_hosted(app, field, *input, placeholder, layout, secret, palette, cx);

    bool const expanded = layout == FieldLayout::ExpandedCell;
    CaretState caret;
    // These offsets belong to `text` but fit `display` too: a focused field shows either the text
    // itself or its star-per-byte mask, not the annotated dates, which would shift them.
    if (focused) caret = caret_state(app, text);
    std::string display;
    if (secret && (layout == FieldLayout::Standalone || !focused))
        display = mask_text(text);
    else if (focused)
        display = std::string(text);
    else
        display = annotate_date_placeholders(text, app.variables, app::local_now());

    auto box = field_box(field, layout, focused, palette);
    // The height limit is lifted while the cell is focused, so the text being edited is not cut
    // off after six lines.
    if (expanded && !focused) box.max_h(kExpandedMaxHeight).overflow_hidden();
    if (!expanded) box.whitespace_nowrap();
    auto cell = make_layout_cell();
    if (display.empty()) {
        // The placeholder fills the cell as well, which gives the caret painter a layout to work
        // from in an empty focused field.
        auto shown = shared_text(std::string(placeholder), cell);
        shown.color(from_rgba(palette.text_placeholder)).nowrap().ellipsis();
        box.child(std::move(shown));
    } else {
        // Built before `display` is moved into the text element, since the runs are measured on
        // it.
        auto runs = template_runs(display, app, caret.selection, palette);
        auto shown = shared_text(std::move(display), cell);
        shown.runs(std::move(runs));
        if (expanded) {
            box.child(platform::ui::div().flex_grow().min_w_0().child(std::move(shown)));
        } else {
            auto scroll = app.editor.field_scroll_x.find(field);
            // The stored scroll shifts the line by a negative margin: 40 becomes -40. An unfocused
            // field ignores it and shows the start of its text.
            float margin = focused && scroll != app.editor.field_scroll_x.end() ? -scroll->second : 0;
            box.child(platform::ui::div().flex_shrink_0().ml(margin).child(std::move(shown)));
        }
    }
    auto weak = cx.app;
    // The order of children matters from here on: the text fills `cell` in its prepaint, so
    // whatever reads the cell has to follow it.
    if (expanded) box.child(field_layout_sharer(weak, field, cell, focused));
    box.child(field_bounds_recorder(weak, field, !expanded));
    if (focused && !caret.selection)
        box.child(field_caret_painter(cell, caret.caret, from_rgba(palette.accent), expanded));
    box.on_mouse_down(MouseButton::Left,
                      [weak, field](platform::ui::MouseDownEvent const& e, platform::ui::Window& w,
                                    platform::ui::App& ui) { static_field_press(weak, field, e, w, ui); });
    return box;
}

}  // namespace ui::fields
