/*
 * Names the settings demo states and puts a model into each of them. `settings_view_names` joins
 * the page names, two single states and the sync steps; `is_settings_view` tests against that
 * list, and `set_up_settings` turns a name into window, sync and git host fields. The model must
 * already have its base, with workspace "ws-1", and its settings window closed.
 */
#include "settings_views.h"

#include <algorithm>
#include <array>

#include "app/settings/catalogue.h"
#include "app/settings/sync_steps.h"
#include "app/shell/settings_ops.h"

namespace demo {

namespace {

namespace ss = app::settings;

// The position in this list becomes the settings category, so the order must follow that of the
// pages: "settings-git" at index 5 opens category 5.
constexpr std::array<std::string_view, 11> kPages = {
    "settings-appearance", "settings-params", "settings-requests", "settings-scripts",
    "settings-responses",  "settings-git",    "settings-sync",     "settings-privacy",
    "settings-keymap",     "settings-import", "settings-data"};

struct StepView {
    std::string_view name;
    std::uint8_t subpage;
    std::uint8_t step;
};

// Sub-page 4 draws the step in the modal.
constexpr StepView kSteps[] = {
    {"settings-sync-overview", ss::kOverview, ss::kStepIdle},
    {"settings-sync-overview-key", ss::kOverview, ss::kStepRecoveryKey},
    {"settings-sync-overview-turn-off", ss::kOverview, ss::kStepConfirmTurnOff},
    {"settings-sync-encrypt", ss::kSetUpPage, ss::kStepEncryptForm},
    {"settings-sync-unlock", ss::kSetUpPage, ss::kStepUnlockForm},
    {"settings-sync-working", ss::kResetPage, ss::kStepWorking},
    {"settings-sync-new-key", ss::kSetUpPage, ss::kStepRecoveryKey},
    {"settings-sync-change-password", ss::kChangePasswordPage, ss::kStepChangePassword},
    {"settings-sync-reset", ss::kResetPage, ss::kStepResetForm},
    {"settings-modal-encrypt", 4, ss::kStepEncryptForm},
    {"settings-modal-unlock", 4, ss::kStepUnlockForm},
    {"settings-modal-working", 4, ss::kStepWorking},
    {"settings-modal-key", 4, ss::kStepRecoveryKey},
    {"settings-modal-change-password", 4, ss::kStepChangePassword},
    {"settings-modal-reset", 4, ss::kStepResetForm},
    {"settings-modal-turn-off", 4, ss::kStepConfirmTurnOff},
};

constexpr std::string_view kRecoveryKey = "VR0A1B2C-3D4E5F-6G7H8J-9K0M1N-2P3Q4R-5S6T7V-8W9X0Y-Z1A2B3-C4D5E6";

// `key` decides two things together: whether environments are in the sync scope, and whether
// workspace "ws-1" has a key entry.
void connect(app::VelmorApp& v, bool key) {
    domain::sync::SyncRemote remote;
    remote.url = "git@github.com:ana/velmor-sync.git";
    remote.scope.environments = key;
    v.sync.remote = remote;
    if (key) v.sync.env_keys["ws-1"] = {};
}

}  // namespace

// Gives 11 pages, 2 single states and 16 steps, 29 names in all. The views point at string
// literals, so they stay valid after the return.
std::vector<std::string_view> settings_view_names() {
    std::vector<std::string_view> out(kPages.begin(), kPages.end());
    out.push_back("settings-keymap-recording");
    out.push_back("settings-search");
    for (auto const& s : kSteps) out.push_back(s.name);
    return out;
}

bool is_settings_view(std::string_view name) {
    auto names = settings_view_names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

void set_up_settings(app::VelmorApp& v, std::string_view name) {
    app::shell::toggle_settings(v);
    auto page = std::find(kPages.begin(), kPages.end(), name);
    // Step and search names are not in `kPages`, so for them the category is left alone here.
    if (page != kPages.end()) v.settings_window.category = static_cast<std::size_t>(page - kPages.begin());
    if (name == "settings-sync") {
        connect(v, false);
        v.settings.git_sync_interval_minutes = 15;
    }
    if (name == "settings-keymap-recording") {
        v.settings_window.category = ss::kKeymapPage;
        v.keymap.table.overrides[keymap::KeymapCommand::CloseTab] = keymap::Shortcut{"f7"};
        v.settings_window.recording = keymap::KeymapCommand::Save;
        v.settings_window.recorder_message = "This shortcut is already in use.";
    }
    if (name == "settings-search") v.boxes.settings_search = "tree";
    for (auto const& s : kSteps) {
        if (s.name != name) continue;
        v.settings_window.category = ss::kSyncPage;
        connect(v, true);
        // 4 is a marker in the table, not a stored sub-page: it is mapped to the overview, and the
        // next line then replaces the category set above, so the order matters.
        v.settings_window.sync_subpage = s.subpage == 4 ? ss::kOverview : s.subpage;
        if (s.subpage == 4) v.settings_window.category = 0;  // the Sync page not shown: the modal
        v.git_host->sync_state = s.step;
        v.git_host->recovery_key = std::string(kRecoveryKey);
        v.git_host->sync_step_label = "Making a new key\u2026";
        if (s.step == ss::kStepEncryptForm) {
            // The bytes C3 A4 are one UTF-8 letter, so this is 9 bytes but 8 characters.
            v.boxes.sync_env_password = "p\xC3\xA4sswort";
            v.git_host->sync_message = "Use a password of at least 8 characters";
        }
        // Compares the table's own value, not the mapped one, so the modal with marker 4 does not
        // get this message.
        if (s.step == ss::kStepRecoveryKey && s.subpage == ss::kOverview)
            v.git_host->sync_message = "Copied the recovery key";
    }
}

}  // namespace demo
