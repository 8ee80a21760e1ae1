// The keymap page's model side: which commands and built-in keys a search
// keeps, whether a
// command's shortcut differs from its preset's, whether its row flashes
// after a rebinding, and the page's presses (preset list and choice, the
// two resets, starting and stopping a recording).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keymap/command.h"
#include "keymap/fixed_keys.h"
#include "keymap/preset.h"
#include "platform/ui/app.h"

namespace app {
class VelmorApp;
}

namespace app::settings {

inline constexpr auto kFlashLength = std::chrono::milliseconds(1200);

std::string_view preset_label(keymap::KeymapPreset preset);
// The search text trimmed and lower-cased.
std::string keymap_query(std::string_view typed);
// The group's commands the query keeps, in group order.
std::vector<keymap::KeymapCommand> matching_commands(VelmorApp const& app, keymap::CommandGroup const& group,
                                                     std::string_view query);
// The built-in keys of a group the query keeps: by title, keys or the
// group's title.
std::vector<keymap::FixedKey const*> matching_fixed_keys(keymap::FixedKeyGroup const& group,
                                                         std::string_view query);
bool shortcut_modified(VelmorApp const& app, keymap::KeymapCommand command);
bool row_flashing(VelmorApp const& app, keymap::KeymapCommand command, platform::ui::Duration now);

void toggle_keymap_preset_menu(VelmorApp& app);
void choose_keymap_preset(VelmorApp& app, keymap::KeymapPreset preset, platform::ui::App& ui);
void reset_all_shortcuts(VelmorApp& app, platform::ui::App& ui);
void reset_shortcut(VelmorApp& app, keymap::KeymapCommand command, platform::ui::App& ui);
// A row press: starts recording the command, or stops when it records.
void press_keymap_row(VelmorApp& app, keymap::KeymapCommand command);
void stop_recording(VelmorApp& app);

}  // namespace app::settings
