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
        app.sync.message.reset();
        return;
    }
    app.cancel_sync_operation();
}

}  // namespace shell

namespace root_handlers {

std::optional<std::string> AppRootHost::sync_remote_name(VelmorApp const& app) const {
    if (!app.sync.remote) return std::nullopt;
    auto name = git_sync::sync_repo_name(app.sync.remote->url);
    if (name.empty()) return std::nullopt;
    return name;
}

bool AppRootHost::sync_push(VelmorApp& app, AppContext& cx) {
    return app.sync_push(model::SyncTrigger::before_closing, cx);
}

void AppRootHost::cancel_sync_operation(VelmorApp& app) { app.cancel_sync_from_keys(); }

}  // namespace root_handlers

}  // namespace app
