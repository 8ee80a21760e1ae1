/*
 * Answers an input method's questions about the text and carries out its edits, translating
 * between UTF-16 ranges and the input's byte offsets. Each call reaches the input through the weak
 * handle `input_`; when that gives no result, the queries return none, 0 or false. A composition
 * runs through replace_and_mark_text_in_range, which without an explicit range replaces the text
 * marked by the call before it, until replace_text_in_range or unmark_text ends it.
 */
#include "input/input_handler.h"

#include <algorithm>

namespace input {

using ui::App;
using ui::Utf16Range;
using ui::Window;

namespace {

Utf16Range to_utf16(TextInput const& t, std::size_t a, std::size_t b) {
    return {t.to_utf16(a), t.to_utf16(b)};
}

// Keeps the two ends in the order given, which may be backwards: a caller that needs start before
// end has to sort them.
std::pair<std::size_t, std::size_t> from_utf16(TextInput const& t, Utf16Range r) {
    return {t.from_utf16(r.start), t.from_utf16(r.end)};
}

// Typed line breaks and tabs that an input without lines drops.
bool is_break_or_tab(std::string_view s) { return s == "\t" || s == "\n" || s == "\r" || s == "\r\n"; }

}  // namespace

std::optional<std::pair<Utf16Range, bool>> TextInputHandler::selected_range(bool ignore_disabled, App& app) {
    auto r = input_.read_with(app, [&](TextInput const& t) -> std::optional<std::pair<Utf16Range, bool>> {
        if (t.read_only() && !ignore_disabled) return std::nullopt;
        auto const& s = t.selection();
        return std::pair{to_utf16(t, s.start, s.end), s.reversed};
    });
    // Two layers of none collapse here: the outer one means the input could not be read, the inner
    // one that it is read-only.
    return r ? *r : std::nullopt;
}

std::optional<Utf16Range> TextInputHandler::selected_text_range(Window&, App& app) {
    auto r = selected_range(false, app);
    if (!r) return std::nullopt;
    return r->first;
}

std::optional<Utf16Range> TextInputHandler::marked_text_range(Window&, App& app) {
    auto r = input_.read_with(app, [](TextInput const& t) -> std::optional<Utf16Range> {
        auto m = t.marked_range();
        if (!m) return std::nullopt;
        return to_utf16(t, m->first, m->second);
    });
    return r ? *r : std::nullopt;
}

std::optional<std::string> TextInputHandler::text_for_range(Utf16Range range, Window&, App& app) {
    auto r = input_.read_with(app, [&](TextInput const& t) {
        auto [a, b] = from_utf16(t, range);
        // Without the swap a backwards range would make `b - a` wrap to a huge length.
        if (b < a) std::swap(a, b);
        return t.text().substr(a, b - a);
    });
    if (!r) return std::nullopt;
    return *r;
}

void TextInputHandler::replace_text_in_range(std::optional<Utf16Range> range, std::string_view text, Window&,
                                             App& app) {
    (void)input_.update(app, [&](TextInput& t, TextInput::Cx& cx) {
        if (t.read_only()) return;
        // Drops a text that is nothing but one tab or line break; "a\nb" passes on to the edit.
        // Returning here leaves a running composition as it was.
        if ((t.mode().is_single_line() || t.no_line_breaks()) && is_break_or_tab(text)) return;
        std::size_t a = t.selection().start, b = t.selection().end;
        // An explicit range wins, then the marked text, then the selection.
        if (range) {
            std::tie(a, b) = from_utf16(t, *range);
        } else if (auto m = t.marked_range()) {
            std::tie(a, b) = *m;
        }
        // The marked range may be cleared only now, after its ends have been read into `a` and
        // `b`.
        t.clear_marked_range();
        t.replace_text_in_range(std::min(a, b), std::max(a, b), text, cx);
        t.end_composition();
    });
}

void TextInputHandler::replace_and_mark_text_in_range(std::optional<Utf16Range> range, std::string_view text,
                                                      std::optional<Utf16Range> selected_in_marked, Window&,
                                                      App& app) {
    (void)input_.update(app, [&](TextInput& t, TextInput::Cx& cx) {
        if (t.read_only()) return;
        std::size_t a = t.selection().start, b = t.selection().end;
        if (range) {
            std::tie(a, b) = from_utf16(t, *range);
        } else if (auto m = t.marked_range()) {
            std::tie(a, b) = *m;
        }
        if (b < a) std::swap(a, b);
        t.begin_composition();
        t.replace_text_in_range(a, b, text, cx);
        std::size_t start = std::min(a, t.text().size());
        t.mark_range(start, start + text.size());
        if (selected_in_marked) {
            // The range counts from the start of `text`, not of the input, so it is converted
            // against `text` and then shifted. With "né" composed at byte 4, a caret at UTF-16
            // offset 2 is byte 3 of `text` and ends up at byte 7.
            auto [sa, sb] = utf16_range_to_offsets(text, selected_in_marked->start, selected_in_marked->end);
            SelectionState sel = t.selection();
            sel.start = start + std::min(sa, sb);
            sel.end = start + std::max(sa, sb);
            sel.reversed = false;
            sel.preferred_x.reset();
            t.set_selection_quietly(sel);
        }
        cx.notify();
    });
}

// Ends the composition but leaves the composed text in place as ordinary text.
void TextInputHandler::unmark_text(Window&, App& app) {
    (void)input_.update(app, [&](TextInput& t, TextInput::Cx& cx) {
        t.clear_marked_range();
        t.end_composition();
        cx.notify();
    });
}

std::optional<ui::Bounds> TextInputHandler::bounds_for_range(Utf16Range range, Window&, App& app) {
    auto r = input_.update(app, [&](TextInput& t, TextInput::Cx&) { return t.bounds_for_utf16(range); });
    return r ? *r : std::nullopt;
}

std::optional<std::size_t> TextInputHandler::character_index_for_point(ui::Point p, App& app) {
    auto r = input_.update(app, [&](TextInput& t, TextInput::Cx&) -> std::optional<std::size_t> {
        if (!t.layout_valid()) return std::nullopt;
        return t.to_utf16(t.offset_for_position(p));
    });
    return r ? *r : std::nullopt;
}

void TextInputHandler::select_utf16(std::size_t anchor, std::size_t head, App& app) {
    (void)input_.update(app, [&](TextInput& t, TextInput::Cx& cx) {
        auto [a, h] = from_utf16(t, {anchor, head});
        // The selection is stored sorted, with the direction apart: anchor 8 and head 3 in ASCII
        // text give 3 to 8, reversed.
        t.set_selection_and_announce({std::nullopt, std::min(a, h), std::max(a, h), h < a}, cx);
    });
}

void TextInputHandler::insert_clipboard_text(std::optional<std::string> const& text, App& app) {
    if (!text) return;
    (void)input_.update(app, [&](TextInput& t, TextInput::Cx& cx) { t.paste_text(*text, cx); });
}

std::size_t TextInputHandler::text_length(App& app) {
    auto r = input_.read_with(app, [](TextInput const& t) { return t.to_utf16(t.text().size()); });
    return r ? *r : 0;
}

bool TextInputHandler::accepts_text_input(App& app) {
    auto r = input_.read_with(app, [](TextInput const& t) { return !t.read_only(); });
    return r && *r;
}

}  // namespace input
