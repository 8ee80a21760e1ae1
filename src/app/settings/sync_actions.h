// What the settings window's Sync page and its encryption sub-pages do when
// pressed: Sync Now, Change URL, the interval chips, Configure, the card's
// Set Up / Change / Reset Key, Hide, Copy and the step Cancel. The sync
// operations they start are the sync layer's, reached through `GitHost`.
#pragma once

#include <cstdint>
#include <string>

#include "app/shell/git_host.h"

namespace app {
class VelmorApp;
}

namespace app::settings {

using AppContext = shell::AppContext;

inline constexpr std::uint32_t kSyncIntervals[] = {1, 5, 10, 15, 30, 60};

// Whether a repository is connected, environments are ticked and the active
// workspace holds its key here.
bool active_env_key_stored(VelmorApp const& app);
bool env_encryption_on(VelmorApp const& app);

void sync_now(VelmorApp& app, AppContext& cx);
void change_sync_url(VelmorApp& app);
void choose_sync_interval(VelmorApp& app, std::uint32_t minutes);
// Configure: the settings window on the Sync page's encryption overview.
void open_encryption_overview(VelmorApp& app);
void set_up_encryption(VelmorApp& app, AppContext& cx);
void open_change_password(VelmorApp& app);
// The unlock form's "Reset Encryption…" and the card's "Reset Key".
void open_reset_encryption(VelmorApp& app);
// Leaves the current step and clears the message; the sub-page stays.
void cancel_settings_sync_step(VelmorApp& app);
// "Done" and "Hide": only while the recovery key is shown.
void dismiss_recovery_key(VelmorApp& app);
void copy_recovery_key(VelmorApp& app, AppContext& cx, std::string key);
// Whether a step 7 to 13 shows in the modal: not while the settings
// sub-page shown draws it in place.
bool env_encryption_modal_shown(VelmorApp const& app);
// Escape, the close button and a press outside the modal's card.
void dismiss_env_encryption_modal(VelmorApp& app);
// Empties the three password fields; their inputs take the text whole, so
// no undo brings a password back.
void clear_env_password_fields(VelmorApp& app);

}  // namespace app::settings
