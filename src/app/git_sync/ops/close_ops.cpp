// Sync before closing: the close check that lets the window close, waits
// for a running operation, or counts the pending changes for the close
// prompt; the prompt's completion; and the close asked again when the
// operation a close waited for ends without a push.
#include "app/git_sync/diff/preview.h"
#include "app/git_sync/ops/close_wait.h"
#include "app/git_sync/ops/ops_support.h"
#include "app/git_sync/ops/sync_ops.h"
#include "app/shell/quit_save.h"

namespace app {

using git_sync::ops::Ctx;
using git_sync::ops::Tag;

namespace {

using PreviewResult = platform::Result<std::vector<domain::sync::PendingChange>>;

// Groups the pending changes by category for the close prompt, one output row per distinct
// category in order of first appearance. The lookup is a linear search over the rows made so far,
// so a repeated category adds to its existing row.
std::vector<root_handlers::SyncChangeRow> count_changes(
    std::vector<domain::sync::PendingChange> const& rows) {
    std::vector<root_handlers::SyncChangeRow> out;
    for (auto const& row : rows) {
        auto it =
            std::find_if(out.begin(), out.end(), [&](auto const& c) { return c.label == row.category; });
        if (it == out.end()) it = out.insert(out.end(), root_handlers::SyncChangeRow{row.category, 0, 0, 0});
        // A row that carries settings is counted setting by setting, and its own kind is ignored.
        // With one setting only local, one only remote and two on both sides, the row adds 1
        // added, 1 removed and 2 modified.
        if (!row.settings.empty()) {
            for (auto const& s : row.settings) {
                if (s.local && !s.remote)
                    ++it->added;
                else if (s.remote && !s.local)
                    ++it->removed;
                else
                    ++it->modified;
            }
            continue;
        }
        switch (row.kind) {
            case domain::sync::PendingChangeKind::added: ++it->added; break;
            case domain::sync::PendingChangeKind::modified: ++it->modified; break;
            case domain::sync::PendingChangeKind::deleted: ++it->removed; break;
        }
    }
    return out;
}

// The prompt doubles as the sign that the answer is still wanted: once it has been dismissed, the
// result is dropped and nothing quits. A failed preview leaves the prompt open with the error in
// it.
void apply_close_preview(VelmorApp& v, PreviewResult result, Ctx& cx) {
    auto& prompt = v.root_host->close_sync_prompt;
    if (!prompt) return;
    if (!result) {
        prompt->error = result.error().message;
        return;
    }
    if (result->empty()) {
        prompt.reset();
        shell::quit_when_saved(v, cx);
        return;
    }
    prompt->changes = count_changes(*result);
}

}  // namespace

namespace git_sync::ops {

void end_close_wait(VelmorApp& v, Ctx& cx) {
    // A push that was started carries the wait on to its own end.
    if (!v.root_host->closing_after_sync || v.sync.op.is(Tag::Running)) return;
    // The flag must be cleared before the check, which returns true at once while it is set; the
    // close would then never go on.
    v.root_host->closing_after_sync = false;
    if (!git_sync::ops::check_sync_before_close(v, cx)) shell::quit_when_saved(v, cx);
}

}  // namespace git_sync::ops

// Returns true when the close has to hold, because an operation is running or the prompt is up,
// and false when nothing here stands in its way. Asking again while already holding changes
// nothing.
bool git_sync::ops::check_sync_before_close(VelmorApp& app, Ctx& cx) {
    auto& host = *app.root_host;
    if (host.closing_after_sync) return true;
    if (host.close_sync_prompt) return true;
    if (!app.settings.git_sync_on_close || !app.sync.remote || app.sync.close_failed) return false;
    if (app.sync.op.is(Tag::Running)) {
        // A push started by the close itself does not make the close wait for it again.
        if (app.sync.trigger == model::SyncTrigger::before_closing) return false;
        host.closing_after_sync = true;
        cx.notify();
        return true;
    }
    if (!app.sync.op.idle()) return false;
    // Equal counters mean nothing was saved since the last push they record, so there is nothing
    // to ask about.
    if (app.saves.save_revision == app.sync.pushed_save_counter) return false;
    if (app.saves.collections_loading) return false;
    auto branch = git_sync::ops::active_branch(app);
    auto folder = workspace_sync_folder(app);
    if (!branch || !folder) return false;
    auto const& sc = app.sync.remote->scope;
    if (!sc.history && !sc.favorites && !sc.collections && !sc.environments && !sc.settings) return false;
    // The prompt opens without counts before the job starts, since the completion gives up when it
    // finds no prompt.
    host.close_sync_prompt = root_handlers::CloseSyncPrompt{};
    git_sync::PreviewJob job{app.env.data_root, *branch, *folder, sc, active_env_key(app)};
    git_sync::ops::spawn_sync_job(
        cx, [job = std::move(job)] { return git_sync::close_preview_task(job); },
        [](VelmorApp& v, PreviewResult result, Ctx& c) { apply_close_preview(v, std::move(result), c); });
    return true;
}

void git_sync::ops::dismiss_close_sync_prompt(VelmorApp& app) { app.root_host->close_sync_prompt.reset(); }

}  // namespace app
