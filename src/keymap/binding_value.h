// Small readings of keymap sections shared by the loader, the shortcut tables
// and the user-file writer: the action name a binding value names, whether a
// keystroke text is a single keystroke, and which sections count as the
// workspace's.
#pragma once

#include <optional>
#include <string_view>

#include "keymap/command.h"
#include "keymap/keymap_file.h"
#include "platform/json/value.h"

namespace keymap {

// The action name of a binding value: the text, or the first element of an
// array when that is a text; none for the unbind pseudo-action and for any
// other value.
std::optional<std::string_view> bound_action_name(platform::json::Value const& value);

// The command a binding value names (see `bound_action_name`).
std::optional<KeymapCommand> bound_command(platform::json::Value const& value);

// One word when split at white space.
bool is_single_keystroke(std::string_view keystrokes);

// Absent, null or only white space.
bool is_blank_context(std::optional<std::string> const& context);

}  // namespace keymap
