/*
 * Turns built-in keymap files into a table with one slot per command and answers lookups from the
 * user's overrides first, then from that table. An overlay's filled slots replace the platform
 * default's, and the merged table is cached per thread. The `Keymap` methods ask for presets with
 * `macos` false. Load errors travel up as results as far as `preset_shortcut`, which treats a
 * broken asset or an unbound command as fatal.
 */
#include "keymap/keymap.h"

#include <fmt/format.h>

#include "keymap/assets.h"
#include "keymap/binding_value.h"
#include "platform/records/table.h"

namespace keymap {

namespace {

// Holds one table at a time, keyed by `macos` and `preset`; `filled` keeps the initial values of
// those two from passing for a loaded table.
struct PresetCache {
    bool filled = false;
    bool macos = false;
    KeymapPreset preset = KeymapPreset::Velmor;
    ShortcutTable table;
};

// "f" and one or two digits, or "f+" and one digit.
bool is_function_key(std::string_view key) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (key.size() < 2 || key.size() > 3 || key[0] != 'f') return false;
    if (key.size() == 2) return digit(key[1]);
    // Three characters: "f12" passes with two digits, "f+5" with the plus sign in place of the
    // first.
    return (digit(key[1]) || key[1] == '+') && digit(key[2]);
}

}  // namespace

platform::Result<ShortcutTable> shortcut_table_from_sections(std::span<KeymapFileSection const> sections,
                                                             bool macos) {
    ShortcutTable table;
    for (auto const& section : sections) {
        for (auto const& [keystrokes, value] : section.bindings) {
            // A slot holds one keystroke, so sequences are left out. The skip comes before the
            // parse, so neither a sequence nor a binding that names no command can fail the table.
            if (!is_single_keystroke(keystrokes)) continue;
            auto command = bound_command(value);
            if (!command) continue;
            table[command_id(*command)] = TRY(Shortcut::parse(keystrokes, macos));
        }
    }
    return table;
}

platform::Result<ShortcutTable> load_shortcut_table(std::string_view path, bool macos) {
    auto text = keymap_asset(path);
    if (!text) return platform::fail(fmt::format("Keymap asset not found: {}", path));
    auto sections = TRY(parse_keymap(*text));
    return shortcut_table_from_sections(sections, macos);
}

platform::Result<ShortcutTable> preset_shortcut_table(KeymapPreset preset, bool macos) {
    auto platform = shortcut_platform(macos);
    auto table = TRY(load_shortcut_table(default_keymap_path(platform), macos));
    if (auto overlay = preset_overlay_path(preset, platform)) {
        auto over = TRY(load_shortcut_table(*overlay, macos));
        // Empty overlay slots leave the default alone: an overlay that fills only the slot of
        // `Save` keeps the default's other 33.
        for (std::size_t i = 0; i < kCommandCount; ++i)
            if (over[i]) table[i] = std::move(over[i]);
    }
    return table;
}

Shortcut preset_shortcut(KeymapCommand command, KeymapPreset preset, bool macos) {
    thread_local PresetCache cache;
    // A change of either key reloads the whole table, so calls that alternate between two presets
    // parse the assets each time.
    if (!cache.filled || cache.macos != macos || cache.preset != preset) {
        auto table = preset_shortcut_table(preset, macos);
        if (!table) platform::fatal(fmt::format("embedded keymap assets: {}", table.error().message));
        cache = {true, macos, preset, std::move(*table)};
    }
    auto const& s = cache.table[command_id(command)];
    if (!s)
        platform::fatal(fmt::format("missing keymap binding for {} in preset {}", command_info(command).name,
                                    preset_name(preset)));
    // Returned as a copy, because a later call on this thread may replace the cached table.
    return *s;
}

std::string_view preset_name(KeymapPreset preset) {
    // Indexes by the enum's numeric value, so the names have to be in value order.
    return platform::records::enum_names<KeymapPreset>()[static_cast<std::size_t>(preset)];
}

Shortcut Keymap::shortcut_for(KeymapCommand command) const {
    if (auto it = overrides.find(command); it != overrides.end()) return it->second;
    return preset_shortcut(command, preset, false);
}

void Keymap::set(KeymapCommand command, Shortcut shortcut) {
    // Setting a command back to its preset shortcut removes the override, so the command follows
    // the preset again. The shortcut is not validated here; that is left to the caller.
    if (shortcut == preset_shortcut(command, preset, false))
        overrides.erase(command);
    else
        overrides.insert_or_assign(command, std::move(shortcut));
}

std::string Keymap::label(KeymapCommand command) const {
    if (command == KeymapCommand::SwitchToTabGroup) return std::string(kTabGroupLabel);
    return shortcut_for(command).label();
}

std::optional<std::string_view> Keymap::validate(KeymapCommand editing, Shortcut const& shortcut) const {
    if (shortcut.key.empty()) return kShortcutEmpty;
    // Shift alone is enough of a modifier, and function keys need none: "f5" passes bare, "a" does
    // not.
    if (!shortcut.ctrl && !shortcut.alt && !shortcut.shift && !shortcut.platform &&
        !is_function_key(shortcut.key))
        return kShortcutNeedsModifier;
    // Other modifiers are not looked at, so Ctrl+Alt+Tab is refused as well as Alt+Tab.
    if (shortcut.alt && (shortcut.key == "f4" || shortcut.key == "tab")) return kShortcutReserved;
    for (auto const& group : keymap_command_groups()) {
        // Walks the ids from first to last, which relies on a group's commands being adjacent in
        // the enum. Commands outside the groups are not compared.
        for (auto id = command_id(group.first); id <= command_id(group.last); ++id) {
            auto other = static_cast<KeymapCommand>(id);
            // The edited command may keep its own shortcut, and the tab group is shown as a range
            // of keys, so its single table entry is not compared.
            if (other == editing || other == KeymapCommand::SwitchToTabGroup) continue;
            if (shortcut_for(other) == shortcut) return kShortcutInUse;
        }
    }
    return std::nullopt;
}

}  // namespace keymap
