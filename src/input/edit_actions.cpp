/*
 * Carries out the editing commands of a text input. A command works out byte ranges with the
 * helpers of `buffer.h` and passes the change to `TextInput`, so nothing here writes to the text
 * directly. Simple deletions and insertions replace one range; the line commands also compute the
 * selection that should follow and hand both to `apply_edits`. `tab`, `backtab` and `newline`
 * return false, with nothing changed, where they do not apply; the other commands return true even
 * when there was nothing to do.
 */
#include <algorithm>

#include "input/action_ops.h"
#include "platform/text/white_space.h"

namespace input::ops {

namespace {

bool has_selection(TextInput const& t) { return !t.selection().empty(); }

void delete_selection(TextInput& t, Cx& cx) {
    t.replace_text_in_range(t.selection().start, t.selection().end, "", cx);
}

// The text Cut and Copy take: the selection, else the caret's whole line
// (none in a single-line input or an empty text).
std::optional<std::pair<std::size_t, std::size_t>> clipboard_range(TextInput const& t) {
    auto const& s = t.selection();
    if (!s.empty()) return std::pair{s.start, s.end};
    if (t.mode().is_single_line() || t.text().empty()) return std::nullopt;
    return line_range_for(t.text(), s.start, s.end);
}

// A position through edits given in offsets of the text before them.
std::size_t through_edits(std::size_t p, std::vector<TextInput::Edit> const& edits) {
    // `p` and all edits use offsets of the old text, so the shifts simply add up; this needs edits
    // that do not overlap. Inserting 3 bytes at 0 and at 3 moves position 3 to 9, past both
    // insertions. Deleting [0, 3) moves 5 to 2, and a position inside the range, such as 1, to its
    // start.
    std::ptrdiff_t shift = 0;
    for (auto const& e : edits) {
        if (p >= e.end)
            shift +=
                static_cast<std::ptrdiff_t>(e.text.size()) - static_cast<std::ptrdiff_t>(e.end - e.start);
        else if (p > e.start)
            shift -= static_cast<std::ptrdiff_t>(p - e.start);
    }
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(p) + shift));
}

}  // namespace

bool backspace(TextInput& t, ui::Window& w, Cx& cx) {
    if (has_selection(t)) {
        delete_selection(t, cx);
        return true;
    }
    std::size_t caret = t.caret();
    // Deletes a whole grapheme cluster, so a letter goes together with its combining marks. The
    // boundary equals the caret only at the start of the text, where the bell sounds instead.
    std::size_t p = previous_grapheme_boundary(t.text(), caret);
    if (p == caret)
        w.platform_window().play_system_bell();
    else
        t.replace_text_in_range(p, caret, "", cx);
    return true;
}

bool delete_forward(TextInput& t, ui::Window& w, Cx& cx) {
    if (has_selection(t)) {
        delete_selection(t, cx);
        return true;
    }
    std::size_t caret = t.caret();
    // The boundary equals the caret only at the end of the text.
    std::size_t n = next_grapheme_boundary(t.text(), caret);
    if (n == caret)
        w.platform_window().play_system_bell();
    else
        t.replace_text_in_range(caret, n, "", cx);
    return true;
}

// With the caret directly after a line feed only that line feed is deleted, joining the two lines.
bool delete_to_previous_word_start(TextInput& t, ui::Window&, Cx& cx) {
    if (has_selection(t))
        delete_selection(t, cx);
    else
        t.replace_text_in_range(previous_word_start(t.text(), t.caret()), t.caret(), "", cx);
    return true;
}

bool delete_to_next_word_end(TextInput& t, ui::Window&, Cx& cx) {
    if (has_selection(t))
        delete_selection(t, cx);
    else
        t.replace_text_in_range(t.caret(), next_word_end(t.text(), t.caret()), "", cx);
    return true;
}

// At column 0 the range is empty, so the line feed before the caret stays and lines are not
// joined.
bool delete_to_beginning_of_line(TextInput& t, ui::Window&, Cx& cx) {
    if (has_selection(t))
        delete_selection(t, cx);
    else
        t.replace_text_in_range(line_start_at(t.text(), t.caret()), t.caret(), "", cx);
    return true;
}

// The range stops before the line feed, so the line break is kept even when the caret already
// stands there.
bool delete_to_end_of_line(TextInput& t, ui::Window&, Cx& cx) {
    if (has_selection(t))
        delete_selection(t, cx);
    else
        t.replace_text_in_range(t.caret(), line_end_at(t.text(), t.caret()), "", cx);
    return true;
}

bool delete_line(TextInput& t, ui::Window&, Cx& cx) {
    if (t.mode().is_single_line()) return true;
    std::string const& text = t.text();
    auto [a, b] = line_range_for(text, t.selection().start, t.selection().end);
    // Deleting the last line takes the line break before it, so that no empty
    // last line remains.
    if (b == text.size() && a != 0 && (text.empty() || text.back() != '\n')) --a;
    t.apply_edits({{a, b, {}}}, {std::nullopt, a, a, false}, cx);
    // `a` may now be the end of the previous line, so its start is looked up in the new text.
    // Example: deleting "b" from "a\nb" removes [1, 3), leaves "a", and moves the caret from 1 to
    // 0.
    t.move_to(line_start_at(t.text(), a), cx);
    return true;
}

bool cut(TextInput& t, ui::Window&, Cx& cx) {
    // Masked text must not reach the clipboard. A read-only input refuses the whole command,
    // whereas `copy` still works there.
    if (t.masked() || t.read_only()) return true;
    auto range = clipboard_range(t);
    if (!range) return true;
    // The clipboard is filled first, because the range describes the text before the deletion.
    cx.app().platform().write_to_clipboard(t.text().substr(range->first, range->second - range->first));
    t.replace_text_in_range(range->first, range->second, "", cx);
    return true;
}

bool copy(TextInput& t, ui::Window&, Cx& cx) {
    if (t.masked()) return true;
    auto range = clipboard_range(t);
    if (!range) return true;
    cx.app().platform().write_to_clipboard(t.text().substr(range->first, range->second - range->first));
    return true;
}

bool paste(TextInput& t, ui::Window&, Cx& cx) {
    if (auto text = cx.app().platform().read_clipboard_to_paste()) t.paste_text(*text, cx);
    return true;
}

bool undo(TextInput& t, ui::Window&, Cx& cx) {
    t.undo(cx);
    return true;
}

bool redo(TextInput& t, ui::Window&, Cx& cx) {
    t.redo(cx);
    return true;
}

bool indent(TextInput& t, ui::Window&, Cx& cx) {
    if (!t.mode().is_single_line()) t.indent_lines(cx);
    return true;
}

bool outdent(TextInput& t, ui::Window&, Cx& cx) {
    if (!t.mode().is_single_line()) t.outdent_lines(cx);
    return true;
}

bool tab(TextInput& t, ui::Window&, Cx& cx) {
    if (t.mode().is_single_line() || t.no_line_breaks() || t.passes_tab() || t.showing_completions())
        return false;
    auto const& s = t.selection();
    // `find` returns `npos` when there is no line feed, which is never below `s.end`, so one
    // comparison covers both cases. A selection that spans a line break indents its lines instead
    // of being replaced by a tab.
    if (t.text().find('\n', s.start) < s.end) {
        t.indent_lines(cx);
        return true;
    }
    std::string const& unit = t.indent_unit();
    std::string insert = unit;
    // A unit made of spaces fills up to the next tab stop: with 4 spaces and column 6 it inserts 4
    // - 6 % 4 = 2. Other units, such as a tab character, go in whole. The check for an empty unit
    // also prevents a division by zero.
    if (!unit.empty() && unit.find_first_not_of(' ') == std::string::npos) {
        std::size_t column = char_column(t.text(), s.start);
        insert.assign(unit.size() - column % unit.size(), ' ');
    }
    t.replace_text_in_range(s.start, s.end, insert, cx);
    return true;
}

bool backtab(TextInput& t, ui::Window&, Cx& cx) {
    if (t.mode().is_single_line() || t.no_line_breaks() || t.passes_tab()) return false;
    t.outdent_lines(cx);
    return true;
}

bool newline(TextInput& t, ui::Window&, Cx& cx) {
    if (t.mode().is_single_line() || t.no_line_breaks() || t.showing_completions()) return false;
    auto const& s = t.selection();
    auto [line, indent] = line_indentation(t.text(), s.start);
    std::string insert = "\n";
    // The indentation is repeated only when the caret is at or past its end. With four leading
    // spaces and the caret at column 2, the two spaces after the caret already move to the new
    // line, and a copy would add to them.
    if (s.start >= line + indent) insert += t.text().substr(line, indent);
    t.replace_text_in_range(s.start, s.end, insert, cx);
    return true;
}

bool move_line_up(TextInput& t, ui::Window&, Cx& cx) {
    if (t.mode().is_single_line()) return true;
    std::string const& text = t.text();
    auto sel = t.selection();
    auto [a, b] = line_range_for(text, sel.start, sel.end);
    if (a == 0) return true;
    // `a - 1` is the line feed that ends the line above, so this range is that line and `pb`
    // equals `a`.
    auto [pa, pb] = line_range_for(text, a - 1, a - 1);
    std::string block = text.substr(a, b - a), above = text.substr(pa, pb - pa);
    // The block is the text's last line and has no line feed, so it takes the one from the line
    // above, keeping the total length the same. "a\nb" with the caret on "b" becomes "b\na".
    if (block.empty() || block.back() != '\n') {
        block += '\n';
        above.pop_back();
    }
    // Taken from the old range, because `above` may just have lost its line feed. In the example
    // above it is 2, and the caret goes from 2 to 0.
    std::size_t up = pb - pa;
    sel.start -= up;
    sel.end -= up;
    sel.preferred_x.reset();
    // A single edit spans both lines, so the swap is one replacement.
    t.apply_edits({{pa, b, block + above}}, sel, cx);
    return true;
}

bool move_line_down(TextInput& t, ui::Window&, Cx& cx) {
    if (t.mode().is_single_line()) return true;
    std::string const& text = t.text();
    auto sel = t.selection();
    auto [a, b] = line_range_for(text, sel.start, sel.end);
    if (b == text.size()) return true;
    auto [na, nb] = line_range_for(text, b, b);
    std::string block = text.substr(a, b - a), below = text.substr(na, nb - na);
    // The line below is the last one and lacks a line feed; it takes the block's, which must have
    // one because text follows it.
    if (below.empty() || below.back() != '\n') {
        below += '\n';
        if (!block.empty()) block.pop_back();
    }
    // The selection moves by the length of what now stands before the block, including a line feed
    // added above. For "a\nb" that is 2, so a caret at 0 lands at 2, on "a" in "b\na".
    sel.start += below.size();
    sel.end += below.size();
    sel.preferred_x.reset();
    t.apply_edits({{a, nb, below + block}}, sel, cx);
    return true;
}

bool toggle_comments(TextInput& t, ui::Window&, Cx& cx) {
    if (t.mode().is_single_line() || !t.comment_token()) return true;
    std::string const& prefix = *t.comment_token();
    // Trailing white space is trimmed for the test, so with the token "// " a line such as "//x"
    // also counts as commented.
    std::string bare(platform::text::trim_end(prefix));
    std::string const& text = t.text();
    auto sel = t.selection();
    auto lines = nonblank_selected_lines(text, selected_line_starts(text, sel.start, sel.end));
    if (lines.empty()) return true;
    // Tokens are removed only if every nonblank line has one. A mixed selection gets a token on
    // all its lines, also on those already commented, so that a second toggle restores it.
    bool all_commented = std::all_of(lines.begin(), lines.end(),
                                     [&](NonblankLine const& l) { return l.content.starts_with(bare); });
    std::vector<TextInput::Edit> edits;
    if (all_commented) {
        for (auto const& l : lines) {
            std::size_t at = l.start + l.indent;
            // Removes the token's own trailing space where it is present, otherwise only the bare
            // token: 3 bytes from "// x", 2 from "//x".
            std::size_t n = l.content.starts_with(prefix) ? prefix.size() : bare.size();
            edits.push_back({at, at + n, {}});
        }
    } else {
        // Tokens go in at the smallest indentation, so they line up and each still falls within
        // its line's leading white space. With indents of 2 and 4, both are inserted at 2.
        std::size_t m = lines.front().indent;
        for (auto const& l : lines) m = std::min(m, l.indent);
        for (auto const& l : lines) edits.push_back({l.start + m, l.start + m, prefix});
    }
    // The selection is mapped while `edits` is still intact, since the call below moves the vector
    // away.
    sel.start = through_edits(sel.start, edits);
    sel.end = through_edits(sel.end, edits);
    sel.preferred_x.reset();
    t.apply_edits(std::move(edits), sel, cx);
    return true;
}

bool show_character_palette(TextInput&, ui::Window& w, Cx&) {
    w.platform_window().show_character_palette();
    return true;
}

}  // namespace input::ops
