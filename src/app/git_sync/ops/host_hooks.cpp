// Where the shell's keyboard and the root view's close prompt reach profile
// sync: the git host's sync entries and the root host's close-time push.
#include "app/git_sync/ops/ops_support.h"
#include "app/git_sync/sync_remote.h"
#include "app/root_handlers/app_host.h"

namespace app {

using git_sync::ops::Tag;

namespace shell {

void GitHost::cancel_sync_operation(VelmorApp& app) { app.cancel_sync_operation(); }

void GitHost::confirm_sync_step(VelmorApp& app, AppContext& cx) { app.confirm_env_dialog(cx); }

void GitHost::submit_sync_remote_url(VelmorApp& app, AppContext& cx) { app.submit_sync_setup(cx); }

void GitHost::submit_sync_answer(VelmorApp& app) { app.submit_sync_git_prompt(); }

void GitHost::drop_sync_confirmation(VelmorApp& app) {
    if (app.sync.op.is(Tag::ShowRecoveryKey)) {
        app.set_sync_op(model::SyncOp::of(Tag::Idle));
        app.git_host->sync_message.reset();
        return;
    }
    app.cancel_sync_operation();
}

void GitHost::check_sync_branch(VelmorApp& app, AppContext& cx) { app.check_sync_branch(cx); }
void GitHost::encrypt_sync_environments(VelmorApp& app, AppContext& cx) { app.encrypt_sync_environments(cx); }
void GitHost::unlock_sync_environments(VelmorApp& app, AppContext& cx) { app.unlock_sync_environments(cx); }
void GitHost::change_env_password(VelmorApp& app, AppContext& cx) { app.change_env_password(cx); }
void GitHost::make_env_key(VelmorApp& app, AppContext& cx) { app.make_env_key(cx); }
void GitHost::show_recovery_key(VelmorApp& app) { app.show_recovery_key(); }
void GitHost::open_env_encryption_dialog(VelmorApp& app) { app.open_env_encryption_dialog(); }
void GitHost::ask_turn_off_env_sync(VelmorApp& app) { app.ask_turn_off_env_sync(); }
void GitHost::turn_off_env_sync(VelmorApp& app) { app.turn_off_env_sync(); }
void GitHost::toggle_sync_scope(VelmorApp& app, std::uint8_t index) { app.toggle_sync_scope(index); }
void GitHost::pull_sync_settings(VelmorApp& app, AppContext& cx) { app.pull_sync_settings(cx); }
void GitHost::sync_pull(VelmorApp& app, AppContext& cx) { app.sync_pull(cx); }

}  // namespace shell

namespace root_handlers {

std::optional<std::string> AppRootHost::sync_remote_name(VelmorApp const& app) const {
    if (!app.sync.remote) return std::nullopt;
    auto name = git_sync::sync_repo_name(app.sync.remote->url);
    if (name.empty()) return std::nullopt;
    return name;
}

bool RootHost::sync_push(VelmorApp& app, AppContext& cx) {
    return app.sync_push(model::SyncTrigger::before_closing, cx);
}

void AppRootHost::cancel_sync_operation(VelmorApp& app) { app.cancel_sync_from_keys(); }

}  // namespace root_handlers

}  // namespace app
