/*
 * Turns navigation actions into caret and selection changes, and binds the text input actions to
 * their ops on a root element. A dispatched action reaches the handler that listen installed,
 * which updates the input through a weak handle and runs the op inside that update. An op
 * returning false has declined, and the handler then lets the action propagate. The ops keep no
 * state of their own: most work out a target offset from the text, caret and selection, and hand
 * it to the input.
 */
#include "input/actions.h"

#include "input/action_ops.h"

namespace input {

using ui::App;
using ui::Window;

namespace ops {

bool cancel(TextInput& t, Window&, Cx& cx) {
    // Declining with nothing selected passes the key on, so one press drops a selection and the
    // next can reach an enclosing view.
    if (t.selection().empty()) return false;
    t.move_to(t.caret(), cx);
    return true;
}

bool move_left(TextInput& t, Window&, Cx& cx) {
    // Which end the caret is on does not matter: the target is the start, with no further step
    // left.
    if (!t.selection().empty())
        t.move_to(t.selection().start, cx);
    else
        t.move_to(previous_grapheme_boundary(t.text(), t.caret()), cx);
    return true;
}

// Steps by grapheme rather than by byte, so a letter with a combining accent is crossed in one
// move.
bool move_right(TextInput& t, Window&, Cx& cx) {
    if (!t.selection().empty())
        t.move_to(t.selection().end, cx);
    else
        t.move_to(next_grapheme_boundary(t.text(), t.caret()), cx);
    return true;
}

bool move_up(TextInput& t, Window&, Cx& cx) {
    // Tested before anything moves, so a declined key leaves caret and selection as they were.
    if (t.mode().is_single_line() || t.showing_completions()) return false;
    // The first argument is the direction; the second says whether to extend the selection, which
    // select_up sets to true.
    t.move_vertically(-1, false, cx);
    return true;
}

bool move_down(TextInput& t, Window&, Cx& cx) {
    if (t.mode().is_single_line() || t.showing_completions()) return false;
    t.move_vertically(1, false, cx);
    return true;
}

bool move_to_beginning_of_line(TextInput& t, Window&, Cx& cx) {
    t.move_to(t.line_start_for(t.caret(), cx), cx);
    return true;
}

bool move_to_end_of_line(TextInput& t, Window&, Cx& cx) {
    t.move_to(t.line_end_for(t.caret(), cx), cx);
    return true;
}

bool move_to_beginning(TextInput& t, Window&, Cx& cx) {
    t.move_to(0, cx);
    return true;
}

bool move_to_end(TextInput& t, Window&, Cx& cx) {
    // The size is itself a valid caret offset, the one after the last character.
    t.move_to(t.text().size(), cx);
    return true;
}

// Word moves start from the caret even when a selection exists.
bool move_to_previous_word_start(TextInput& t, Window&, Cx& cx) {
    t.move_to(previous_word_start(t.text(), t.caret()), cx);
    return true;
}

bool move_to_next_word_end(TextInput& t, Window&, Cx& cx) {
    t.move_to(next_word_end(t.text(), t.caret()), cx);
    return true;
}

bool select_left(TextInput& t, Window&, Cx& cx) {
    // Steps from the caret even when a selection exists, where move_left would jump to its edge;
    // repeated presses therefore go on from where the last one ended.
    t.select_to(previous_grapheme_boundary(t.text(), t.caret()), cx);
    return true;
}

bool select_right(TextInput& t, Window&, Cx& cx) {
    t.select_to(next_grapheme_boundary(t.text(), t.caret()), cx);
    return true;
}

bool select_up(TextInput& t, Window&, Cx& cx) {
    // A single line has no row above, so the selection runs to offset 0. Completions are not
    // consulted here, unlike in move_up.
    if (t.mode().is_single_line())
        t.select_to(0, cx);
    else
        t.move_vertically(-1, true, cx);
    return true;
}

bool select_down(TextInput& t, Window&, Cx& cx) {
    // Mirrors select_up: with no row below, the selection runs to the end of the text.
    if (t.mode().is_single_line())
        t.select_to(t.text().size(), cx);
    else
        t.move_vertically(1, true, cx);
    return true;
}

bool select_to_beginning_of_line(TextInput& t, Window&, Cx& cx) {
    t.select_to(t.line_start_for(t.caret(), cx), cx);
    return true;
}

bool select_to_end_of_line(TextInput& t, Window&, Cx& cx) {
    t.select_to(t.line_end_for(t.caret(), cx), cx);
    return true;
}

bool select_to_beginning(TextInput& t, Window&, Cx& cx) {
    t.select_to(0, cx);
    return true;
}

bool select_to_end(TextInput& t, Window&, Cx& cx) {
    t.select_to(t.text().size(), cx);
    return true;
}

bool select_to_previous_word_start(TextInput& t, Window&, Cx& cx) {
    t.select_to(previous_word_start(t.text(), t.caret()), cx);
    return true;
}

bool select_to_next_word_end(TextInput& t, Window&, Cx& cx) {
    t.select_to(next_word_end(t.text(), t.caret()), cx);
    return true;
}

bool select_all(TextInput& t, Window&, Cx& cx) {
    // Both ends are given outright, so the result does not depend on the earlier selection or
    // caret.
    t.set_selection_and_announce({std::nullopt, 0, t.text().size(), false}, cx);
    return true;
}

// Repeating grows the selection by the next line each time.
bool select_line(TextInput& t, Window&, Cx& cx) {
    // Returns true rather than declining, so the key does not travel on to enclosing views.
    if (t.mode().is_single_line()) return true;
    auto const& s = t.selection();
    auto [a, b] = line_range_for(t.text(), s.start, s.end);
    // A selection that already matches its line range is widened: with 0 to 3 selected in a longer
    // text, the range is asked for again with 0 to 4, which reaches into the next line. At the end
    // of the text the test fails and the same range is set again.
    if (a == s.start && b == s.end && s.end < t.text().size())
        std::tie(a, b) = line_range_for(t.text(), s.start, s.end + 1);
    t.set_selection_and_announce({std::nullopt, a, b, false}, cx);
    return true;
}

}  // namespace ops

namespace {

template <class A>
void listen(ui::Div& root, ui::WeakEntity<TextInput> const& weak, ops::Op op) {
    // The handler runs after listen has returned, so the weak handle and the op are captured by
    // value.
    root.on_action<A>([weak, op](A const&, Window& w, App& app) {
        auto consumed = weak.update(app, [&](TextInput& t, TextInput::Cx& cx) { return op(t, w, cx); });
        // An empty result means the update gave no answer from the op, and nothing is propagated
        // then; only an explicit false sends the action on.
        if (consumed && !*consumed) w.propagate();
    });
}

}  // namespace

// Ties one input to one root. Each handler gets its own copy of the weak handle, so `input` need
// not outlive this call.
void listen_to_text_input_actions(ui::Div& root, ui::WeakEntity<TextInput> input) {
    // Keymaps name the actions; the catalogue registers them before main.
    keymap::actions::ensure_catalogue_registered();
    using namespace text_input;
    // The action type is a template argument, so every pairing is spelled out. A new action needs
    // an op declared in action_ops.h and a line here; without the line its op is never run from
    // this root.
    listen<Backspace>(root, input, ops::backspace);
    listen<Delete>(root, input, ops::delete_forward);
    listen<DeleteToPreviousWordStart>(root, input, ops::delete_to_previous_word_start);
    listen<DeleteToNextWordEnd>(root, input, ops::delete_to_next_word_end);
    listen<DeleteToBeginningOfLine>(root, input, ops::delete_to_beginning_of_line);
    listen<DeleteToEndOfLine>(root, input, ops::delete_to_end_of_line);
    listen<DeleteLine>(root, input, ops::delete_line);
    listen<Cut>(root, input, ops::cut);
    listen<Copy>(root, input, ops::copy);
    listen<Paste>(root, input, ops::paste);
    listen<Undo>(root, input, ops::undo);
    listen<Redo>(root, input, ops::redo);
    listen<Indent>(root, input, ops::indent);
    listen<Outdent>(root, input, ops::outdent);
    listen<Tab>(root, input, ops::tab);
    listen<Backtab>(root, input, ops::backtab);
    listen<Newline>(root, input, ops::newline);
    // Cancel, like MoveUp and MoveDown below, is bound to an op that can decline, so its key may
    // still reach handlers further out.
    listen<Cancel>(root, input, ops::cancel);
    listen<MoveLeft>(root, input, ops::move_left);
    listen<MoveRight>(root, input, ops::move_right);
    listen<MoveUp>(root, input, ops::move_up);
    listen<MoveDown>(root, input, ops::move_down);
    listen<MoveToBeginningOfLine>(root, input, ops::move_to_beginning_of_line);
    listen<MoveToEndOfLine>(root, input, ops::move_to_end_of_line);
    listen<MoveToBeginning>(root, input, ops::move_to_beginning);
    listen<MoveToEnd>(root, input, ops::move_to_end);
    listen<MoveToPreviousWordStart>(root, input, ops::move_to_previous_word_start);
    listen<MoveToNextWordEnd>(root, input, ops::move_to_next_word_end);
    listen<MoveLineUp>(root, input, ops::move_line_up);
    listen<MoveLineDown>(root, input, ops::move_line_down);
    listen<SelectLeft>(root, input, ops::select_left);
    listen<SelectRight>(root, input, ops::select_right);
    listen<SelectUp>(root, input, ops::select_up);
    listen<SelectDown>(root, input, ops::select_down);
    listen<SelectToBeginningOfLine>(root, input, ops::select_to_beginning_of_line);
    listen<SelectToEndOfLine>(root, input, ops::select_to_end_of_line);
    listen<SelectToBeginning>(root, input, ops::select_to_beginning);
    listen<SelectToEnd>(root, input, ops::select_to_end);
    listen<SelectToPreviousWordStart>(root, input, ops::select_to_previous_word_start);
    listen<SelectToNextWordEnd>(root, input, ops::select_to_next_word_end);
    listen<SelectAll>(root, input, ops::select_all);
    listen<SelectLine>(root, input, ops::select_line);
    listen<ToggleComments>(root, input, ops::toggle_comments);
    listen<ShowCharacterPalette>(root, input, ops::show_character_palette);
}

}  // namespace input
