// The keymap as `VelmorApp` holds it (`KeymapState`): the table of one
// shortcut per command (the preset's with the user's overrides), whether a
// preset table was configured, and the label of each command's live binding
// for menus and tooltips.
#pragma once

#include <array>
#include <string>

#include "keymap/command.h"
#include "keymap/keymap.h"

namespace app::model {

struct KeymapState {
    keymap::Keymap table;
    // False when the settings named no preset: the table starts empty.
    bool has_bindings = false;
    std::array<std::string, keymap::kCommandCount> labels;
};

}  // namespace app::model
