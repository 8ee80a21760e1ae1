/*
 * Reads action names, commands, keystrokes and contexts out of keymap sections, without changing
 * them.
 */
#include "keymap/binding_value.h"

#include "platform/text/white_space.h"
#include "platform/ui/action.h"

namespace keymap {

namespace json = platform::json;

// Elements after the first are ignored, so ["velmor::Save", {}] names "velmor::Save". An empty
// array names nothing.
std::optional<std::string_view> bound_action_name(json::Value const& value) {
    std::string_view name;
    if (value.is_string())
        name = value.as_string();
    else if (value.is_array() && !value.as_array().empty() && value.as_array().front().is_string())
        name = value.as_array().front().as_string();
    else
        return std::nullopt;
    if (name == platform::ui::Unbind::kName) return std::nullopt;
    return name;
}

std::optional<KeymapCommand> bound_command(json::Value const& value) {
    auto name = bound_action_name(value);
    return name ? command_from_name(*name) : std::nullopt;
}

// Trims first, so " ctrl-k " counts as single, while "ctrl-k ctrl-s" and blank text don't.
bool is_single_keystroke(std::string_view keystrokes) {
    auto trimmed = platform::text::trim(keystrokes);
    return !trimmed.empty() && !platform::text::contains_white_space(trimmed);
}

bool is_blank_context(std::optional<std::string> const& context) {
    return !context || platform::text::is_blank(*context);
}

}  // namespace keymap
