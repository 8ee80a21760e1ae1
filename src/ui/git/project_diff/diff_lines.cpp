/*
 * Draws the lines of a diff in unified, split and conflict form, with the notices, separators and
 * counts around them. The three forms send their text through `render_highlighted_line`, which
 * cuts it to a prefix before colouring it, and then through `text_cell`, which shifts it by the
 * sideways scroll. Background, marker, word colour and edges come from the style that the caller
 * passes, except for conflict lines, which take theirs from the theme. Nothing is stored between
 * calls.
 */
#include "ui/git/project_diff/diff_lines.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/ui/elements.h"

namespace ui::git::project_diff {

namespace pui = platform::ui;
using app::theme::Theme;

namespace {

Hsla hsla(platform::ui::Rgba c) { return pui::from_rgba(c); }

// Line height is given as a multiple of the text size, so the division makes the row `kCodeLine`
// px high.
Div code_row() {
    return pui::div().flex_row().w_full().flex_none().font_family(kCodeFont).text_size(kCodeSize).line_height(
        kCodeLine / kCodeSize);
}

// The code of a line, moved left by the sideways scroll.
Div text_cell(float right_padding, Theme const& theme, AnyElement text, float scroll_x) {
    auto cell = pui::div()
                    .flex_grow()
                    .flex_basis(pui::px(0))
                    .min_w_0()
                    .pr(right_padding)
                    .whitespace_nowrap()
                    .overflow_hidden()
                    .text_color(hsla(theme.text));
    // Without a scroll the extra wrapper is left out and the text goes straight into the cell.
    if (scroll_x <= 0) return std::move(cell).child(std::move(text));
    // The negative margin pulls the text out past the left edge, where the cell's hidden overflow
    // clips it. The wrapper must not shrink, or a long line would be squeezed instead of moved.
    return std::move(cell).child(pui::div().flex_none().ml(-scroll_x).child(std::move(text)));
}

}  // namespace

// Returns the start of `text` within two limits: `limit` bytes and `columns` counted characters,
// whichever comes first. Since it is a prefix, byte offsets into the full line stay valid in it.
// The result is a view and lives no longer than the text behind it.
std::string_view visible_prefix(std::string_view text, std::size_t limit, std::size_t columns) {
    std::size_t at = std::min(limit, text.size());
    // The cut by cells lands after a counted character, so on a boundary.
    std::size_t counted = 0;
    for (std::size_t i = 0; i < at && columns != kAnyColumns; ++i) {
        auto const c = static_cast<unsigned char>(text[i]);
        // Only printable ASCII is counted, as the width of other bytes isn't known here. They can
        // make the prefix longer but never too short: "añbc" with 2 columns counts "a" and "b" and
        // gives "añb".
        if (c < 0x20 || c > 0x7E) continue;
        if (++counted == columns) {
            at = i + 1;
            break;
        }
    }
    // Has to come before the loop below, which reads `text[at]` and would be out of bounds at the
    // full size.
    if (at == text.size()) return text;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return text.substr(0, at);
}

// Turns a width into a character limit that errs on the high side. A width of 100 half-ems gives
// 102, the 2 covering a partly visible cell and rounding.
std::size_t columns_within(float width) {
    // The code font's cells are 0.6 em; half an em leaves room for rounding.
    constexpr float kNarrowestCell = kCodeSize * 0.5f;
    // Written as a negation so that NaN ends here too, along with zero and negative widths. The
    // result is at least 1.
    if (!(width > 0)) return 1;
    // The cap comes before the cast, because converting an infinite or huge float to an integer is
    // undefined.
    return static_cast<std::size_t>(std::min(width, 1.0e6f) / kNarrowestCell) + 2;
}

// `words` holds byte ranges of the full line, which still fit because the cut text starts at the
// same byte. `columns` counts from the start of the line, not from the scrolled edge, so it has to
// cover the part that is scrolled away as well.
AnyElement render_highlighted_line(std::string_view text, paint::SyntaxMode language,
                                   std::span<ByteRange const> words, pui::Rgba word_colour,
                                   Theme const& theme, paint::Highlighter const& highlight,
                                   std::size_t columns) {
    auto shown = visible_prefix(text, kShapedByteLimit, columns);
    // The full length decides whether the line is coloured at all.
    auto h =
        paint::highlighted_runs(shown, language, words, word_colour, theme,
                                text.size() > paint::kHighlightByteLimit ? paint::Highlighter{} : highlight);
    // With no runs there is nothing to style, and the text takes the colour of its cell.
    if (h.runs.empty()) return pui::into_any(pui::text(std::move(h.text)).nowrap());
    std::vector<pui::StyledRun> runs;
    runs.reserve(h.runs.size());
    for (auto const& r : h.runs) {
        pui::TextStyle s;
        if (r.colour) s.color = hsla(*r.colour);
        if (r.background) s.background = hsla(*r.background);
        // A run carries a length and no start, so the ranges must follow each other without gaps
        // for each colour to land on its own bytes.
        runs.push_back({r.end - r.start, s});
    }
    return pui::into_any(pui::text(std::move(h.text)).runs(std::move(runs)).nowrap());
}

AnyElement render_change_marker(paint::LineStyle const& style) {
    // No height of its own: the row stretches it to its full height.
    auto d = pui::div().w(6).flex_none();
    if (style.marker_fill) d.bg(hsla(*style.marker_fill));
    if (style.marker_outline) d.border(1).border_color(hsla(*style.marker_outline));
    return std::move(d).into_any();
}

// A missing number still takes the 44 px, which keeps the code of added and removed lines in one
// column.
AnyElement render_line_number(std::optional<std::uint64_t> number, Theme const& theme) {
    auto d = pui::div().w(44).flex_none().pr(6).flex_row().justify_end().whitespace_nowrap().text_color(
        hsla(theme.line_number));
    if (number) d.child(pui::text(std::to_string(*number)));
    return std::move(d).into_any();
}

// Marks the first and last line of a run of changes with a 1 px bar. A run of a single line gets
// both bars, and a style without an edge leaves the line as it was.
Div add_run_edges(Div line, paint::LineStyle const& style, paint::RunBounds bounds) {
    if (!style.edge) return line;
    // The bars are absolute and are placed against this line, so it has to be the positioned
    // parent. They lie over the row and add nothing to its height.
    line.relative_position();
    auto bar = [&](bool top) {
        auto b = pui::div().absolute().left(0).right(0).h(1).bg(hsla(*style.edge));
        if (top)
            b.top(0);
        else
            b.bottom(0);
        return b;
    };
    if (bounds.starts) line.child(bar(true));
    if (bounds.ends) line.child(bar(false));
    return line;
}

// Shows the old and the new number side by side; a line that has only one of them leaves the other
// column blank.
AnyElement render_unified_line(DiffLine const& line, paint::SyntaxMode language,
                               std::span<ByteRange const> words, paint::LineStyle const& style,
                               paint::RunBounds bounds, Theme const& theme, std::size_t columns,
                               float scroll_x) {
    auto row = code_row();
    if (style.background) row.bg(hsla(*style.background));
    row.child(render_change_marker(style))
        .child(render_line_number(line.old_line, theme))
        .child(render_line_number(line.new_line, theme))
        .child(text_cell(8, theme,
                         render_highlighted_line(line.text, language, words, style.word, theme,
                                                 components::syntax::highlight_syntax, columns),
                         scroll_x));
    return add_run_edges(std::move(row), style, bounds).into_any();
}

AnyElement render_split_half(DiffLine const* line, std::optional<paint::SplitSide> const& side,
                             std::span<ByteRange const> words, paint::SyntaxMode language, Theme const& theme,
                             std::size_t columns, float scroll_x) {
    // A zero basis with grow gives both halves of a row the same width, whatever the length of
    // their code.
    auto half = pui::div()
                    .flex_row()
                    .flex_grow()
                    .flex_basis(pui::px(0))
                    .min_w_0()
                    .font_family(kCodeFont)
                    .text_size(kCodeSize)
                    .line_height(kCodeLine / kCodeSize);
    // The side without a counterpart is drawn as a faded block one code line high, so the row
    // keeps its height and the halves stay level. Either a missing line or a missing style leads
    // here, which makes the dereferences below valid.
    if (!side || !line) {
        auto bg = hsla(theme.panel_background);
        bg.a = 0.6f;
        return std::move(half).bg(bg).child(pui::div().h(kCodeLine)).into_any();
    }
    if (side->style.background) half.bg(hsla(*side->style.background));
    half.child(render_change_marker(side->style))
        .child(render_line_number(line->old_line ? line->old_line : line->new_line, theme))
        .child(text_cell(6, theme,
                         render_highlighted_line(line->text, language, words, side->style.word, theme,
                                                 components::syntax::highlight_syntax, columns),
                         scroll_x));
    return add_run_edges(std::move(half), side->style, side->bounds).into_any();
}

AnyElement render_split_row(AnyElement left, AnyElement right, Theme const& theme) {
    return pui::div()
        .flex_row()
        .w_full()
        .flex_none()
        .child(std::move(left))
        .child(pui::div().w(1).flex_none().bg(hsla(theme.border)))
        .child(std::move(right))
        .into_any();
}

// The first hunk of a file has nothing above it to be parted from, so its separator has no height
// but keeps its id. Later ones take a full code line with a border on top.
AnyElement render_hunk_separator(std::size_t file, std::size_t hunk, Theme const& theme) {
    auto d =
        pui::div().id("git-hunk-" + std::to_string(file) + "-" + std::to_string(hunk)).w_full().flex_none();
    if (hunk == 0) return std::move(d).h(0).into_any();
    return std::move(d).h(kCodeLine).border_t(1).border_color(hsla(theme.border_variant)).into_any();
}

AnyElement render_diff_notice(std::string text, Theme const& theme) {
    return pui::div()
        .py(6)
        .px(12)
        .text_size(11.5f)
        .text_color(hsla(theme.text_placeholder))
        .child(pui::text(std::move(text)))
        .into_any();
}

// An inset replaces the marker and number columns here. No word ranges are passed, so the word
// colour is given only because the call needs one.
AnyElement render_conflict_line(std::string_view text, bool ours, paint::SyntaxMode language,
                                Theme const& theme, std::size_t columns, float scroll_x) {
    return code_row()
        .bg(hsla(ours ? theme.conflict_marker_ours : theme.conflict_marker_theirs))
        .child(pui::div().w(kTextInset).flex_none())
        .child(text_cell(8, theme,
                         render_highlighted_line(text, language, {}, theme.element_hover, theme,
                                                 components::syntax::highlight_syntax, columns),
                         scroll_x))
        .into_any();
}

// The length is capped at the shaping limit, since text beyond it is never drawn and scrolling
// there would show nothing. A longest line of 100 bytes, if within that limit, allows for 104
// cells less the visible width. When the line fits, the result is 0.
float max_scroll_x(std::size_t longest, float width) {
    // The code font's widest cells are 0.6 em; a few spare cells at the end.
    constexpr float kCell = kCodeSize * 0.6f;
    auto const shaped = static_cast<float>(std::min(longest, kShapedByteLimit));
    return std::max(0.f, (shaped + 4) * kCell - width);
}

std::string added_label(std::uint64_t added) { return "+\u2009" + paint::format_grouped_count(added); }
// Uses a figure dash, which is as wide as a digit, followed by a thin space, to match the plus
// sign of the added count.
std::string removed_label(std::uint64_t removed) {
    return "\u2012\u2009" + paint::format_grouped_count(removed);
}

AnyElement render_diff_stat(std::uint64_t added, std::uint64_t removed, Theme const& theme) {
    return pui::div()
        .flex_row()
        .flex_none()
        .items_center()
        .gap(4)
        .text_size(12)
        .child(render_small_label(added_label(added), hsla(theme.success)))
        .child(render_small_label(removed_label(removed), hsla(theme.error)))
        .into_any();
}

AnyElement render_small_label(std::string text, Hsla colour) {
    return pui::div().text_size(12).text_color(colour).child(pui::text(std::move(text))).into_any();
}

}  // namespace ui::git::project_diff
