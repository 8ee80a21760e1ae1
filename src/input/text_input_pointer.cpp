// Caret and selection operations that need the element's geometry: vertical
// moves, smart home and end, pointer selection and scrolling.
#include <algorithm>
#include <cmath>

#include "input/text_input.h"
#include "platform/ui/window.h"

namespace input {

// Converts a window position to text coordinates by removing the text origin and adding the scroll
// offset, then asks the layout for the index. Without a valid layout the answer is the end of the
// text. The result is floored to a grapheme boundary so that the caret can't land inside a
// combined character.
std::size_t TextInput::offset_for_position(ui::Point position) {
    if (!layout_->valid) return text_.size();
    if (text_.empty()) return 0;
    ui::Point p = position - text_origin_ + scroll_offset_;
    std::size_t i = layout_->index_for_point(p, line_source(style_));
    return floor_grapheme_boundary(text_, i);
}

// Returns the on-screen box of a UTF-16 range, or none while the layout isn't valid.
std::optional<ui::Bounds> TextInput::bounds_for_utf16(ui::Utf16Range range) {
    if (!layout_->valid) return std::nullopt;
    std::size_t a = from_utf16(range.start), b = from_utf16(range.end);
    LineSource src = line_source(style_);
    // With no text the layout on show is the placeholder's, so positions are measured there.
    TextLayout& l = text_.empty() ? *placeholder_layout_ : *layout_;
    ui::Point p = l.point_for_index(a, src), q = l.point_for_index(b, src);
    // A range that ends on another row has no single width. It gets 0 here, which the minimum
    // below turns into 1; x from 10 to 34 on one row gives 24.
    float width = p.y == q.y ? q.x - p.x : 0;
    return ui::bounds(text_origin_.x + p.x - scroll_offset_.x, text_origin_.y + p.y - scroll_offset_.y,
                      std::max(1.f, width), l.line_height());
}

// Moves the head one row up or down, by pixel geometry when the layout is valid and by counting
// characters otherwise. Both branches set `target` and `goal`, which the shared tail turns into a
// selection.
void TextInput::move_vertically(int direction, bool extend, Cx& cx) {
    bool up = direction < 0;
    // A plain move collapses a selection to its edge in the direction of travel and starts from
    // there. A stored `preferred_x` skips this, so the move then starts from the head.
    if (!extend && !selection_.empty() && !selection_.preferred_x) {
        std::size_t at = up ? selection_.start : selection_.end;
        selection_ = {std::nullopt, at, at, false};
    }
    std::size_t head = selection_.head();
    std::size_t target = head;
    float goal = 0;
    if (layout_->valid && !text_.empty()) {
        LineSource src = line_source(style_);
        TextLayout& l = *layout_;
        ui::Point at = l.point_for_index(head, src);
        goal = selection_.preferred_x.value_or(at.x);
        float lh = l.line_height();
        // Aims at the middle of the neighbouring row. With rows 20 high and the caret's row at y
        // 40, moving up gives 40 - 20 + 10 = 30, inside the row from 20 to 40. From the top row it
        // gives -10, which selects the start of the text.
        float y = at.y + static_cast<float>(direction) * lh + lh / 2;
        if (y < 0)
            target = 0;
        else if (y >= l.content_height())
            target = text_.size();
        else
            target = floor_grapheme_boundary(text_, l.index_for_point({goal, y}, src));
    } else {
        // In this branch the goal is a column counted in characters, not a pixel position.
        std::size_t column = selection_.preferred_x
                                 ? static_cast<std::size_t>(std::max(0.f, *selection_.preferred_x))
                                 : char_column(text_, head);
        goal = static_cast<float>(column);
        std::size_t line = line_start_at(text_, head);
        std::optional<std::size_t> target_line;
        if (up) {
            // `line - 1` is the break that ends the previous line, so its line start is that
            // line's. In "ab\ncd" with the head at 4, `line` is 3 and the target line starts at 0.
            if (line > 0) target_line = line_start_at(text_, line - 1);
        } else {
            std::size_t e = line_end_at(text_, head);
            if (e < text_.size()) target_line = e + 1;
        }
        // On the first or last line there is nowhere further to go, so the caret jumps to the
        // start or end of the text.
        if (!target_line) {
            target = up ? 0 : text_.size();
        } else {
            std::size_t e = line_end_at(text_, *target_line);
            std::size_t p = *target_line;
            // Stops at the line's end, so column 5 on a line of three characters lands after the
            // third.
            for (std::size_t n = 0; n < column && p < e; ++n) p = next_char_boundary(text_, p);
            target = floor_grapheme_boundary(text_, std::min(p, e));
        }
    }
    if (extend) {
        // Read the anchor before start and end are overwritten, because it is derived from them.
        // With anchor 5 and target 2 the result is 2 to 5, reversed.
        std::size_t anchor = selection_.anchor();
        selection_.start = std::min(anchor, target);
        selection_.end = std::max(anchor, target);
        selection_.reversed = target < anchor;
    } else {
        selection_.start = selection_.end = target;
        selection_.reversed = false;
    }
    // Keeping the goal rather than the reached position lets the caret pass through a short line
    // and return to its old column on the next long one.
    selection_.preferred_x = goal;
    reveal_caret_ = true;
    pause_blink(cx);
    cx.emit(TextInputEvent{TextInputEvent::Kind::SelectionChanged, {}});
    cx.notify();
}

namespace {

struct RowSpan {
    std::size_t start, end;  // absolute offsets of the visual row
    bool first;
};

// Finds the wrapped row that holds an offset; none when the logical line has a single row. Row
// starts are relative to the line, so `base` is added back: a line at 100 with row starts 0 and 12
// and length 20 has a second row of 112 to 120.
std::optional<RowSpan> visual_row(TextLayout& l, LineSource const& src, std::size_t offset) {
    std::size_t k = l.line_of(offset);
    auto line = l.line(k, src);
    if (line->row_starts.size() < 2) return std::nullopt;
    std::size_t base = l.line_start(k);
    std::size_t r = l.row_of(*line, offset - base);
    std::size_t end = r + 1 < line->row_starts.size() ? line->row_starts[r + 1] : line->display.size();
    return RowSpan{base + line->row_starts[r], base + end, r == 0};
}

}  // namespace

// Smart home. On a continued row it goes to the row's start first; otherwise it toggles between
// the first character after the indentation and the line start. With four spaces of indent on a
// line at 0, offset 6 gives 4, 4 gives 0, and 0 gives 4.
std::size_t TextInput::line_start_for(std::size_t offset, Cx&) {
    offset = clamp_offset(offset);
    if (layout_->valid && !text_.empty()) {
        if (auto row = visual_row(*layout_, line_source(style_), offset);
            row && !row->first && offset != row->start)
            return row->start;
    }
    auto [line, indent] = line_indentation(text_, offset);
    std::size_t first_char = line + indent;
    return offset == first_char ? line : first_char;
}

// Goes to the end of the wrapped row, or to the end of the logical line when the offset is already
// at the row's end or the row is the last one.
std::size_t TextInput::line_end_for(std::size_t offset, Cx&) {
    offset = clamp_offset(offset);
    std::size_t logical = line_end_at(text_, offset);
    if (layout_->valid && !text_.empty()) {
        if (auto row = visual_row(*layout_, line_source(style_), offset);
            row && row->end < logical && offset != row->end)
            return row->end;
    }
    return logical;
}

// Starts a pointer selection: one click places the caret, two take a word, three a line, and more
// take everything. Extending overrides the click count and keeps the old anchor. The granularity
// and origin stored here steer `drag_select_to` until `end_selecting`.
void TextInput::select_at(ui::Window& w, ui::Point position, int click_count, bool extend, Cx& cx) {
    if (!focus_.is_focused(w)) focus_.focus(w);
    std::size_t offset = offset_for_position(position);
    // Closes the open history group so that edits before and after the click aren't joined.
    history_.close_group();
    SelectionState sel;
    if (extend) {
        std::size_t anchor = selection_.anchor();
        sel = {std::nullopt, std::min(anchor, offset), std::max(anchor, offset), offset < anchor};
        click_granularity_ = ClickGranularity::Char;
    } else if (click_count <= 1) {
        sel = {std::nullopt, offset, offset, false};
        click_granularity_ = ClickGranularity::Char;
    } else if (click_count == 2) {
        auto [a, b] = word_range_at(text_, offset);
        sel = {std::nullopt, a, b, false};
        click_granularity_ = ClickGranularity::Word;
    } else if (click_count == 3) {
        auto [a, b] = line_range_for(text_, offset, offset);
        sel = {std::nullopt, a, b, false};
        click_granularity_ = ClickGranularity::Line;
    } else {
        sel = {std::nullopt, 0, text_.size(), false};
        click_granularity_ = ClickGranularity::All;
    }
    // Remembers the span first selected, so that a drag by word or line never shrinks below it.
    click_origin_ = {sel.start, sel.end};
    selection_ = clamped(sel);
    selecting_ = true;
    last_pointer_ = position;
    reveal_caret_ = true;
    pause_blink(cx);
    cx.emit(TextInputEvent{TextInputEvent::Kind::SelectionChanged, {}});
    cx.notify();
}

void TextInput::drag_select_to(ui::Point position, Cx& cx) {
    if (!selecting_) return;
    last_pointer_ = position;
    // Beyond the text area the selection grows with the autoscroll, from the
    // edge in view, rather than jumping to text that is out of sight.
    ui::Point inside = position;
    if (layout_->valid) {
        // The inner `max` keeps the upper bound from falling below the lower one, which
        // `std::clamp` requires; a width of 1 would otherwise give -1.
        inside.x = std::clamp(inside.x, text_origin_.x, text_origin_.x + std::max(0.f, text_area_.width - 2));
        inside.y =
            std::clamp(inside.y, text_origin_.y, text_origin_.y + std::max(0.f, text_area_.height - 1));
    }
    std::size_t offset = offset_for_position(inside);
    auto [os, oe] = click_origin_;
    SelectionState sel = selection_;
    sel.preferred_x.reset();
    auto span = [&](std::size_t a, std::size_t b, bool reversed) {
        sel.start = a;
        sel.end = b;
        sel.reversed = reversed;
    };
    switch (click_granularity_) {
        case ClickGranularity::Char: {
            std::size_t anchor = selection_.anchor();
            span(std::min(anchor, offset), std::max(anchor, offset), offset < anchor);
            break;
        }
        case ClickGranularity::Word: {
            auto [a, b] = word_range_at(text_, offset);
            // Joins the first word with the one under the pointer. After a double click on 10 to
            // 15, dragging into 20 to 25 selects 10 to 25, and dragging back into 2 to 6 selects 2
            // to 15, reversed.
            if (offset >= os)
                span(os, std::max(oe, b), false);
            else
                span(a, oe, true);
            break;
        }
        case ClickGranularity::Line: {
            auto [a, b] = line_range_for(text_, offset, offset);
            if (a >= os)
                span(os, std::max(oe, b), false);
            else
                span(a, oe, true);
            break;
        }
        // Everything is already selected, so a drag has nothing to add.
        case ClickGranularity::All: return;
    }
    sel = clamped(sel);
    // Pointer moves that leave the selection unchanged emit no event.
    if (sel.start == selection_.start && sel.end == selection_.end && sel.reversed == selection_.reversed)
        return;
    selection_ = sel;
    reveal_caret_ = true;
    pause_blink(cx);
    cx.emit(TextInputEvent{TextInputEvent::Kind::SelectionChanged, {}});
    cx.notify();
}

void TextInput::end_selecting(Cx& cx) {
    if (!selecting_) return;
    selecting_ = false;
    cx.notify();
}

// Scrolls by a delta, where positive values reduce the offset, and returns false when nothing
// moved, as at an edge. Content 300 wide in an area of 200 can scroll up to 102 sideways.
bool TextInput::scroll_by(float dx, float dy, Cx& cx) {
    if (!layout_->valid) return false;
    TextLayout& l = text_.empty() ? *placeholder_layout_ : *layout_;
    LineSource src = line_source(style_);
    float max_x = std::max(0.f, l.content_width(src) + 2 - text_area_.width);
    float max_y = std::max(0.f, l.content_height() - text_area_.height);
    ui::Point next{std::clamp(scroll_offset_.x - dx, 0.f, max_x),
                   std::clamp(scroll_offset_.y - dy, 0.f, max_y)};
    if (next == scroll_offset_) return false;
    scroll_offset_ = next;
    cx.notify();
    return true;
}

}  // namespace input
