// Pointer mapping for the fields the application draws itself: where a
// window point falls in a field's text, the horizontal scroll that keeps a
// single-line caret in view, line-wise caret moves, clicks by count, and the
// missing variable under an offset.
#include <cmath>

#include "app/velmor_app.h"
#include "domain/templates/interpolate.h"
#include "input/buffer.h"

namespace app {

using model::InputField;

namespace {

// The single-line estimate: the text starts 10 px into the box, characters
// are 7.2 px wide, and the caret keeps 12 px from either edge.
constexpr float kTextPadding = 10;
constexpr float kCharWidth = 7.2f;
constexpr float kCaretMargin = 12;

// Counts the characters that start before `offset` by skipping UTF-8 continuation bytes
// (10xxxxxx), so "é" counts once for its two bytes.
std::size_t chars_before(std::string_view text, std::size_t offset) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++n;
    return n;
}

// The way back from a character count to a byte offset; a count larger than the text holds stops
// at its end.
std::size_t offset_after_chars(std::string_view text, std::size_t chars) {
    std::size_t p = 0;
    for (std::size_t n = 0; n < chars && p < text.size(); ++n) p = input::next_char_boundary(text, p);
    return p;
}

}  // namespace

void VelmorApp::store_field_lines(InputField field, std::vector<editor::FieldLine> lines) {
    editor.field_lines.insert_or_assign(field, std::move(lines));
}

void VelmorApp::prune_field_measurements() {
    // With no field focused this is true of every entry, so both maps are emptied before the
    // return below.
    auto other = [&](auto const& entry) { return focus.focused_field != entry.first; };
    std::erase_if(editor.field_lines, other);
    std::erase_if(editor.field_bounds, other);
    if (!focus.focused_field) return;
    auto it = editor.field_lines.find(*focus.focused_field);
    if (it == editor.field_lines.end()) return;
    // Lines that start past the text describe text that is gone.
    std::string const* text = field_text(*focus.focused_field);
    std::size_t const len = text ? text->size() : 0;
    // A start equal to the length stays: the empty line after a final newline begins there.
    std::erase_if(it->second, [&](editor::FieldLine const& line) { return line.start > len; });
}

// Tries the most exact geometry first: the per-line layouts, then the single line's layout, then a
// fixed-width estimate from the box. With none of them the answer is the end of the text.
std::uint64_t VelmorApp::field_offset_at(InputField field, float x, float y) const {
    static std::string const kEmpty;
    std::string const* found = field_text(field);
    std::string const& text = found ? *found : kEmpty;
    std::size_t len = text.size();
    // A layout can be older than the text, so an offset is cut to the present length and moved off
    // the middle of a character.
    auto done = [&](std::size_t o) {
        return static_cast<std::uint64_t>(editor::snap_offset(text, std::min(o, len)));
    };
    if (auto it = editor.field_lines.find(field); it != editor.field_lines.end()) {
        // Holds the starts of the lines without layout since the last laid-out one, whose bottom
        // is `below` and whose end offset is `running`.
        std::vector<std::size_t> unlaid;
        float below = -INFINITY;
        std::size_t running = 0;
        for (auto const& line : it->second) {
            if (!line.layout) {
                unlaid.push_back(line.start);
                continue;
            }
            auto b = line.layout->bounds();
            float top = b.top(), height = line.layout->line_height() > 0 ? b.size.height : 0;
            if (y >= top) {
                if (y <= top + height) return done(line.start + line.layout->index_for_point({x, y}));
                running = line.start + line.layout->text_length();
                below = top + height;
                unlaid.clear();
                continue;
            }
            // Between the last laid-out line and this one: the gap is split in
            // equal bands, one per line not laid out.
            if (unlaid.size() > 1 && std::isfinite(top) && std::isfinite(below)) {
                // With `below` 100, `top` 160 and three lines a band is 20 high; y 130 gives
                // floor(30 / 20) = 1, the second line.
                float band = (top - below) / static_cast<float>(unlaid.size());
                auto i = static_cast<std::ptrdiff_t>(std::floor((y - below) / band));
                i = std::clamp<std::ptrdiff_t>(i, 0, static_cast<std::ptrdiff_t>(unlaid.size()) - 1);
                return done(unlaid[static_cast<std::size_t>(i)]);
            }
            // One line in the gap, or several above the first laid-out line, where no upper edge
            // exists to split from: the first of them is taken.
            if (!unlaid.empty()) return done(std::isfinite(top) ? unlaid.front() : unlaid.back());
            // Nothing lies in between: the end of the laid-out line above, or 0 for a point above
            // the first line.
            return done(running);
        }
        return done(unlaid.empty() ? running : unlaid.back());
    }
    if (editor.line_layout_field == field && editor.line_layout)
        return done(editor.line_layout->index_for_point({x, y}));
    if (auto it = editor.field_bounds.find(field); it != editor.field_bounds.end()) {
        float s = 0;
        if (focus.focused_field == field)
            if (auto sc = editor.field_scroll_x.find(field); sc != editor.field_scroll_x.end())
                s = sc->second;
        float e = it->second.left + kTextPadding, r = it->second.left + it->second.width - kTextPadding;
        // These shortcuts hold for an unscrolled field. In a scrolled one text is hidden past the
        // left edge, so the point is clamped to the box and the scroll added.
        if (s == 0 && x <= e) return 0;
        if (s == 0 && x >= r) return len;
        // std::clamp needs a low bound that is not above the high one, and a box under 20 px wide
        // puts `r` left of `e`.
        float cx = std::clamp(x, e, std::max(e, r));
        // Rounds to the nearest character boundary. Box left 100, x 140, scroll 72: `e` is 110,
        // and (30 + 72) / 7.2 = 14.2 gives 14 characters.
        auto n = static_cast<std::size_t>(std::lround((cx - e + s) / kCharWidth));
        return done(offset_after_chars(text, n));
    }
    return len;
}

void VelmorApp::update_field_scroll() {
    auto& scroll = editor.field_scroll_x;
    std::erase_if(scroll, [&](auto const& e) { return focus.focused_field != e.first; });
    if (!focus.focused_field) return;
    InputField f = *focus.focused_field;
    std::string const* text = field_text(f);
    if (!text) return;
    auto b = editor.field_bounds.find(f);
    if (b == editor.field_bounds.end()) return;
    float v = std::max(b->second.width - 2 * kTextPadding, 0.f);
    // The furthest useful scroll: 50 characters are 360 px, a 220 px box shows 200 of them, so `m`
    // is 160.
    float m = std::max(static_cast<float>(chars_before(*text, text->size())) * kCharWidth - v, 0.f);
    if (m == 0) {
        // Text that fits has no entry, which field_offset_at reads as scroll 0.
        scroll.erase(f);
        return;
    }
    float c =
        static_cast<float>(chars_before(*text, editor::snap_offset(*text, focus.field_caret))) * kCharWidth;
    // Starts from the last scroll, or 0 for a new entry, so a caret already within the margins
    // moves nothing.
    float& s = scroll[f];
    if (v - kCaretMargin < c - s)
        s = c - v + kCaretMargin;
    else if (c - s < kCaretMargin)
        s = c - kCaretMargin;
    // In the 220 px box a caret after character 40 is at 288, which takes scroll 0 to 288 - 200 +
    // 12 = 100. At the two ends of the text the margin asks for -12 or 172, cut here to 0 and 160.
    s = std::clamp(s, 0.f, m);
}

void VelmorApp::move_vertically(int d) {
    if (!focus.focused_field) return;
    InputField f = *focus.focused_field;
    static std::string const kEmpty;
    std::string const* found = field_text(f);
    std::string const& text = found ? *found : kEmpty;
    std::optional<std::uint64_t> target;
    auto lines = editor.field_lines.find(f);
    if (lines != editor.field_lines.end() && !lines->second.empty()) {
        auto const& ls = lines->second;
        std::uint64_t caret = focus.field_caret;
        // Ends as the last line that starts at or before the caret, which relies on the lines
        // being in text order.
        std::optional<std::size_t> current;
        for (std::size_t i = 0; i < ls.size(); ++i)
            if (ls[i].start <= caret) current = i;
        std::optional<std::size_t> to;
        if (!current) {
            // Before the first line: only down, to the second.
            if (d > 0 && ls.size() > 1) to = 1;
        } else if (d > 0 && *current + 1 < ls.size()) {
            to = *current + 1;
        } else if (d < 0 && *current > 0) {
            to = *current - 1;
        }
        if (!to) return;
        auto const& dest = ls[*to];
        std::optional<platform::ui::Point> at;
        if (current && ls[*current].layout)
            at = ls[*current].layout->position_for_index(caret - ls[*current].start);
        if (at && dest.layout) {
            // Aims at the caret's x and half the target line's height, so a line wrapped into
            // three rows is entered at its second.
            auto b = dest.layout->bounds();
            target = dest.start + dest.layout->index_for_point({at->x, b.top() + b.size.height / 2});
        } else {
            // Without both layouts there is no x to keep, so the caret goes to the line's start.
            target = dest.start;
        }
    } else if (editor.line_layout_field == f && editor.line_layout) {
        auto const& l = *editor.line_layout;
        auto at = l.position_for_index(editor::snap_offset(text, focus.field_caret));
        if (!at) return;
        float h = l.line_height();
        // The middle of the row `d` rows away: row top 40, height 20 and `d` -1 give y 30.
        float y = at->y + static_cast<float>(d) * h + h / 2;
        auto b = l.bounds();
        // No row there: caret and selection stay as they are.
        if (y < b.top() || y > b.top() + b.size.height) return;
        target = editor::snap_offset(text, std::min<std::size_t>(l.index_for_point({at->x, y}), text.size()));
    } else {
        return;
    }
    focus.field_caret = editor::snap_offset(text, *target);
    focus.field_selection.reset();
    update_completions();
}

void VelmorApp::focus_field_at_point(InputField f, float x, float y, bool select_all_text) {
    if (focus.focused_field != f) {
        editor.line_layout_field.reset();
        editor.line_layout.reset();
    }
    // Must come before field_offset_at, which applies the scroll of the focused field alone.
    focus.focused_field = f;
    code_copied = false;
    if (!select_all_text) {
        focus.field_caret = field_offset_at(f, x, y);
        focus.field_selection.reset();
        editor.drag_field = f;
        editor.drag_anchor = focus.field_caret;
        update_completions();
        return;
    }
    // The field is focused now: its whole text, as select-all takes it.
    select_all();
    editor.drag_field = f;
    editor.drag_anchor = 0;
}

void VelmorApp::click_field(InputField f, float x, float y, int count) {
    if (count >= 3) return focus_field_at_point(f, x, y, true);
    // Places the caret first; the double-click code below finds its word from that caret.
    focus_field_at_point(f, x, y, false);
    if (count != 2) return;
    static std::string const kEmpty;
    std::string const* found = field_text(f);
    std::string const& text = found ? *found : kEmpty;
    std::size_t p = editor::snap_offset(text, focus.field_caret);
    auto word_before = [&](std::size_t q) {
        return q > 0 && editor::is_word_char(input::char_at(text, input::previous_char_boundary(text, q)));
    };
    auto word_at = [&](std::size_t q) {
        return q < text.size() && editor::is_word_char(input::char_at(text, q));
    };
    // No word character on either side: the whole text is selected, as on a triple click.
    if (!word_before(p) && !word_at(p)) return focus_field_at_point(f, x, y, true);
    // Grows both ways from the caret: in "foo bar" a click at offset 5 gives 4 to 7.
    std::size_t a = p, b = p;
    while (word_before(a)) a = input::previous_char_boundary(text, a);
    while (word_at(b)) b = input::next_char_boundary(text, b);
    focus.field_selection = std::pair<std::uint64_t, std::uint64_t>{a, b};
    focus.field_caret = b;
    editor.drag_field = f;
    editor.drag_anchor = a;
}

std::optional<std::pair<std::string, bool>> VelmorApp::template_variable_at(InputField field,
                                                                            std::uint64_t offset) const {
    auto const* text = field_text(field);
    if (!text) return std::nullopt;
    auto const& vars = variables;
    for (auto const& span : domain::templates::placeholder_spans(*text, vars)) {
        if (span.resolved || offset < span.start || offset >= span.end) continue;
        // Two bytes come off each end below; in a shorter span the unsigned length would wrap
        // around.
        if (span.end - span.start < 4) return std::nullopt;
        std::string_view inner = std::string_view(*text).substr(span.start + 2, span.end - span.start - 4);
        return domain::templates::placeholder_at(inner, vars);
    }
    return std::nullopt;
}

}  // namespace app
