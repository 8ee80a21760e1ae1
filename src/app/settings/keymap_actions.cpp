/*
 * Filters the rows of the keymap page and carries out its presses. The bindings are a preset plus
 * per-command overrides in app.keymap.table; an edit changes that table first, then reloads the
 * keymap and saves. The settings window state holds at most one command being recorded and a
 * message beside it, and both are dropped when the preset changes or all overrides are reset.
 */
#include "app/settings/keymap_actions.h"

#include <fmt/format.h>

#include "app/velmor_app.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"

namespace app::settings {

namespace {

constexpr bool kMacos = false;

bool has(std::string_view text, std::string_view query) {
    return platform::ascii::lowered(text).find(query) != std::string::npos;
}

// The common end of each binding edit. The table must already hold the new state, since this is
// what puts it into effect and saves it.
void keymap_changed(VelmorApp& app, platform::ui::App& ui) {
    app.reload_keymap(ui);
    app.save();
}

}  // namespace

std::string_view preset_label(keymap::KeymapPreset preset) {
    switch (preset) {
        case keymap::KeymapPreset::Velmor: return "Velmor (Default)";
        case keymap::KeymapPreset::Bruno: return "Bruno";
        case keymap::KeymapPreset::Postman: return "Postman";
        case keymap::KeymapPreset::Yaak: return "Yaak";
    }
    // Reached for a value outside the listed presets. The switch has no default case, so compilers
    // can warn when a new preset lacks a label.
    return "Velmor (Default)";
}

std::string keymap_query(std::string_view typed) {
    return platform::ascii::lowered(platform::text::trim(typed));
}

std::vector<keymap::KeymapCommand> matching_commands(VelmorApp const& app, keymap::CommandGroup const& group,
                                                     std::string_view query) {
    std::vector<keymap::KeymapCommand> out;
    auto const& table = app.keymap.table;
    for (auto c = static_cast<std::size_t>(group.first); c <= static_cast<std::size_t>(group.last); ++c) {
        auto const command = static_cast<keymap::KeymapCommand>(c);
        auto const& info = keymap::command_info(command);
        // Label and key are read from the current table, so a rebound command is found by its
        // present shortcut. A hit on the group title keeps the whole group, as does an empty
        // query.
        bool keep = query.empty() || has(info.title, query) || has(table.label(command), query) ||
                    has(table.shortcut_for(command).key, query) || has(info.shown_id, query) ||
                    has(group.title, query);
        if (keep) out.push_back(command);
    }
    return out;
}

std::vector<keymap::FixedKey const*> matching_fixed_keys(keymap::FixedKeyGroup const& group,
                                                         std::string_view query) {
    // The pointers refer to the group's own keys, so the result must not outlive them.
    std::vector<keymap::FixedKey const*> out;
    for (auto const& key : group.keys)
        if (query.empty() || has(key.title, query) || has(key.keys, query) || has(group.title, query))
            out.push_back(&key);
    return out;
}

bool shortcut_modified(VelmorApp const& app, keymap::KeymapCommand command) {
    auto const& t = app.keymap.table;
    auto it = t.overrides.find(command);
    // An override equal to the preset's shortcut does not count as modified, so rebinding a
    // command to its preset value leaves the row unmarked.
    return it != t.overrides.end() && !(it->second == keymap::preset_shortcut(command, t.preset, kMacos));
}

bool row_flashing(VelmorApp const& app, keymap::KeymapCommand command, platform::ui::Duration now) {
    auto const& last = app.settings_window.last_changed;
    if (!last || last->command != command) return false;
    // A time at or before the change counts as zero elapsed, so the row flashes instead of working
    // with a negative duration. The comparison is in whole milliseconds: 1199 still flashes, 1200
    // does not.
    auto elapsed = now > last->at ? now - last->at : platform::ui::Duration{};
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed) < kFlashLength;
}

void toggle_keymap_preset_menu(VelmorApp& app) {
    bool const open = !app.transient.keymap_preset_menu;
    app.transient.keymap_preset_menu = open;
    app.transient.menu_cursor = 0;
}

void stop_recording(VelmorApp& app) {
    app.settings_window.recording.reset();
    app.settings_window.recorder_message.reset();
}

void choose_keymap_preset(VelmorApp& app, keymap::KeymapPreset preset, platform::ui::App& ui) {
    // The menu closes before the equality test, so picking the current preset still dismisses it
    // but leaves the overrides and any recording untouched.
    app.transient.keymap_preset_menu = false;
    app.transient.menu_cursor = 0;
    if (app.keymap.table.preset == preset) return;
    app.keymap.table.preset = preset;
    // The preset is kept in both the table and the settings; both must be written before the save
    // so that they agree.
    app.settings.keymap_preset = preset;
    app.keymap.table.overrides.clear();
    stop_recording(app);
    keymap_changed(app, ui);
    app.set_status(fmt::format("Switched to {} keyboard shortcut preset", preset_label(preset)));
}

void reset_all_shortcuts(VelmorApp& app, platform::ui::App& ui) {
    // With no overrides there is nothing to undo, and a recording in progress carries on.
    if (app.keymap.table.overrides.empty()) return;
    app.keymap.table.overrides.clear();
    stop_recording(app);
    keymap_changed(app, ui);
    app.set_status("Reset all shortcuts to preset defaults");
}

void reset_shortcut(VelmorApp& app, keymap::KeymapCommand command, platform::ui::App& ui) {
    // Erasing a command without an override changes nothing in the table, though the reload and
    // save still run. Unlike the full reset, this leaves a recording alone.
    app.keymap.table.overrides.erase(command);
    keymap_changed(app, ui);
}

void press_keymap_row(VelmorApp& app, keymap::KeymapCommand command) {
    if (command == keymap::KeymapCommand::SwitchToTabGroup) return;
    auto& rec = app.settings_window.recording;
    // An empty recording equals no command, so the first press starts one. Pressing A then B moves
    // the recording to B; pressing B again ends it.
    if (rec == command)
        rec.reset();
    else
        rec = command;
    app.settings_window.recorder_message.reset();
}

}  // namespace app::settings
