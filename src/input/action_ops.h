// What each `text_input::` action does to the focused input; the listeners
// in actions.cpp call these. Each returns false to decline, so that the
// keystroke goes on to the enclosing views and the root key handling.
#pragma once

#include "input/text_input.h"
#include "platform/ui/window.h"

namespace input::ops {

using Cx = TextInput::Cx;
using Op = bool (*)(TextInput&, ui::Window&, Cx&);

// Deleting, the clipboard, history, indentation, line breaks, lines and comments.
bool backspace(TextInput& t, ui::Window& w, Cx& cx);
// The ops share the exact signature of Op, because listen in actions.cpp takes them as plain
// function pointers; an op with other parameters could not be bound there.
bool delete_forward(TextInput& t, ui::Window& w, Cx& cx);
bool delete_to_previous_word_start(TextInput& t, ui::Window& w, Cx& cx);
bool delete_to_next_word_end(TextInput& t, ui::Window& w, Cx& cx);
bool delete_to_beginning_of_line(TextInput& t, ui::Window& w, Cx& cx);
bool delete_to_end_of_line(TextInput& t, ui::Window& w, Cx& cx);
bool delete_line(TextInput& t, ui::Window& w, Cx& cx);
bool cut(TextInput& t, ui::Window& w, Cx& cx);
bool copy(TextInput& t, ui::Window& w, Cx& cx);
bool paste(TextInput& t, ui::Window& w, Cx& cx);
bool undo(TextInput& t, ui::Window& w, Cx& cx);
bool redo(TextInput& t, ui::Window& w, Cx& cx);
bool indent(TextInput& t, ui::Window& w, Cx& cx);
bool outdent(TextInput& t, ui::Window& w, Cx& cx);
bool tab(TextInput& t, ui::Window& w, Cx& cx);
bool backtab(TextInput& t, ui::Window& w, Cx& cx);
bool newline(TextInput& t, ui::Window& w, Cx& cx);
bool move_line_up(TextInput& t, ui::Window& w, Cx& cx);
bool move_line_down(TextInput& t, ui::Window& w, Cx& cx);
bool toggle_comments(TextInput& t, ui::Window& w, Cx& cx);
bool show_character_palette(TextInput& t, ui::Window& w, Cx& cx);

// Caret movement and selection.
bool cancel(TextInput& t, ui::Window& w, Cx& cx);
// A selection collapses to an edge instead of the caret taking a step: with offsets 2 to 5
// selected, left lands on 2 and right on 5.
bool move_left(TextInput& t, ui::Window& w, Cx& cx);
bool move_right(TextInput& t, ui::Window& w, Cx& cx);
// Up and down decline in a single-line input and while completions are showing.
bool move_up(TextInput& t, ui::Window& w, Cx& cx);
bool move_down(TextInput& t, ui::Window& w, Cx& cx);
// The moves from here to the word moves return true even if the caret is already at the target, so
// the key goes no further.
bool move_to_beginning_of_line(TextInput& t, ui::Window& w, Cx& cx);
bool move_to_end_of_line(TextInput& t, ui::Window& w, Cx& cx);
bool move_to_beginning(TextInput& t, ui::Window& w, Cx& cx);
bool move_to_end(TextInput& t, ui::Window& w, Cx& cx);
bool move_to_previous_word_start(TextInput& t, ui::Window& w, Cx& cx);
bool move_to_next_word_end(TextInput& t, ui::Window& w, Cx& cx);
// The select ops below all consume the key, whether or not the selection changes.
bool select_left(TextInput& t, ui::Window& w, Cx& cx);
bool select_right(TextInput& t, ui::Window& w, Cx& cx);
// Does not decline in a single-line input, unlike move_up: up selects to the start of the text and
// down to its end.
bool select_up(TextInput& t, ui::Window& w, Cx& cx);
bool select_down(TextInput& t, ui::Window& w, Cx& cx);
bool select_to_beginning_of_line(TextInput& t, ui::Window& w, Cx& cx);
bool select_to_end_of_line(TextInput& t, ui::Window& w, Cx& cx);
bool select_to_beginning(TextInput& t, ui::Window& w, Cx& cx);
bool select_to_end(TextInput& t, ui::Window& w, Cx& cx);
bool select_to_previous_word_start(TextInput& t, ui::Window& w, Cx& cx);
bool select_to_next_word_end(TextInput& t, ui::Window& w, Cx& cx);
bool select_all(TextInput& t, ui::Window& w, Cx& cx);
// In a single-line input this consumes the key and leaves the selection alone.
bool select_line(TextInput& t, ui::Window& w, Cx& cx);

}  // namespace input::ops
