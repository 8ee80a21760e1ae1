// The label of the binding that the UI framework would dispatch for a
// command, for menus and tooltips: the application refills its label cache
// with it after every bind.
#pragma once

#include <string>

#include "keymap/command.h"

namespace platform::ui {
class Keymap;
}

namespace keymap {

// The keystrokes of the last binding of the command's action that no later
// null or unbind binding of the same keystrokes (in a covering context)
// switches off, labelled and joined with a space; empty when none is left.
std::string live_shortcut_label(KeymapCommand command, platform::ui::Keymap const& bindings);

}  // namespace keymap
