/*
 * Collects the keystroke texts bound to a command, from given sections, from one built-in file, or
 * from a preset's overlay with the platform default as fallback.
 */
#include "keymap/keystrokes.h"

#include "keymap/assets.h"
#include "keymap/binding_value.h"

namespace keymap {

std::vector<std::string> command_keystrokes(std::span<KeymapFileSection const> sections,
                                            KeymapCommand command) {
    std::vector<std::string> out;
    // A value that names no command yields an empty optional, which never equals `command`.
    // Keystrokes bound in two sections are listed twice.
    for (auto const& section : sections)
        for (auto const& [keystrokes, value] : section.bindings)
            if (bound_command(value) == command) out.push_back(keystrokes);
    return out;
}

std::vector<std::string> asset_command_keystrokes(KeymapCommand command, std::string_view path) {
    auto text = keymap_asset(path);
    if (!text) return {};
    auto sections = parse_keymap(*text);
    if (!sections) return {};
    return command_keystrokes(*sections, command);
}

std::vector<std::string> preset_command_keystrokes(KeymapCommand command, KeymapPreset preset, bool macos) {
    auto platform = shortcut_platform(macos);
    // The fallback is per command: an overlay that is missing, unreadable or silent about this
    // command gives an empty list, and the default file is asked instead.
    if (auto overlay = preset_overlay_path(preset, platform)) {
        auto keys = asset_command_keystrokes(command, *overlay);
        if (!keys.empty()) return keys;
    }
    return asset_command_keystrokes(command, default_keymap_path(platform));
}

}  // namespace keymap
