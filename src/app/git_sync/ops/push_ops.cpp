// Pushing on the UI thread: the push of the active workspace (manual,
// automatic or before closing) with its turn into a pull when another
// machine pushed first, the settings push, the branch deletion, and the
// push the close prompt starts.
#include "app/git_sync/ops/close_wait.h"
#include "app/git_sync/ops/ops_support.h"
#include "app/git_sync/ops/sync_ops.h"
#include "app/git_sync/push.h"

namespace app {

using git_sync::ops::Ctx;
using git_sync::ops::Tag;
using model::SyncTrigger;

namespace {

using PushResult = platform::Result<std::string>;

// Runs on the UI thread once the push job has ended. A result from an older generation is dropped
// before anything is touched, so a newer operation keeps its own state, trigger and flags.
void push_done(VelmorApp& v, PushResult result, std::uint64_t generation, std::uint64_t seen,
               SyncTrigger trigger, Ctx& cx) {
    auto& s = v.sync;
    if (s.generation != generation) return;
    git_sync::ops::set_sync_op(v, model::SyncOp::of(Tag::Idle));
    // The finished push's trigger lives on in the parameter. Both flags below are read and cleared
    // in one step, so neither can leak into a later push.
    s.trigger = SyncTrigger::manual;
    bool const quit_after = std::exchange(v.root_host->closing_after_sync, false);
    bool const retrying = std::exchange(s.retrying_push, false);
    // A push refused because another machine pushed first turns into a pull followed by a second
    // push. That second push finds `retrying_push` set, so a second refusal is reported instead of
    // looping. Closing pushes never take this path, and neither does a push whose workspace is no
    // longer the active one, since `sync_pull` would switch workspaces.
    if (!result && result.error().message == git_sync::kRemoteHasChanges && !retrying && !quit_after &&
        trigger != SyncTrigger::before_closing && v.active_workspace_id() == v.profile.active_workspace) {
        s.retrying_push = true;
        v.git_host->sync_push_after_pull = true;
        git_sync::ops::sync_pull(v, cx);
        // `sync_pull` returns nothing, so the state tells whether it started. Still idle means no
        // pull will come back to use up the two flags: they are taken back here and the refusal is
        // reported below as an ordinary failure.
        if (!s.op.idle()) return;
        s.retrying_push = false;
        v.git_host->sync_push_after_pull = false;
    }
    if (result) {
        // The save revision from when the push started, not the current one: with a push begun at
        // revision 7 and a save at 8 meanwhile, 7 is recorded and the later save still counts as
        // unpushed.
        s.pushed_save_counter = seen;
        s.close_failed = false;
        v.git_host->sync_message = std::move(*result);
        if (trigger == SyncTrigger::manual) v.set_status("Sync push complete");
        if (quit_after || trigger == SyncTrigger::before_closing) {
            cx.app().quit();
            return;
        }
    } else {
        v.git_host->sync_message = result.error().message;
        auto const line = git_sync::first_line(*v.git_host->sync_message);
        // The application stays open after a failed closing push, so the user can read the reason
        // and decide.
        if (quit_after || trigger == SyncTrigger::before_closing) {
            v.set_error_status("Sync before closing failed: " + line +
                               ". Close again to quit without syncing");
            s.close_failed = true;
        } else if (trigger == SyncTrigger::automatic) {
            v.set_error_status("Auto sync failed: " + line);
        } else {
            v.set_error_status("Sync push failed");
        }
    }
    git_sync::ops::settings_choice_if_waiting(v);
}

}  // namespace

namespace git_sync::ops {

// Ending shared by the settings push and the branch deletion, neither of which answers a refusal
// with a pull.
void finish_sync_task(VelmorApp& v, PushResult result, std::uint64_t generation, Ctx& cx) {
    if (v.sync.generation != generation) return;
    git_sync::ops::set_sync_op(v, model::SyncOp::of(Tag::Idle));
    if (result) {
        v.git_host->sync_message = std::move(*result);
        v.set_status("Sync push complete");
    } else {
        v.git_host->sync_message = result.error().message;
        v.set_error_status("Sync push failed");
    }
    end_close_wait(v, cx);
}

}  // namespace git_sync::ops

// Returns true only when a job was started. Each early return comes before the generation is
// bumped, so a push that cannot start does not invalidate the results of another operation.
bool git_sync::ops::sync_push(VelmorApp& app, SyncTrigger trigger, Ctx& cx) {
    auto job = sync_job(app);
    if (!job) return false;
    job = with_active_env_key(app, std::move(*job));
    auto const& sc = job->scope;
    if (!sc.history && !sc.favorites && !sc.collections && !sc.environments && !sc.settings) {
        if (trigger == SyncTrigger::manual)
            app.git_host->sync_message = "Nothing selected to sync \u2014 tick at least one box";
        return false;
    }
    auto branch = git_sync::ops::active_branch(app);
    auto folder = workspace_sync_folder(app);
    if (!branch || !folder) return false;
    auto const generation = git_sync::ops::next_generation(app);
    set_sync_op(app, model::SyncOp::of(Tag::Running, *branch));
    app.sync.trigger = trigger;
    // Read before the job is spawned, so saves made while it runs are not taken for pushed.
    auto const seen = app.saves.save_revision;
    git_sync::PromptBridge bridge;
    // Only a manual push gets a prompt bridge; automatic and closing pushes hand the job a
    // default-constructed one.
    if (trigger == SyncTrigger::manual) {
        app.set_status("Pushing " + *branch);
        bridge = git_sync::ops::start_git_prompt_bridge(generation, cx);
    }
    // The job owns copies of all it needs, because it runs on a background thread while the UI
    // thread goes on changing `app`.
    git_sync::ops::spawn_sync_job(
        cx,
        [job = std::move(*job), place = sync_place(app), branch = *branch, folder = *folder,
         bridge = std::move(bridge)]() mutable {
            return git_sync::push_task(job, place, branch, folder, std::move(bridge));
        },
        [generation, seen, trigger](VelmorApp& v, PushResult result, Ctx& c) {
            push_done(v, std::move(result), generation, seen, trigger, c);
        });
    return true;
}

void git_sync::ops::sync_before_close(VelmorApp& app, Ctx& cx) {
    app.root_host->close_sync_prompt.reset();
    // Through the root's host, which the root's own tests stand in for.
    if (app.root_host->sync_push(app, cx)) {
        // `push_done` takes this flag and quits on success. If no push could start, the
        // application quits at once.
        app.root_host->closing_after_sync = true;
        cx.notify();
        return;
    }
    cx.app().quit();
}

// Needs no active branch or workspace folder, unlike `sync_push`.
void git_sync::ops::push_sync_settings(VelmorApp& app, Ctx& cx) {
    auto job = sync_job(app);
    if (!job) return;
    auto const generation = git_sync::ops::next_generation(app);
    set_sync_op(app, model::SyncOp::of(Tag::Running, "settings"));
    app.set_status("Pushing settings");
    auto bridge = git_sync::ops::start_git_prompt_bridge(generation, cx);
    git_sync::ops::spawn_sync_job(
        cx,
        [job = std::move(*job), place = sync_place(app), bridge = std::move(bridge)]() mutable {
            return git_sync::push_settings_task(job, place, std::move(bridge));
        },
        [generation](VelmorApp& v, PushResult result, Ctx& c) {
            git_sync::ops::finish_sync_task(v, std::move(result), generation, c);
        });
}

void git_sync::ops::delete_remote_sync_branch(VelmorApp& app, std::string const& branch, Ctx& cx) {
    // The first press only arms the deletion. Pressing for branch a and then for b arms b and
    // deletes nothing; b needs a second press.
    if (app.sync.branch_pending_delete != branch) {
        app.sync.branch_pending_delete = branch;
        app.git_host->sync_message =
            "Press again to delete " + branch + " from the remote \u2014 other machines lose it too";
        return;
    }
    // Disarmed before the job is looked up, so a deletion that cannot start also takes two presses
    // again.
    app.sync.branch_pending_delete.reset();
    auto job = sync_job(app);
    if (!job) return;
    auto const generation = git_sync::ops::next_generation(app);
    set_sync_op(app, model::SyncOp::of(Tag::Running, branch));
    auto bridge = git_sync::ops::start_git_prompt_bridge(generation, cx);
    git_sync::ops::spawn_sync_job(
        cx,
        [job = std::move(*job), place = sync_place(app), branch, bridge = std::move(bridge)]() mutable {
            return git_sync::delete_branch_task(job, place, branch, std::move(bridge));
        },
        [generation](VelmorApp& v, PushResult result, Ctx& c) {
            git_sync::ops::finish_sync_task(v, std::move(result), generation, c);
        });
}

}  // namespace app
