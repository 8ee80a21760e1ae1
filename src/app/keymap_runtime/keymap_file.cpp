// The keymap runtime of `VelmorApp`: applying a user keymap text to the
// shortcut table, binding the window's keys, the label cache and the reload
// of "keymap.json".
#include <fmt/format.h>

#include "app/storage/root/file_read.h"
#include "app/storage/root/paths.h"
#include "app/velmor_app.h"
#include "keymap/load.h"
#include "keymap/user_file.h"
#include "platform/ui/app.h"

namespace app {

namespace {

// The application binds for this platform, not macOS.
constexpr bool kMacos = false;

std::string keymap_status(std::vector<std::string> const& errors) {
    std::string text = "Keymap: " + errors.front();
    if (errors.size() > 1) text += fmt::format(" (and {} more)", errors.size() - 1);
    return text;
}

}  // namespace

std::filesystem::path VelmorApp::keymap_path() const { return storage::root::keymap_file(env.data_root); }

bool VelmorApp::apply_keymap(std::string_view text) {
    auto overrides = keymap::user_shortcut_overrides(text, kMacos);
    if (!overrides) return false;
    keymap.table.overrides = std::move(*overrides);
    return true;
}

void VelmorApp::rebuild_command_labels(platform::ui::App& ui) {
    for (std::size_t i = 0; i < keymap::kCommandCount; ++i)
        keymap.labels[i] = keymap::live_shortcut_label(static_cast<keymap::KeymapCommand>(i), ui.keymap());
}

void VelmorApp::apply_user_keymap(std::optional<std::string_view> user_text, platform::ui::App& ui) {
    auto errors = keymap::bind_keymap(settings.keymap_preset, user_text, ui);
    rebuild_command_labels(ui);
    if (!errors.empty()) set_status(keymap_status(errors), false);
}

std::string const& VelmorApp::shortcut_label(keymap::KeymapCommand command) const {
    return keymap.labels[static_cast<std::size_t>(command)];
}

void VelmorApp::reload_keymap(platform::ui::App& ui) {
    auto const path = keymap_path();
    std::optional<std::string> existing;
    if (auto bytes = storage::root::read_profile_file(path)) existing = std::move(*bytes);
    auto text = keymap::write_user_file(existing, keymap.table, kMacos);
    if (!text) {
        set_status("Keymap: " + text.error().message, false);
        apply_user_keymap(std::nullopt, ui);
        return;
    }
    if (!existing || *existing != *text) {
        // Written whole and renamed into place by the storage writer, like
        // every other file of the profile.
        storage::coordinator::WriteFileJob job{path, *text, storage::coordinator::next_generation()};
        if (auto posted = env.storage().post(std::move(job)); !posted)
            set_status(fmt::format("Keymap: could not write {}: {}", path.string(), posted.error().message),
                       false);
    }
    apply_user_keymap(*text, ui);
}

}  // namespace app
