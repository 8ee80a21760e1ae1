// The application's own table of one shortcut per command (`Keymap`): the
// user's overrides over a preset table read from the built-in keymap files
// (cached per thread), with labels, validation of a newly captured shortcut. The settings keymap
// page, the key dispatcher and the menus read it.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "keymap/command.h"
#include "keymap/keymap_file.h"
#include "keymap/live_label.h"
#include "keymap/preset.h"
#include "keymap/shortcut.h"
#include "platform/result.h"

namespace keymap {

inline constexpr std::string_view kTabGroupLabel = "Ctrl+1 - Ctrl+8";
inline constexpr std::string_view kShortcutEmpty = "Shortcut cannot be empty.";
inline constexpr std::string_view kShortcutNeedsModifier = "Add a modifier key (Ctrl, Alt, or Shift).";
inline constexpr std::string_view kShortcutReserved = "This shortcut is reserved by the OS.";
inline constexpr std::string_view kShortcutInUse = "This shortcut is already in use.";

// One shortcut per command, for one platform and preset.
using ShortcutTable = std::array<std::optional<Shortcut>, kCommandCount>;

// Every single-keystroke binding that names a command, in file order, a
// later one replacing an earlier; a keystroke that does not parse fails the
// whole table with its text.
platform::Result<ShortcutTable> shortcut_table_from_sections(std::span<KeymapFileSection const> sections,
                                                             bool macos);
platform::Result<ShortcutTable> load_shortcut_table(std::string_view path, bool macos);
// The platform default's table with the preset overlay's entries over it.
platform::Result<ShortcutTable> preset_shortcut_table(KeymapPreset preset, bool macos);
// The command's shortcut in the preset, from the calling thread's cache.
Shortcut preset_shortcut(KeymapCommand command, KeymapPreset preset, bool macos);

std::string_view preset_name(KeymapPreset preset);

class Keymap {
public:
    KeymapPreset preset = KeymapPreset::Velmor;
    // Only shortcuts that differ from the preset's.
    std::map<KeymapCommand, Shortcut> overrides;

    Shortcut shortcut_for(KeymapCommand command) const;
    // Stores the shortcut, or drops the override when it equals the preset's.
    void set(KeymapCommand command, Shortcut shortcut);
    // "Ctrl+1 - Ctrl+8" for the tab group, else the shortcut's label.
    std::string label(KeymapCommand command) const;
    // The first rule the shortcut breaks for the command being edited, or
    // none when it may be stored.
    std::optional<std::string_view> validate(KeymapCommand editing, Shortcut const& shortcut) const;
};

}  // namespace keymap
