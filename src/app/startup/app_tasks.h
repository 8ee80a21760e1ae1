// The long-lived work of the application, each a task on the UI thread that
// holds only a weak handle to `VelmorApp` and ends quietly once it is gone:
// installing the background-loaded collections, the 700 ms maintenance tick,
// the 20 s sync schedule, bringing back a sync preview and the flush that
// quitting waits for; and `spawn_app_tasks`, which starts them right after
// construction together with the window-closed and quit handlers.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/startup/collection_load.h"
#include "app/startup/collection_prefetch.h"
#include "app/storage/coordinator/unfinished_folders.h"
#include "app/velmor_app.h"
#include "domain/sync/pending_change.h"
#include "platform/result.h"
#include "platform/ui/app.h"
#include "platform/ui/task.h"

namespace app::startup {

using AppHandle = platform::ui::WeakEntity<VelmorApp>;
using SharedLoad = std::shared_ptr<CollectionLoad>;
using PreviewResult = platform::Result<std::vector<domain::sync::PendingChange>>;

inline constexpr auto kMaintenancePeriod = std::chrono::milliseconds(700);
inline constexpr auto kAutosaveDelay = std::chrono::milliseconds(900);
inline constexpr auto kSyncSchedulePeriod = std::chrono::seconds(20);
inline constexpr std::string_view kHeadersInstalledMark = "collection headers installed";
inline constexpr std::string_view kCollectionsInstalledMark = "collections installed";

// Awaits the header load and then the full load and installs each.
platform::ui::Task<void> install_collections_task(platform::ui::TaskHandle<SharedLoad> headers,
                                                  platform::ui::TaskHandle<SharedLoad> full, AppHandle app,
                                                  platform::ui::App& ui);

// What an earlier process left of the folders it was writing goes, as a
// job of the writer (waited for here); then the status line says what was
// done.
storage::coordinator::UnfinishedCleanup clear_unfinished_folders_on(
    storage::coordinator::StorageWriter& writer, std::filesystem::path const& root);
platform::ui::Task<void> unfinished_folders_cleared(
    platform::ui::TaskHandle<std::shared_ptr<storage::coordinator::UnfinishedCleanup>> job, AppHandle app,
    platform::ui::App& ui);

// One tick's upkeep at `now` on the dispatcher's clock; whether it changed
// something the window shows.
bool maintenance_step(VelmorApp& app, platform::ui::Duration now);
// Every 700 ms while the application lives.
platform::ui::Task<void> maintenance_tick(AppHandle app, platform::ui::App& ui);

// Whether a tick may compute a sync preview: it feeds the sync panel's Scope
// tab, so only while that tab is shown (the panel open, on that tab and no
// modal over the window) with a remote, nothing syncing, no preview running
// and the collections loaded.
bool sync_preview_wanted(VelmorApp const& app);
// When `sync_preview_wanted`: a preview of the pending changes when the
// saves, the last push or the workspace changed since the last one.
void start_sync_preview(VelmorApp& app, platform::ui::Context<VelmorApp>& cx);

// Whether the schedule pushes now: an interval, a remote, no sync running,
// the collections loaded, saves since the last push and a full interval
// since the last automatic push (an instant ahead of `now` is too recent).
bool scheduled_push_due(VelmorApp const& app, platform::ui::Duration now);
platform::ui::Task<void> scheduled_sync_task(AppHandle app, platform::ui::App& ui);

// Stores the preview or its error with the fingerprint it was made for.
platform::ui::Task<void> sync_preview_completion(platform::ui::TaskHandle<std::shared_ptr<PreviewResult>> job,
                                                 model::SyncFingerprint fingerprint, AppHandle app,
                                                 platform::ui::App& ui);

// The quit handler: a final save, then a flush of the writer on the
// background executor that the quit waits for.
platform::ui::Task<void> quit_flush(AppHandle app, platform::ui::App& ui);

// The window-closed and quit handlers of the new entity. The quit handler
// keeps the entity alive: closing the last window drops the window's hold
// on it, and the final save still needs it.
void register_app_handlers(platform::ui::Entity<VelmorApp> app, platform::ui::App& ui);

// Starts the collection loads (or ensures the starter collection), the
// theme load and watch, the tool probe, the update checks and the two
// periodic loops.
void spawn_app_tasks(VelmorApp& app, platform::ui::Context<VelmorApp>& cx,
                     std::shared_ptr<CollectionPrefetch> prefetch = nullptr);

// Runs `fn` on the background executor as a task of its own, its result
// shared.
template <class F>
platform::ui::Task<std::shared_ptr<std::invoke_result_t<F&>>> background_job(platform::ui::App& ui, F fn) {
    // The job itself stays in this frame (see `startup_task`).
    F* job = &fn;
    auto result = co_await ui.background([job] { return (*job)(); });
    co_return std::make_shared<std::invoke_result_t<F&>>(std::move(result));
}

}  // namespace app::startup
