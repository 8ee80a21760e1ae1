// The keystroke lists of one command in keymap sections, in a built-in
// file and in a preset: what the user-file writer unbinds when the user
// overrides the command, and what the loader unbinds under an overlay.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "keymap/command.h"
#include "keymap/keymap_file.h"
#include "keymap/preset.h"

namespace keymap {

// The keystroke texts, whole and in file order, of every binding that names
// the command.
std::vector<std::string> command_keystrokes(std::span<KeymapFileSection const> sections,
                                            KeymapCommand command);
// The same for a built-in file; empty when it is missing or does not read.
std::vector<std::string> asset_command_keystrokes(KeymapCommand command, std::string_view path);
// The overlay's keystrokes of the command, or the platform default's when
// the overlay has none or the preset is `Velmor`.
std::vector<std::string> preset_command_keystrokes(KeymapCommand command, KeymapPreset preset, bool macos);

}  // namespace keymap
