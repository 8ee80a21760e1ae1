/*
 * Turns presses on the Sync page and its encryption sub-pages into operations on the git host. The
 * host's sync_state is the shared step code: starting a sync or editing the URL needs it idle,
 * while the encryption actions look at which form is up. The sub-page shown is tracked separately
 * in settings_window, so leaving a step does not leave the sub-page. The recovery key step is left
 * by going straight to idle, the other steps through the host's cancel.
 */
#include "app/settings/sync_actions.h"

#include <fmt/format.h>

#include "app/git_sync/ops/sync_ops.h"
#include "app/settings/catalogue.h"
#include "app/settings/sync_steps.h"
#include "app/shell/settings_ops.h"
#include "app/velmor_app.h"

namespace app::settings {

namespace {

using Tag = model::InputFieldTag;

bool idle(VelmorApp const& app) { return app.git_host->sync_state == kStepIdle; }

void scroll_to_top(VelmorApp& app) { app.settings_window.scroll.set_offset({0, 0}); }

}  // namespace

// Keys are stored per workspace, so the answer can change when another workspace becomes active.
// With no active workspace it is false.
bool active_env_key_stored(VelmorApp const& app) {
    auto id = app.active_workspace_id();
    return id && app.sync.env_keys.contains(*id);
}

bool env_encryption_on(VelmorApp const& app) {
    return app.sync.remote && app.sync.remote->scope.environments && active_env_key_stored(app);
}

void clear_env_password_fields(VelmorApp& app) {
    app.boxes.sync_env_password.clear();
    app.boxes.sync_env_password_confirm.clear();
    app.boxes.sync_env_unlock.clear();
}

void sync_now(VelmorApp& app, AppContext& cx) {
    auto& g = *app.git_host;
    if (!idle(app)) return;
    // Without a remote, or when settings are in scope, the settings pull goes first and the flag
    // asks for the ordinary pull after it. Otherwise the pull starts at once, with a push to
    // follow.
    if (!app.sync.remote || app.sync.remote->scope.settings) {
        g.pull_after_settings = true;
        g.pull_sync_settings(app, cx);
        // Still idle after the call means no operation is under way. The flag is taken back so
        // that a later pull does not inherit the follow-up; the push flag below is treated the
        // same way.
        if (idle(app)) g.pull_after_settings = false;
    } else {
        g.sync_push_after_pull = true;
        g.sync_pull(app, cx);
        if (idle(app)) g.sync_push_after_pull = false;
    }
}

void change_sync_url(VelmorApp& app) {
    auto& g = *app.git_host;
    if (!idle(app)) return;
    g.sync_url_push = false;
    app.boxes.sync_remote_url = app.sync.remote ? app.sync.remote->url : std::string();
    g.sync_url_prompt = true;
    app.focus_field(Tag::SyncRemoteUrl);
}

void choose_sync_interval(VelmorApp& app, std::uint32_t minutes) {
    // Zero is raised to 1, so the stored interval is at least one minute; 15 stays 15.
    minutes = std::max<std::uint32_t>(minutes, 1);
    app.settings.git_sync_interval_minutes = minutes;
    app.settings_window.remembered_sync_interval = minutes;
    app.set_status(fmt::format("Sync every {} minutes when something changed", minutes));
    app.save();
}

void open_encryption_overview(VelmorApp& app) {
    // The call is a toggle, so it is made only for a closed window; otherwise it would close the
    // one in use.
    if (!app.settings_window.open) shell::toggle_settings(app);
    // A search that hides the Sync section would hide the page too.
    app.boxes.settings_search.clear();
    scroll_to_top(app);
    shell::close_settings_page(app);
    // Page and sub-page are written last, so they hold whatever the toggle and the page close did
    // before.
    app.settings_window.category = kSyncPage;
    app.settings_window.sync_subpage = kOverview;
}

void set_up_encryption(VelmorApp& app, AppContext& cx) {
    if (app.settings_window.sync_subpage == model::kNoSyncSubpage) return;
    // Cleared before the branch check, so that a message set by the check is not wiped.
    app.git_host->sync_message.reset();
    app.git_host->check_sync_branch(app, cx);
    app.settings_window.sync_subpage = kSetUpPage;
    scroll_to_top(app);
}

void open_change_password(VelmorApp& app) {
    if (app.settings_window.sync_subpage == model::kNoSyncSubpage) return;
    auto& g = *app.git_host;
    g.sync_message.reset();
    // The form step starts only from idle and with a stored key, on emptied password fields. In
    // other cases the sub-page still opens, but the current step is left as it is.
    if (idle(app) && active_env_key_stored(app)) {
        clear_env_password_fields(app);
        git_sync::ops::set_sync_op(app, model::SyncOp::of(model::SyncOp::Tag::ChangePassword));
        app.focus_field(Tag::SyncEnvUnlock);
    }
    app.settings_window.sync_subpage = kChangePasswordPage;
    scroll_to_top(app);
}

void open_reset_encryption(VelmorApp& app) {
    if (app.settings_window.sync_subpage == model::kNoSyncSubpage) return;
    auto& g = *app.git_host;
    // An unlock form is given up before the reset dialog is opened; a step of another kind is not
    // cancelled here.
    if (g.sync_state == kStepUnlockForm) g.cancel_sync_operation(app);
    g.sync_message.reset();
    g.open_env_encryption_dialog(app);
    app.settings_window.sync_subpage = kResetPage;
    scroll_to_top(app);
}

void cancel_settings_sync_step(VelmorApp& app) {
    auto& g = *app.git_host;
    if (g.sync_state == kStepRecoveryKey) {
        git_sync::ops::set_sync_op(app, model::SyncOp::of(model::SyncOp::Tag::Idle));
    } else if (g.sync_state != kStepIdle) {
        g.cancel_sync_operation(app);
    }
    g.sync_message.reset();
}

void dismiss_recovery_key(VelmorApp& app) {
    auto& g = *app.git_host;
    if (g.sync_state != kStepRecoveryKey) return;
    git_sync::ops::set_sync_op(app, model::SyncOp::of(model::SyncOp::Tag::Idle));
    g.sync_message.reset();
}

bool env_encryption_modal_shown(VelmorApp const& app) {
    auto const s = app.git_host->sync_state;
    // Step 4 is outside the encryption range and so has no modal. Step 11 has one unless the
    // settings page on show draws that step itself.
    return is_encryption_step(s) && !shell::sync_state_belongs_to(shell::settings_page_shown(app), s);
}

void dismiss_env_encryption_modal(VelmorApp& app) {
    auto& g = *app.git_host;
    // Tested before the modal check, so the recovery key is dismissed even while a sub-page draws
    // it. Other steps are cancelled only when the modal is really showing.
    if (g.sync_state == kStepRecoveryKey) {
        dismiss_recovery_key(app);
        return;
    }
    if (!env_encryption_modal_shown(app)) return;
    g.cancel_sync_operation(app);
}

void copy_recovery_key(VelmorApp& app, AppContext& cx, std::string key) {
    cx.app().platform().write_to_clipboard(std::move(key));
    app.git_host->sync_message = "Copied the recovery key";
}

}  // namespace app::settings
