// Where the shell's keyboard and the root view's close prompt reach profile
// sync: the git host's sync entries and the root host's close-time push.
#include "app/git_sync/ops/ops_support.h"
#include "app/git_sync/ops/sync_ops.h"
#include "app/git_sync/sync_remote.h"
#include "app/root_handlers/app_host.h"

namespace app {

using git_sync::ops::Tag;

namespace shell {

void GitHost::cancel_sync_operation(VelmorApp& app) { git_sync::ops::cancel_sync_operation(app); }

// One key confirms whichever environment dialog is open; the current operation's tag picks the
// action, and a tag without such a dialog does nothing.
void GitHost::confirm_sync_step(VelmorApp& app, AppContext& cx) {
    git_sync::ops::confirm_env_dialog(app, cx);
}

// Creates or connects depending on which tab of the set-up form is active.
void GitHost::submit_sync_remote_url(VelmorApp& app, AppContext& cx) {
    git_sync::ops::submit_sync_setup(app, cx);
}

void GitHost::submit_sync_answer(VelmorApp& app) { git_sync::ops::submit_sync_git_prompt(app); }

void GitHost::drop_sync_confirmation(VelmorApp& app) {
    // When the recovery key is on show, the key is already stored and no job is running, so
    // closing the dialog only returns to Idle and drops the message. Every other step is a real
    // cancel.
    if (app.sync.op.is(Tag::ShowRecoveryKey)) {
        git_sync::ops::set_sync_op(app, model::SyncOp::of(Tag::Idle));
        app.git_host->sync_message.reset();
        return;
    }
    git_sync::ops::cancel_sync_operation(app);
}

void GitHost::check_sync_branch(VelmorApp& app, AppContext& cx) { git_sync::ops::check_sync_branch(app, cx); }
void GitHost::encrypt_sync_environments(VelmorApp& app, AppContext& cx) {
    git_sync::ops::encrypt_sync_environments(app, cx);
}
void GitHost::unlock_sync_environments(VelmorApp& app, AppContext& cx) {
    git_sync::ops::unlock_sync_environments(app, cx);
}
void GitHost::change_env_password(VelmorApp& app, AppContext& cx) {
    git_sync::ops::change_env_password(app, cx);
}
void GitHost::make_env_key(VelmorApp& app, AppContext& cx) { git_sync::ops::make_env_key(app, cx); }
void GitHost::show_recovery_key(VelmorApp& app) { git_sync::ops::show_recovery_key(app); }
void GitHost::open_env_encryption_dialog(VelmorApp& app) { git_sync::ops::open_env_encryption_dialog(app); }
void GitHost::ask_turn_off_env_sync(VelmorApp& app) { git_sync::ops::ask_turn_off_env_sync(app); }
void GitHost::turn_off_env_sync(VelmorApp& app) { git_sync::ops::turn_off_env_sync(app); }
void GitHost::toggle_sync_scope(VelmorApp& app, std::uint8_t index) {
    git_sync::ops::toggle_sync_scope(app, index);
}
void GitHost::pull_sync_settings(VelmorApp& app, AppContext& cx) {
    git_sync::ops::pull_sync_settings(app, cx);
}
void GitHost::sync_pull(VelmorApp& app, AppContext& cx) { git_sync::ops::sync_pull(app, cx); }

}  // namespace shell

namespace root_handlers {

// Gives no name both without a remote and when the URL yields an empty one, so a caller never gets
// an empty string to display.
std::optional<std::string> AppRootHost::sync_remote_name(VelmorApp const& app) const {
    if (!app.sync.remote) return std::nullopt;
    auto name = git_sync::sync_repo_name(app.sync.remote->url);
    if (name.empty()) return std::nullopt;
    return name;
}

// The before_closing trigger matters: while this push runs, the close check recognizes it and does
// not make the close wait for it a second time.
bool RootHost::sync_push(VelmorApp& app, AppContext& cx) {
    return git_sync::ops::sync_push(app, model::SyncTrigger::before_closing, cx);
}

// Goes through the keyboard's own cancel entry, not the one the git host calls directly.
void AppRootHost::cancel_sync_operation(VelmorApp& app) { git_sync::ops::cancel_sync_from_keys(app); }

}  // namespace root_handlers

}  // namespace app
