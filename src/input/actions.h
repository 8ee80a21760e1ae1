// How the keyboard commands of text fields reach their input: a listener for
// each of the 44 `text_input::` actions on the input's root element. The
// action types (and the 7 `menu::` ones of lists and pickers) are the
// keymap's action catalogue.
#pragma once

#include <string_view>

#include "input/text_input.h"
#include "keymap/actions/catalogue.h"
#include "platform/ui/div.h"

namespace input {

// The action types are the keymap's catalogue.
namespace text_input = keymap::actions::text_input;
namespace menu = keymap::actions::menu;

// Adds a listener for each `text_input::` action to an input's root element;
// each holds a weak handle and acts in the bubble phase only.
void listen_to_text_input_actions(ui::Div& root, ui::WeakEntity<TextInput> input);

}  // namespace input
