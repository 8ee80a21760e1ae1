/*
 * Starts the application's long-lived work once the model is built, and holds the tasks that carry
 * results back into it. Slow work runs on background threads over copied values; a coroutine
 * awaits it and then changes `VelmorApp` through a weak handle on the UI thread, so a task does
 * not keep the application alive. Two timer loops, one for maintenance and one for scheduled
 * pushes, end when that handle no longer resolves. At quit, `quit_flush` makes the last save and
 * waits for the storage writer.
 */
#include "app/startup/app_tasks.h"

#include <fmt/format.h>

#include <cstdio>
#include <future>

#include "app/collection_git/panel/panel_ops.h"
#include "app/git_sync/diff/preview.h"
#include "app/git_sync/ops/sync_ops.h"
#include "app/git_sync/tool_probe.h"
#include "app/library/refused_changes.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/linked_watcher/tab_versions.h"
#include "app/startup/early_job.h"
#include "app/startup/reload_tasks.h"
#include "app/startup/trace.h"
#include "app/storage/coordinator/save_notices.h"
#include "app/storage/coordinator/unfinished_folders.h"
#include "app/storage/root/segments.h"
#include "app/update.h"
#include "platform/error_line.h"

namespace app::startup {

namespace {

using platform::ui::App;
using platform::ui::Context;
using platform::ui::Duration;
using platform::ui::Task;
using platform::ui::TaskHandle;

// Moves the collections out of the shared load, which must not be read for them afterwards.
void install_loaded_headers(VelmorApp& v, CollectionLoad& headers) {
    v.install_collection_headers(std::move(headers.collections));
    startup_trace(kHeadersInstalledMark);
}

// What the installing task awaits for headers installed before it started.
Task<SharedLoad> headers_installed_already() { co_return nullptr; }

}  // namespace

// The two loads may finish in either order, but the headers are awaited first, so they cannot be
// installed over the full collections. A null result, as when the headers went in before the task
// began, skips its step.
Task<void> install_collections_task(TaskHandle<SharedLoad> headers, TaskHandle<SharedLoad> full,
                                    AppHandle app, App& ui) {
    if (auto got = co_await headers; got && *got) {
        (void)app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
            install_loaded_headers(v, **got);
            cx.notify();
        });
    }
    if (auto got = co_await full; got && *got) {
        (void)app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
            v.apply_collections_loaded(std::move((*got)->collections), (*got)->errors);
            startup_trace(kCollectionsInstalledMark);
            cx.notify();
        });
    }
}

// Blocks the calling thread until the writer has run the job, so it is called from a background
// job and not from the UI thread.
storage::coordinator::UnfinishedCleanup clear_unfinished_folders_on(
    storage::coordinator::StorageWriter& writer, std::filesystem::path const& root) {
    auto done = std::make_shared<std::promise<storage::coordinator::UnfinishedCleanup>>();
    auto answer = done->get_future();
    if (!writer.post(storage::coordinator::RunJob{
            [done, root] { done->set_value(storage::coordinator::clear_unfinished_folders(root)); }}))
        return {};
    try {
        return answer.get();
    } catch (std::future_error const&) {
        // The writer stopped before it came to the job.
        return {};
    }
}

Task<void> unfinished_folders_cleared(
    TaskHandle<std::shared_ptr<storage::coordinator::UnfinishedCleanup>> job, AppHandle app, App& ui) {
    auto got = co_await job;
    // An empty message means there is nothing to tell the user, whatever the job did.
    if (!got || !*got || (**got).message.empty()) co_return;
    auto& cleared = **got;
    // Printed before the update below, which moves the text away.
    platform::print_error_line(cleared.message);
    (void)app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
        v.set_status(std::move(cleared.message), cleared.failed);
        cx.notify();
    });
}

// One round of upkeep on the UI thread; returns whether something changed that the window should
// show. `now` is the dispatcher's clock and must be the same one from call to call, since
// `dirty_since` is kept between them.
bool maintenance_step(VelmorApp& app, Duration now) {
    // The scan after this stands to the left of the ||, so it runs even when the poll has already
    // found a change.
    bool changed = linked_watcher::poll_linked_changes(app);
    // A window left alone draws no frames: the slow scan runs from here too.
    if (app.env.watch_files) changed = linked_watcher::scan_linked_folders(app) || changed;
    // A save the disk refused, or the first that went through after one.
    if (auto notice = storage::coordinator::take_save_notice(app.env.data_root)) {
        app.set_status(std::move(notice->text), notice->failed || notice->warning);
        changed = true;
    }
    // The workspaces left whose changes the disk has taken since.
    library::drop_written_workspaces(app);
    // Which tabs' writes are on disk now; the next save's session says so.
    (void)app.confirm_written_tabs();
    // Edits on both sides wait for the user's choice in the disk conflict.
    if (app.settings.autosave_requests && app.active_request_changed_on_disk() &&
        app.active_tab_sync() != model::TabSync::BothChanged) {
        // The delay counts from the first round that saw the edit, and this step does not restart
        // it for later edits. The save falls on the first round at least `kAutosaveDelay` after
        // that.
        if (!app.dirty_since) app.dirty_since = now;
        if (now - *app.dirty_since >= kAutosaveDelay) {
            // Cleared before the save, so that if the request still differs afterwards, the next
            // attempt waits a full delay again.
            app.dirty_since.reset();
            app.save_request_to_collection();
            return true;
        }
    } else {
        // Reached when autosave is off, the request matches the disk or both sides changed. Time
        // spent before that does not count toward a later edit's delay.
        app.dirty_since.reset();
    }
    return changed;
}

Task<void> maintenance_tick(AppHandle app, App& ui) {
    for (;;) {
        co_await ui.timer(kMaintenancePeriod);
        // An idle window is not drawn again for nothing.
        auto alive = app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
            if (maintenance_step(v, ui.dispatcher().now())) cx.notify();
            start_sync_preview(v, cx);
            collection_git::panel::refresh_git_status(v, cx);
        });
        if (!alive) co_return;
    }
}

bool sync_preview_wanted(VelmorApp const& app) {
    auto const& s = app.sync;
    bool const scope_shown = app.layout.sync_panel_open && s.panel_tab != model::SyncPanelTab::branches &&
                             !app.settings_window.open && !app.about_open;
    return scope_shown && s.remote && s.op.idle() && !s.preview_running && !app.saves.collections_loading;
}

void start_sync_preview(VelmorApp& app, Context<VelmorApp>& cx) {
    auto& s = app.sync;
    if (!sync_preview_wanted(app)) return;
    auto id = app.active_workspace_id();
    if (!id) return;
    auto const segment = storage::root::safe_path_segment(*id);
    model::SyncFingerprint fingerprint{app.saves.save_revision, s.pushed_save_counter, segment};
    // The same saves, pushes and workspace would give the same preview, so the tick starts
    // nothing. If a job starts at save revision 7 and a save makes it 8 meanwhile, the completion
    // records 7, and the next wanted tick sees the difference and starts again.
    if (s.preview_fingerprint == fingerprint) return;
    // Set before the job is spawned; `sync_preview_wanted` answers no until the completion clears
    // it, so previews do not overlap.
    s.preview_running = true;
    // The job holds its own copies, since it runs off the UI thread while the model may change.
    git_sync::PreviewJob job{app.env.data_root, segment, "work--" + segment, s.remote->scope,
                             git_sync::ops::active_env_key(app)};
    auto& ui = cx.app();
    auto run =
        ui.spawn(background_job(ui, [job = std::move(job)] { return git_sync::pending_changes_task(job); }));
    ui.spawn(sync_preview_completion(std::move(run), std::move(fingerprint), cx.weak_entity(), ui)).detach();
}

bool scheduled_push_due(VelmorApp const& app, Duration now) {
    auto const minutes = app.settings.git_sync_interval_minutes;
    if (minutes == 0 || !app.sync.remote) return false;
    if (!app.sync.op.idle() || app.sync.changes_refresh_running || app.root_host->closing_after_sync)
        return false;
    if (app.saves.collections_loading) return false;
    // Nothing has been saved since the revision last pushed, so there is nothing to send.
    if (app.saves.save_revision == app.sync.pushed_save_counter) return false;
    if (!app.sync.last_auto_push) return true;
    if (*app.sync.last_auto_push > now) return false;
    // With an interval of 15 minutes and the last push at minute 10, the next is due from minute
    // 25 on.
    return now - *app.sync.last_auto_push >= std::chrono::minutes(minutes);
}

Task<void> scheduled_sync_task(AppHandle app, App& ui) {
    for (;;) {
        co_await ui.timer(kSyncSchedulePeriod);
        auto alive = app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
            auto const now = ui.dispatcher().now();
            if (!scheduled_push_due(v, now)) return;
            // Stamped when the push starts, not when it succeeds, so a push that fails is not
            // started again on the next tick.
            v.sync.last_auto_push = now;
            git_sync::ops::sync_push(v, model::SyncTrigger::automatic, cx);
        });
        if (!alive) co_return;
    }
}

Task<void> sync_preview_completion(TaskHandle<std::shared_ptr<PreviewResult>> job,
                                   model::SyncFingerprint fingerprint, AppHandle app, App& ui) {
    auto got = co_await job;
    (void)app.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
        // Cleared whatever the outcome, or no further preview could start. The fingerprint is
        // recorded after a failure too, so a failing preview is not repeated until a save, a push
        // or a workspace switch changes it.
        v.sync.preview_running = false;
        v.sync.preview_fingerprint = std::move(fingerprint);
        if (got && *got && **got) {
            v.sync.preview = std::move(***got);
            v.sync.preview_error.reset();
        } else if (got && *got) {
            // The last good preview is left in place beside the error.
            v.sync.preview_error = (**got).error().message;
        }
        cx.notify();
    });
}

Task<void> quit_flush(AppHandle app, App& ui) {
    // Taken out of the update so that the flush can be awaited outside it; it stays null when the
    // application is already gone.
    storage::coordinator::StorageWriter* writer = nullptr;
    (void)app.update(ui, [&](VelmorApp& v, Context<VelmorApp>&) {
        v.saves.quitting = true;
        // An edit typed within autosave's delay goes with this last save.
        (void)linked_watcher::write_pending_edits(v);
        v.save();
        writer = &v.env.storage();
    });
    if (!writer) co_return;
    // The last save renders every linked folder, which takes a while for a
    // large one: the windows go at once and the process ends once the
    // files are written.
    for (auto* w : ui.windows()) ui.close_window(*w);
    // Flushed on a background thread, because waiting for the disk here would block the UI thread.
    co_await ui.background([writer] { writer->flush(); });
}

void register_app_handlers(platform::ui::Entity<VelmorApp> keep, App& ui) {
    AppHandle const app = keep.downgrade();
    ui.on_window_closed([app](App& a) {
          if (a.windows().empty()) {
              // No save is needed here: quitting runs `quit_flush`, which makes one.
              a.quit();
              return;
          }
          (void)app.update(a, [](VelmorApp& v, Context<VelmorApp>&) { v.save(); });
      }).detach();
    // This handler holds the strong handle on purpose: the model, and the writer reached through
    // it, must outlive the last window for the final save. The window handler makes do with a weak
    // one.
    ui.on_quit([keep](App& a) { return quit_flush(keep.downgrade(), a); }).detach();
}

// Called while the model is being built, before its first frame. The clean-up job is spawned
// before the loads and the timers.
void spawn_app_tasks(VelmorApp& app, Context<VelmorApp>& cx, std::shared_ptr<CollectionPrefetch> prefetch) {
    App& ui = cx.app();
    AppHandle const self = cx.weak_entity();
    // On the writer, ahead of every save of this start.
    auto cleanup = ui.spawn(background_job(ui, [writer = &app.env.storage(), root = app.env.data_root] {
        return clear_unfinished_folders_on(*writer, root);
    }));
    ui.spawn(unfinished_folders_cleared(std::move(cleanup), self, ui)).detach();

    if (app.saves.collections_loading) {
        auto const workspace = app.active_workspace_id().value_or(std::string());
        auto const root = app.env.data_root;
        // Loads started for another workspace are let go of off the UI
        // thread, which would otherwise wait for them.
        if (prefetch && prefetch->workspace() != workspace)
            ui.foreground().run_in_background([dropped = std::move(prefetch)] {});
        // Headers already read go into the first frame; the frame waits for
        // nothing that is still being read.
        auto const early = prefetch ? prefetch->headers_if_done() : nullptr;
        if (early) install_loaded_headers(app, *early);
        // On the pool before the first frame is drawn, not after it.
        auto headers =
            early ? ui.spawn(headers_installed_already())
                  : ui.spawn(await_early_job(start_early_job(ui, [root, workspace, prefetch] {
                        // `prefetch` is null when none was given or when it was for another
                        // workspace and was moved away above; the headers are then read from disk
                        // here.
                        if (prefetch) return prefetch->take_headers();
                        return std::make_shared<CollectionLoad>(load_collection_headers(root, workspace));
                    })));
        // Started without waiting for the headers; `install_collections_task` alone puts the two
        // in order.
        auto full = ui.spawn(await_early_job(start_early_job(ui, [root, workspace, prefetch] {
            if (prefetch) return prefetch->take_full();
            return std::make_shared<CollectionLoad>(load_collections(root, workspace));
        })));
        ui.spawn(install_collections_task(std::move(headers), std::move(full), self, ui)).detach();
    } else {
        app.ensure_starter_collection();
    }

    auto const folders = app.env.theme_dirs;
    auto load = ui.spawn(background_job(ui, [folders] { return theme::ThemeRegistry::load(folders); }));
    if (auto watch = app.env.watch_files ? watch_theme_folders(folders) : std::nullopt)
        ui.spawn(theme_reload_task(self, ui, std::move(watch->changes), std::move(watch->watcher), folders))
            .detach();
    ui.spawn(theme_merge_task(self, ui, std::move(load))).detach();

    ui.foreground().run_in_background([] { git_sync::probe_tools(); });
    update::start_auto_update(app, cx);
    // The start counts as a push, so the first scheduled one comes a whole interval later and not
    // on the first tick.
    app.sync.last_auto_push = ui.dispatcher().now();
    ui.spawn(scheduled_sync_task(self, ui)).detach();
    ui.spawn(maintenance_tick(self, ui)).detach();
}

}  // namespace app::startup
