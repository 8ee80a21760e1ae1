// The keyboard commands of text fields: 44 `text_input::` actions that the
// focused input handles and the 7 `menu::` actions of lists and pickers.
// Each is a type without data, named "<namespace>::<Type>", registered with
// the framework's action registry at start so that keymap files can name it.
#pragma once

#include <string_view>

#include "input/text_input.h"
#include "platform/ui/div.h"

namespace input {

#define VELMOR_ACTION(ns, Name)                                           \
    struct Name {                                                         \
        static constexpr std::string_view kName = #ns "::" #Name;         \
        friend bool operator==(Name const&, Name const&) { return true; } \
    };

namespace text_input {
VELMOR_ACTION(text_input, Backspace)
VELMOR_ACTION(text_input, Delete)
VELMOR_ACTION(text_input, DeleteToPreviousWordStart)
VELMOR_ACTION(text_input, DeleteToNextWordEnd)
VELMOR_ACTION(text_input, DeleteToBeginningOfLine)
VELMOR_ACTION(text_input, DeleteToEndOfLine)
VELMOR_ACTION(text_input, DeleteLine)
VELMOR_ACTION(text_input, Cut)
VELMOR_ACTION(text_input, Copy)
VELMOR_ACTION(text_input, Paste)
VELMOR_ACTION(text_input, Undo)
VELMOR_ACTION(text_input, Redo)
VELMOR_ACTION(text_input, Indent)
VELMOR_ACTION(text_input, Outdent)
VELMOR_ACTION(text_input, Tab)
VELMOR_ACTION(text_input, Backtab)
VELMOR_ACTION(text_input, Newline)
VELMOR_ACTION(text_input, Cancel)
VELMOR_ACTION(text_input, MoveLeft)
VELMOR_ACTION(text_input, MoveRight)
VELMOR_ACTION(text_input, MoveUp)
VELMOR_ACTION(text_input, MoveDown)
VELMOR_ACTION(text_input, MoveToBeginningOfLine)
VELMOR_ACTION(text_input, MoveToEndOfLine)
VELMOR_ACTION(text_input, MoveToBeginning)
VELMOR_ACTION(text_input, MoveToEnd)
VELMOR_ACTION(text_input, MoveToPreviousWordStart)
VELMOR_ACTION(text_input, MoveToNextWordEnd)
VELMOR_ACTION(text_input, MoveLineUp)
VELMOR_ACTION(text_input, MoveLineDown)
VELMOR_ACTION(text_input, SelectLeft)
VELMOR_ACTION(text_input, SelectRight)
VELMOR_ACTION(text_input, SelectUp)
VELMOR_ACTION(text_input, SelectDown)
VELMOR_ACTION(text_input, SelectToBeginningOfLine)
VELMOR_ACTION(text_input, SelectToEndOfLine)
VELMOR_ACTION(text_input, SelectToBeginning)
VELMOR_ACTION(text_input, SelectToEnd)
VELMOR_ACTION(text_input, SelectToPreviousWordStart)
VELMOR_ACTION(text_input, SelectToNextWordEnd)
VELMOR_ACTION(text_input, SelectAll)
VELMOR_ACTION(text_input, SelectLine)
VELMOR_ACTION(text_input, ToggleComments)
VELMOR_ACTION(text_input, ShowCharacterPalette)
}  // namespace text_input

namespace menu {
VELMOR_ACTION(menu, SelectFirst)
VELMOR_ACTION(menu, SelectLast)
VELMOR_ACTION(menu, SelectNext)
VELMOR_ACTION(menu, SelectPrevious)
VELMOR_ACTION(menu, Confirm)
VELMOR_ACTION(menu, SecondaryConfirm)
VELMOR_ACTION(menu, Cancel)
}  // namespace menu

#undef VELMOR_ACTION

// Registers the 51 actions with the process's registry (done once, before
// main, by this module's start-up constructor; calling again changes nothing).
void register_text_input_actions();

// Adds a listener for each `text_input::` action to an input's root element;
// each holds a weak handle and acts in the bubble phase only.
void listen_to_text_input_actions(ui::Div& root, ui::WeakEntity<TextInput> input);

}  // namespace input
