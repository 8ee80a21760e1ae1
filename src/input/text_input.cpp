/*
 * Holds one editable UTF-8 text and keeps its selection, undo history, highlight layers and line
 * layout in step as the text changes. Edits, undo, redo and host syncs reach the string through
 * `splice`, while `set_text` replaces it whole and drops the history. An edit clamps its offsets,
 * splices, installs the new selection and ends in `announce_edit`, so listeners find a finished
 * state. Host setters return early when nothing differs and otherwise ask for a redraw. For
 * painting, `line_source` hands out the text, or the placeholder when it is empty, and `runs_for`
 * cuts it into styled runs.
 */
#include "input/text_input.h"

#include <algorithm>

#include "input/frame_sync.h"
#include "platform/ui/window.h"

namespace input {

using ui::App;
using ui::Entity;
using ui::Window;

std::string_view TextInputMode::context_value() const {
    switch (kind) {
        case Kind::SingleLine: return "single_line";
        case Kind::AutoHeight: return "auto_height";
        case Kind::Full: return "full";
    }
    // Reached only for a value outside the enum.
    return "single_line";
}

namespace {

// What a host pushes in while a frame is being built from it shows in that
// frame.
void redraw(TextInput::Cx& cx) {
    if (!FrameSync::active()) cx.notify();
}

// The focus handlers run after the update that moved the focus (a click
// focuses the input from inside its own update), on a window that still exists.
void after_focus_change(App& app, Window& w, ui::WeakEntity<TextInput> weak, bool gained) {
    Window* win = &w;
    app.defer([win, weak, gained](App& app) {
        auto windows = app.windows();
        // The window may be gone by the time the deferred call runs, so the pointer is only
        // compared with the open windows until it is found among them.
        if (std::find(windows.begin(), windows.end(), win) == windows.end()) return;
        (void)weak.update(app, [&](TextInput& t, TextInput::Cx& cx) {
            // Focus may have moved again since the call was queued. A gain that no longer holds is
            // dropped, and so is a loss after the focus came back.
            bool at_input = t.focus_handle().is_focused(*win);
            if (gained && at_input) t.focus_gained(cx);
            if (!gained && !at_input) t.focus_lost(cx);
        });
    });
}

}  // namespace

Entity<TextInput> TextInput::create(Window& window, App& app, TextInputOptions options) {
    auto e = app.create<TextInput>([&](Cx& cx) {
        TextInput t;
        t.mode_ = options.mode;
        t.colors_ = options.colors;
        t.placeholder_ = std::make_shared<std::string const>(options.placeholder);
        t.focus_ = ui::FocusHandle::make();
        t.blinker_ = cx.app().create_value(BlinkManager{});
        t.layout_ = std::make_shared<TextLayout>(&cx.app().text_system());
        t.placeholder_layout_ = std::make_shared<TextLayout>(&cx.app().text_system());
        // `set_text` below returns at once for an empty text, so the layout gets its first reset
        // here. It needs `mode_` and `layout_` already set.
        t.relayout_source();
        // Every change of the blinker redraws the input.
        t.subscriptions_.push_back(
            cx.observe(t.blinker_, [](TextInput&, Entity<BlinkManager> const&, Cx& cx) { cx.notify(); }));
        return t;
    });
    // The focus handlers need a handle to the finished entity, hence the second step. It is weak
    // because the input stores these subscriptions itself, and a strong one could keep it alive
    // through its own member.
    auto weak = e.downgrade();
    app.update(e, [&](TextInput& t, Cx& cx) {
        t.set_text(options.text, cx);
        t.subscriptions_.push_back(window.on_focus_in(
            t.focus_, [weak](Window& w, App& app) { after_focus_change(app, w, weak, true); }));
        t.subscriptions_.push_back(window.on_focus_out(
            t.focus_, [weak](Window& w, App& app) { after_focus_change(app, w, weak, false); }));
    });
    return e;
}

void TextInput::focus_gained(Cx& cx) {
    cx.app().update(blinker_, [](BlinkManager& b, ui::Context<BlinkManager>& bcx) { b.enable(bcx); });
    cx.emit(TextInputEvent{TextInputEvent::Kind::Focused, {}});
    cx.notify();
}

void TextInput::focus_lost(Cx& cx) {
    cx.app().update(blinker_, [](BlinkManager& b, ui::Context<BlinkManager>& bcx) { b.disable(bcx); });
    // Losing focus ends a drag selection and closes the undo group, so typing after a return
    // starts a new step.
    selecting_ = false;
    history_.close_group();
    cx.emit(TextInputEvent{TextInputEvent::Kind::Blurred, {}});
    cx.notify();
}

Clock TextInput::now(Cx& cx) const { return cx.app().dispatcher().now(); }

bool TextInput::caret_shown(Window const& w, App const& app) const {
    if (!focus_.is_focused(w)) return false;
    auto const& b = blinker_.read(app);
    return b.enabled() && b.visible();
}

void TextInput::relayout_source() {
    // The one-line condition matches the one in `line_source`. If they differed, the line index
    // and the text being laid out would disagree about line breaks.
    layout_->reset(text_, masked_ || mode_.is_single_line());
    layout_->valid = false;
}

std::size_t TextInput::display_length() const { return text_.size(); }

// ---- the one place text changes ----

void TextInput::splice(std::size_t start, std::size_t end, std::string_view with) {
    // Expects start <= end, both already clamped by the caller. The string changes first because
    // the layout is given the new text together with the old range and the inserted length.
    text_.replace(start, end - start, with);
    layout_->splice(text_, start, end, with.size());
    // The mark counts UTF-16 units before its byte, so an edit at or after it leaves the count
    // right. With the mark at byte 10, an edit at 10 keeps it, while one at 4 sends it back to
    // zero.
    if (start < utf16_mark_.byte) utf16_mark_ = {};
}

// Counts only the stretch between the mark and `offset`, then moves the mark there, even though
// the method is const. For "aé😀" with the mark at 0, offset 7 gives 1 + 1 + 2 = 4 units; asking
// for offset 3 next subtracts the 2 units of the emoji and gives 2.
std::size_t TextInput::to_utf16(std::size_t offset) const {
    std::size_t o = clamp_offset(offset);
    Utf16Mark& m = utf16_mark_;
    if (o >= m.byte)
        m.units += utf16_units(std::string_view(text_).substr(m.byte, o - m.byte));
    else
        m.units -= utf16_units(std::string_view(text_).substr(o, m.byte - o));
    m.byte = o;
    return m.units;
}

// A count that falls inside a surrogate pair resolves to the end of that character: in "a😀", 2
// units give byte 5, whichever side the mark starts from. A count beyond the text gives the text
// length.
std::size_t TextInput::from_utf16(std::size_t units) const {
    Utf16Mark& m = utf16_mark_;
    std::string_view text = text_;
    // Back to the first character boundary whose count reaches `units`...
    while (m.byte > 0) {
        std::size_t prev = previous_char_boundary(text, m.byte);
        std::size_t before = m.units - utf16_length_at(text, prev);
        if (before < units) break;
        m = {prev, before};
    }
    // ...or forward to it.
    while (m.byte < text.size() && m.units < units) {
        m.units += utf16_length_at(text, m.byte);
        m.byte = next_char_boundary(text, m.byte);
    }
    return m.byte;
}

Splice TextInput::splicer() {
    // The string argument is ignored because `splice` works on `text_`, so this callback fits only
    // a history replaying on `text_`. Going through `splice` keeps the layout and the UTF-16 mark
    // right during undo and redo.
    return [this](std::string&, std::size_t a, std::size_t b, std::string_view with) {
        a = clamp_offset(a);
        b = std::max(a, clamp_offset(b));
        splice(a, b, with);
    };
}

// Guarantees start <= end within the current text; direction and `preferred_x` pass through. Call
// it after the text has changed, since it measures against `text_` as it is now.
SelectionState TextInput::clamped(SelectionState s) const {
    s.start = clamp_offset(s.start);
    s.end = std::max(s.start, clamp_offset(s.end));
    return s;
}

void TextInput::pause_blink(Cx& cx) {
    cx.app().update(blinker_, [](BlinkManager& b, ui::Context<BlinkManager>& bcx) { b.pause_blinking(bcx); });
}

void TextInput::announce_edit(Cx& cx) {
    // Callers set text and selection before this, so listeners see the result of the edit.
    // `SelectionChanged` follows `Edited` because an edit also places the caret.
    ++edit_version_;
    reveal_caret_ = true;
    pause_blink(cx);
    cx.emit(TextInputEvent{TextInputEvent::Kind::Edited, {}});
    cx.emit(TextInputEvent{TextInputEvent::Kind::SelectionChanged, {}});
    cx.notify();
}

void TextInput::announce_selection(Cx& cx) {
    // A selection announced here loses its `preferred_x`; a caller that wants to keep one has to
    // set it afterwards.
    selection_.preferred_x.reset();
    reveal_caret_ = true;
    pause_blink(cx);
    cx.emit(TextInputEvent{TextInputEvent::Kind::SelectionChanged, {}});
    redraw(cx);
}

// ---- setters ----

void TextInput::set_text(std::string_view text, Cx& cx) {
    if (text == text_) return;
    text_.assign(text);
    // The string was replaced without `splice`, so the mark and the layout have to be reset by
    // hand.
    utf16_mark_ = {};
    relayout_source();
    ++edit_version_;
    // Recorded edits hold offsets into the old text and would not fit the new one.
    history_.reset();
    marked_.reset();
    selection_ = {std::nullopt, text_.size(), text_.size(), false};
    reveal_caret_ = true;
    redraw(cx);
}

// Finds the common prefix and suffix and replaces only what lies between. From "let x = 1;" to
// "let xy = 1;" the prefix is 5 bytes and the suffix 5, so "y" is inserted at 5 and a caret at 10
// moves to 11.
void TextInput::sync_text(std::string_view text, Cx& cx) {
    if (text == text_) return;
    // A view into `text_`, usable only until the `splice` below changes the string.
    std::string_view old = text_;
    std::size_t limit = std::min(old.size(), text.size());
    // Two characters can share leading bytes, as "é" and "è" do, so the prefix is pulled back to a
    // boundary in both texts. Otherwise the edit would split a character.
    std::size_t p = 0;
    while (p < limit && old[p] == text[p]) ++p;
    while (p > 0 && !(is_char_boundary(old, p) && is_char_boundary(text, p))) --p;
    // Limited to `limit - p` so that suffix and prefix cannot overlap: for "aa" to "aaa" the
    // prefix takes both bytes, the suffix none, and one "a" is inserted at 2.
    std::size_t s = 0;
    while (s < limit - p && old[old.size() - 1 - s] == text[text.size() - 1 - s]) ++s;
    while (s > 0 && !(is_char_boundary(old, old.size() - s) && is_char_boundary(text, text.size() - s))) --s;
    std::size_t old_end = old.size() - s;
    std::string inserted(text.substr(p, text.size() - s - p));

    SelectionState before = selection_;
    marked_.reset();
    // Closing the group here and again after recording makes the sync an undo step of its own,
    // apart from typing on either side.
    history_.close_group();
    std::string removed = text_.substr(p, old_end - p);
    splice(p, old_end, inserted);
    ++edit_version_;
    remap_highlights(p, old_end, inserted.size());
    // Offsets up to the change stay, those inside the replaced part go to the end of the new text,
    // and later ones shift by the difference in length.
    auto map = [&](std::size_t o) {
        if (o <= p) return o;
        if (o < old_end) return p + inserted.size();
        return o - (old_end - p) + inserted.size();
    };
    // Anchor and head are mapped separately so that the selection keeps its direction.
    std::size_t anchor = map(before.anchor()), head = map(before.head());
    selection_ = {std::nullopt, std::min(anchor, head), std::max(anchor, head), head < anchor};
    selection_ = clamped(selection_);
    history_.record(p, std::move(removed), std::move(inserted), before, selection_, now(cx));
    history_.close_group();
    reveal_caret_ = true;
    redraw(cx);
}

void TextInput::set_placeholder(std::string_view text, Cx& cx) {
    if (*placeholder_ == text) return;
    // The string is const and shared, so a new one is installed and anyone still holding the old
    // pointer keeps the old text.
    placeholder_ = std::make_shared<std::string const>(text);
    redraw(cx);
}

void TextInput::set_highlights(int layer, std::vector<HighlightRange> ranges, Cx& cx) {
    auto it = highlights_.find(layer);
    static std::vector<HighlightRange> const kNone;
    // A missing layer compares as an empty one, so clearing a layer that was never set causes no
    // redraw.
    if ((it == highlights_.end() ? kNone : it->second) == ranges) return;
    if (ranges.empty())
        highlights_.erase(layer);
    else
        highlights_[layer] = std::move(ranges);
    redraw(cx);
}

void TextInput::set_line_markers(std::vector<LineMarker> markers, Cx& cx) {
    if (markers == line_markers_) return;
    line_markers_ = std::move(markers);
    redraw(cx);
}

void TextInput::set_colors(TextInputColors const& colors, Cx& cx) {
    if (colors == colors_) return;
    colors_ = colors;
    redraw(cx);
}

void TextInput::set_line_number_color(std::optional<ui::Hsla> color, Cx& cx) {
    if (color == line_number_color_) return;
    line_number_color_ = color;
    redraw(cx);
}

namespace {

// Both parameters deduce `T`, so the value must have exactly the field's type.
template <class T>
bool change(T& field, T value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
}

}  // namespace

void TextInput::set_masked(bool on, Cx& cx) {
    if (!change(masked_, on)) return;
    // Masking decides whether the layout treats the text as one line, so unlike the other switches
    // it needs a reset as well as a redraw.
    relayout_source();
    redraw(cx);
}

void TextInput::set_soft_wrap(bool on, Cx& cx) {
    if (change(soft_wrap_, on)) redraw(cx);
}

void TextInput::set_showing_completions(bool on, Cx& cx) {
    if (change(showing_completions_, on)) redraw(cx);
}

void TextInput::set_read_only(bool on, Cx& cx) {
    if (change(read_only_, on)) redraw(cx);
}

void TextInput::set_intercept_paste(bool on, Cx& cx) {
    if (change(intercept_paste_, on)) redraw(cx);
}

void TextInput::set_no_line_breaks(bool on, Cx& cx) {
    if (change(no_line_breaks_, on)) redraw(cx);
}

void TextInput::set_passes_tab(bool on, Cx& cx) {
    if (change(passes_tab_, on)) redraw(cx);
}

void TextInput::set_indent_unit(std::string unit, Cx& cx) {
    if (*indent_unit_ == unit) return;
    indent_unit_ = std::make_shared<std::string const>(std::move(unit));
    redraw(cx);
}

void TextInput::set_comment_token(std::optional<std::string> token, Cx& cx) {
    if (change(comment_token_, std::move(token))) redraw(cx);
}

void TextInput::set_scroll_offset(ui::Point offset, Cx& cx) {
    // Only the lower end is limited here; the size of the content is not looked at.
    offset.x = std::max(0.f, offset.x);
    offset.y = std::max(0.f, offset.y);
    if (change(scroll_offset_, offset)) cx.notify();
}

void TextInput::request_click(ui::Point position, int click_count, Cx& cx) {
    // Holds a single request: a second one made before the first is taken replaces it.
    pending_click_ = PendingClick{position, click_count};
    focus_requested_ = true;
    cx.notify();
}

// ---- editing ----

void TextInput::replace_text_in_range(std::size_t start, std::size_t end, std::string_view text, Cx& cx) {
    if (read_only_) return;
    start = clamp_offset(start);
    // An end before the start turns the call into a plain insertion at `start`.
    end = std::max(start, clamp_offset(end));
    SelectionState before = selection_;
    // Copied before the splice, as the history needs the old bytes. `text` is read again after the
    // splice, so it must not point into `text_`.
    std::string removed = text_.substr(start, end - start);
    splice(start, end, text);
    remap_highlights(start, end, text.size());
    std::size_t at = start + text.size();
    selection_ = {std::nullopt, at, at, false};
    // Nothing removed and nothing typed is no step of its own to undo.
    if (!removed.empty() || !text.empty())
        history_.record(start, std::move(removed), std::string(text), before, selection_, now(cx));
    // Runs for an empty edit too: the version rises and `Edited` goes out although no undo step
    // was recorded.
    announce_edit(cx);
}

void TextInput::apply_edits(std::vector<Edit> edits, SelectionState selection, Cx& cx) {
    if (read_only_ || edits.empty()) return;
    // Offsets refer to the text before any of the edits and the ranges must not overlap. Working
    // from the back keeps the remaining offsets valid: inserting two bytes at 0 first would push
    // an edit meant for 4 to 6. Edits with equal starts run in the given order, so inserting "a"
    // and then "b" at 3 yields "ba".
    std::stable_sort(edits.begin(), edits.end(),
                     [](Edit const& a, Edit const& b) { return a.start > b.start; });
    SelectionState before = selection_;
    Clock t = now(cx);
    history_.close_group();
    for (auto& e : edits) {
        std::size_t a = clamp_offset(e.start);
        std::size_t b = std::max(a, clamp_offset(e.end));
        std::string removed = text_.substr(a, b - a);
        splice(a, b, e.text);
        remap_highlights(a, b, e.text.size());
        history_.record(a, std::move(removed), std::move(e.text), before, selection, t);
    }
    history_.close_group();
    selection.preferred_x.reset();
    // `selection` is given in offsets of the finished text, so it can be clamped only after the
    // last edit.
    selection_ = clamped(selection);
    announce_edit(cx);
}

void TextInput::paste_text(std::string_view text, Cx& cx) {
    if (read_only_) return;
    // The text stays untouched and the host decides what to do; it can put something in through
    // `insert_text`, which does not check this flag.
    if (intercept_paste_) {
        cx.emit(TextInputEvent{TextInputEvent::Kind::PasteRequested, std::string(text)});
        return;
    }
    // Closed before and after, so a paste does not merge with the typing around it.
    history_.close_group();
    replace_text_in_range(selection_.start, selection_.end, text, cx);
    history_.close_group();
}

void TextInput::insert_text(std::string_view text, Cx& cx) {
    if (read_only_) return;
    replace_text_in_range(selection_.start, selection_.end, text, cx);
}

namespace {

// Where `p` lands after insertions of `len` bytes at each of `points` (sorted).
std::size_t through_insertions(std::size_t p, std::vector<std::size_t> const& points, std::size_t len) {
    // `upper_bound` also counts a point equal to `p`, so an offset at a line start moves behind
    // its new indent. With points {0, 4} and length 2, offset 4 becomes 8.
    auto n = static_cast<std::size_t>(std::upper_bound(points.begin(), points.end(), p) - points.begin());
    return p + n * len;
}

struct Removal {
    std::size_t start, len;
};

// Compares the original `p` with the original ranges and subtracts from a separate result. With 2
// bytes removed at 0 and at 6, offset 7 loses 2 for the first and 1 for the second, landing at 4,
// where the second line's text now begins.
std::size_t through_removals(std::size_t p, std::vector<Removal> const& removals) {
    std::size_t out = p;
    for (auto const& r : removals) {
        if (p >= r.start + r.len)
            out -= r.len;
        else if (p > r.start)
            out -= p - r.start;
    }
    return out;
}

}  // namespace

void TextInput::indent_lines(Cx& cx) {
    auto starts = selected_line_starts(text_, selection_.start, selection_.end);
    std::string const& unit = *indent_unit_;
    std::vector<Edit> edits;
    for (std::size_t s : starts) edits.push_back({s, s, unit});
    // The edits carry old offsets but the selection must carry new ones. Indenting all of "ab\ncd"
    // by two spaces turns the selection 0..5 into 2..9.
    SelectionState sel = selection_;
    sel.start = through_insertions(sel.start, starts, unit.size());
    sel.end = through_insertions(sel.end, starts, unit.size());
    sel.preferred_x.reset();
    apply_edits(std::move(edits), sel, cx);
}

void TextInput::outdent_lines(Cx& cx) {
    auto starts = selected_line_starts(text_, selection_.start, selection_.end);
    // An empty indent unit still takes away one byte per line.
    std::size_t unit = std::max<std::size_t>(1, indent_unit_->size());
    std::vector<Edit> edits;
    std::vector<Removal> removals;
    for (std::size_t s : starts) {
        auto [line, indent] = line_indentation(text_, s);
        if (indent == 0) continue;
        // A leading tab counts as one whole level. Otherwise at most one unit goes, and less if
        // the line has less: unit 4 with an indent of 3 removes 3.
        std::size_t n = text_[line] == '\t' ? 1 : std::min(unit, indent);
        edits.push_back({line, line + n, {}});
        removals.push_back({line, n});
    }
    if (edits.empty()) return;
    SelectionState sel = selection_;
    sel.start = through_removals(sel.start, removals);
    sel.end = through_removals(sel.end, removals);
    sel.preferred_x.reset();
    apply_edits(std::move(edits), sel, cx);
}

void TextInput::undo(Cx& cx) {
    if (read_only_) return;
    // The composition range refers to the text that is about to change.
    marked_.reset();
    auto sel = history_.undo(text_, splicer());
    // With nothing to undo, no version change or event follows.
    if (!sel) return;
    selection_ = clamped(*sel);
    announce_edit(cx);
}

void TextInput::redo(Cx& cx) {
    if (read_only_) return;
    auto sel = history_.redo(text_, splicer());
    if (!sel) return;
    selection_ = clamped(*sel);
    announce_edit(cx);
}

void TextInput::begin_composition() {
    // A repeated begin is ignored, so one composition stays in one group. Closing the group first
    // keeps earlier typing out of it.
    if (history_.composing) return;
    history_.close_group();
    history_.composing = true;
}

void TextInput::end_composition() {
    // An end without a begin leaves the group of ordinary typing open.
    if (!history_.composing) return;
    history_.composing = false;
    history_.close_group();
}

void TextInput::mark_range(std::size_t start, std::size_t end) {
    start = clamp_offset(start);
    end = std::max(start, clamp_offset(end));
    // An empty range is stored as no composition at all.
    if (start == end)
        marked_.reset();
    else
        marked_ = {start, end};
}

// Text inserted at a range's start joins it, and text inserted at its end does not. For [4, 9),
// replacing [6, 7) with 3 bytes gives [4, 11); inserting one byte at 4 gives [4, 10), and at 9
// leaves it as it was.
void TextInput::remap_highlights(std::size_t start, std::size_t old_end, std::size_t inserted_len) {
    auto map = [&](std::size_t b) {
        if (b <= start) return b;
        if (b < old_end) return start + inserted_len;
        return b - (old_end - start) + inserted_len;
    };
    for (auto& [layer, ranges] : highlights_) {
        for (auto& r : ranges) {
            r.start = map(r.start);
            r.end = map(r.end);
        }
        // A range that began after `start` and lay wholly in the replaced text has both ends at
        // the same offset now and is dropped.
        std::erase_if(ranges, [](HighlightRange const& r) { return r.end <= r.start; });
    }
}

// ---- caret and selection ----

void TextInput::set_selection_and_announce(SelectionState sel, Cx& cx) {
    selection_ = clamped(sel);
    announce_selection(cx);
}

void TextInput::move_to(std::size_t offset, Cx& cx) {
    std::size_t p = clamp_offset(offset);
    set_selection_and_announce({std::nullopt, p, p, false}, cx);
}

void TextInput::select_to(std::size_t offset, Cx& cx) {
    std::size_t p = clamp_offset(offset);
    // The anchor stays and the head moves, possibly across it: anchor 5 and offset 2 give 2..5
    // reversed.
    std::size_t anchor = selection_.anchor();
    set_selection_and_announce({std::nullopt, std::min(p, anchor), std::max(p, anchor), p < anchor}, cx);
}

void TextInput::select_range(std::size_t anchor, std::size_t head, Cx& cx) {
    anchor = floor_grapheme_boundary(text_, anchor);
    head = floor_grapheme_boundary(text_, head);
    SelectionState next{std::nullopt, std::min(anchor, head), std::max(anchor, head), head < anchor};
    // Unlike `move_to`, an unchanged selection sends no event and keeps its `preferred_x`.
    if (next.start == selection_.start && next.end == selection_.end && next.reversed == selection_.reversed)
        return;
    selection_ = next;
    announce_selection(cx);
}

float TextInput::gutter_width() const {
    if (!line_number_color_) return 0;
    // A one-line layout does not split at line breaks, so they are counted in the text itself.
    std::size_t lines = layout_->one_line()
                            ? static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\n')) + 1
                            : layout_->line_count();
    int digits = 1;
    // The width changes only with the number of digits: 9 lines give 22.5, 120 lines give 3 * 8.5
    // + 14 = 39.5.
    for (std::size_t n = lines; n >= 10; n /= 10) ++digits;
    return static_cast<float>(digits) * 8.5f + 14.f;
}

std::vector<ui::TextRun> TextInput::runs_for(std::size_t start, std::size_t end,
                                             ui::ResolvedTextStyle const& base) const {
    ui::TextRun base_run;
    base_run.font = ui::Font{base.font_family, base.font_weight, base.italic};
    base_run.color = colors_.text.value_or(base.color);
    std::size_t len = text_.size();
    auto clamp = [&](std::size_t o) { return normalize_offset(text_, o); };
    // Boundaries of every highlight and of the composition inside [start, end).
    std::vector<std::size_t> cuts{start, end};
    struct Applied {
        std::size_t a, b;
        // Points into `highlights_`, so it is good only within this call.
        HighlightStyle const* style;
    };
    std::vector<Applied> covering;
    for (auto const& [layer, ranges] : highlights_) {
        for (auto const& r : ranges) {
            std::size_t a = clamp(std::min(r.start, len)), b = clamp(std::min(r.end, len));
            if (b <= a || b <= start || a >= end) continue;
            covering.push_back({a, b, &r.style});
            if (a > start) cuts.push_back(a);
            if (b < end) cuts.push_back(b);
        }
    }
    std::optional<std::pair<std::size_t, std::size_t>> marked;
    if (marked_) {
        std::size_t a = clamp(marked_->first), b = std::max(a, clamp(marked_->second));
        if (a < b && b > start && a < end) {
            marked = {a, b};
            if (a > start) cuts.push_back(a);
            if (b < end) cuts.push_back(b);
        }
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<ui::TextRun> runs;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        std::size_t a = cuts[i], b = cuts[i + 1];
        ui::TextRun run = base_run;
        run.len = b - a;
        // Layers were collected in ascending order, so a higher layer overrides the members it
        // sets and leaves the rest to those below.
        for (auto const& c : covering) {
            if (c.a > a || c.b < b) continue;
            auto const& s = *c.style;
            if (s.color) run.color = *s.color;
            if (s.font_weight) run.font.weight = *s.font_weight;
            if (s.italic) run.font.italic = *s.italic;
            if (s.background) run.background = *s.background;
            if (s.underline) run.underline = *s.underline;
            if (s.strikethrough) run.strikethrough = *s.strikethrough;
            // Applies to the colour chosen so far, so two fades of 0.5 leave a quarter of the
            // alpha, while a later layer with its own colour starts afresh.
            if (s.fade_out) run.color.a *= 1.f - std::clamp(*s.fade_out, 0.f, 1.f);
        }
        if (marked && a >= marked->first && b <= marked->second) run.underline = true;
        runs.push_back(run);
    }
    // An empty range leaves a single cut and no pieces. The zero-length run still carries font and
    // colour, so the result has at least one entry.
    if (runs.empty()) {
        base_run.len = 0;
        runs.push_back(base_run);
    }
    return runs;
}

LineSource TextInput::line_source(ui::ResolvedTextStyle const& base) const {
    LineSource src;
    // The placeholder takes the place of an empty text, with its own colour and without
    // highlights; `masked_` plays no part here.
    if (text_.empty()) {
        src.text = *placeholder_;
        src.one_line = mode_.is_single_line();
        ui::TextRun run;
        run.font = ui::Font{base.font_family, base.font_weight, base.italic};
        run.color = colors_.placeholder;
        src.runs = [run](std::size_t a, std::size_t b) {
            ui::TextRun r = run;
            r.len = b - a;
            return std::vector<ui::TextRun>{r};
        };
        return src;
    }
    src.text = text_;
    src.one_line = masked_ || mode_.is_single_line();
    src.masked = masked_;
    // Captures `this`, so the source must not outlive the input. Highlights are read when runs are
    // asked for, not when the source is made.
    src.runs = [this, base](std::size_t a, std::size_t b) { return runs_for(a, b, base); };
    return src;
}

}  // namespace input
