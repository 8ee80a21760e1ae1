// When the git panel reads its repository again (`refresh_git_status`, run
// by the 700 ms tick and after operations): the notice's expiry, the
// conflict bookkeeping, the base branch lookup, the visibility gate, the
// quiet periods after the application's own writes and outside changes, the
// staging holds, and the choice between a full and a light read. Cheap when
// nothing is due.
#include "app/collection_git/changes/change_groups.h"
#include "app/collection_git/git_errors.h"
#include "app/collection_git/panel/ops_support.h"
#include "app/collection_git/panel/shell_links.h"

namespace app {

using namespace std::chrono_literals;
using platform::ui::Duration;
namespace git_changes = collection_git::git_changes;
namespace ops = collection_git::ops;
namespace links = collection_git::shell_links;

namespace {

constexpr auto kNoticeLife = 6s;
constexpr auto kLocalSaveQuiet = 300ms;
constexpr auto kOutsideChangeQuiet = 250ms;
constexpr auto kPoll = 1s;
constexpr auto kWatchedPoll = 5s;
constexpr auto kFullReadEvery = 5s;

// Whole seconds only, as the panel counts them.
bool whole_seconds_since(Duration then, Duration now, std::chrono::seconds at_least) {
    return std::chrono::duration_cast<std::chrono::seconds>(now - then) >= at_least;
}

}  // namespace

void collection_git::panel::refresh_git_status(VelmorApp& app, GitContext& cx) {
    auto const now = ops::now(cx);
    // The commands that give git an author stay until they are dismissed:
    // they are the way on from a commit git refused.
    if (app.git.notice.shown_at && app.git.notice.text != collection_git::kNoIdentityMessage &&
        whole_seconds_since(*app.git.notice.shown_at, now, kNoticeLife)) {
        app.git.notice.text.reset();
        app.git.notice.shown_at.reset();
        cx.notify();
    }

    if (!app.git.status) {
        app.git.conflict_paths.clear();
        app.git.resolved_conflicts.clear();
    } else {
        auto resolved = git_changes::track_conflicts(app.git.conflict_paths, app.git.status->entries);
        if (resolved != app.git.resolved_conflicts) app.git.resolved_conflicts = std::move(resolved);
        if (!app.git.base_lookup_running && app.git.status->branch != app.git.base_branch.for_branch)
            lookup_base_branch(app, app.git.status->folder, app.git.status->branch, cx);
    }

    auto const& prefs = app.settings.git_panel;
    bool const visible = app.git.git_panel_open && (!links::sidebar_collapsed(app) ||
                                                    prefs.dock == domain::persistence::GitPanelDock::right);
    if (!visible && !prefs.show_count_badge && !app.pages.git_graph_open) return;
    if (app.git.refresh_in_flight || app.git.busy_label || app.saves.collections_loading) return;
    auto target = current_git_target(app);
    if (!target) return;

    if (app.saves.save_revision != app.git.seen_save_generation) {
        app.git.seen_save_generation = app.saves.save_revision;
        app.git.local_save_at = now;
    }
    bool due = false;
    if (app.git.local_save_at)
        due = now - *app.git.local_save_at >= kLocalSaveQuiet;
    else if (app.git.outside_change_at)
        due = now - *app.git.outside_change_at >= kOutsideChangeQuiet;
    bool const target_changed = !app.git.last_status_folder ||
                                !collection_git::same_folder(*app.git.last_status_folder, target->folder);
    // The read checks that the top still holds ".git", off this thread.
    std::optional<std::string> root;
    if (!target_changed && app.git.status &&
        collection_git::same_folder(app.git.status->folder, target->folder))
        root = app.git.status->folder;

    if (app.git.staging_in_flight || !app.git.pending_stage_requests.empty()) return;

    auto full_by_age = [&] {
        return !app.git.last_full_refresh_at ||
               whole_seconds_since(*app.git.last_full_refresh_at, now, kFullReadEvery);
    };
    bool full;
    if (app.git.refresh_requested) {
        full = true;
    } else if (app.git.light_refresh_requested) {
        full = target_changed;
    } else if (target_changed) {
        full = true;
    } else if (due) {
        full = full_by_age();
    } else {
        auto const poll = links::linked_watcher_active(app) ? kWatchedPoll : kPoll;
        if (app.git.last_refresh_at &&
            !whole_seconds_since(*app.git.last_refresh_at, now,
                                 std::chrono::duration_cast<std::chrono::seconds>(poll)))
            return;
        full = full_by_age();
    }

    // Any read that follows the application's own save waits for it, not
    // only the one its quiet period started: git must not see older files.
    bool const after_save = due || app.git.local_save_at.has_value();
    app.git.refresh_in_flight = true;
    app.git.refresh_requested = false;
    app.git.light_refresh_requested = false;
    app.git.local_save_at.reset();
    app.git.outside_change_at.reset();

    collection_git::GitRefreshRequest request;
    request.line_counts_fingerprint = app.git.line_counts_fingerprint;
    request.folder = target->folder;
    request.root = root;
    request.path_filter = app.git.graph_path;
    request.graph_count = app.git.graph_page_size;
    request.history_count = app.git.history_page_size;
    request.flush = after_save;
    request.writer = &app.env.storage();
    request.full = full;
    if (root) {
        request.head_known = true;
        request.branch = app.git.status->branch;
        request.short_head = app.git.short_head;
    }
    request.read_graph = app.pages.git_graph_open && links::graph_page_shown(app);
    request.read_history = app.git.history_tab;
    request.read_line_counts = prefs.diff_stats;
    request.graph_generation = app.git.graph_generation;
    ops::run_job(
        cx, [request] { return collection_git::read_git_refresh(request); },
        [folder = target->folder](VelmorApp& v, collection_git::GitRefreshResult& result, GitContext& c) {
            apply_git_refresh(v, folder, std::move(result), c);
        });
}

// The linked-folder watcher's report of a change in a collection's folder:
// the shown target's (any target's while none is selected) starts the
// quiet period once; a later change does not push it back. A pick whose
// collection is gone shows the first target, whose changes count then.
void collection_git::panel::note_linked_change(VelmorApp& app, std::string_view collection_id, Duration now) {
    if (app.git.outside_change_at) return;
    if (app.git.selected_target_id) {
        auto const shown = current_git_target(app);
        if ((shown ? shown->id : *app.git.selected_target_id) != collection_id) return;
    }
    app.git.outside_change_at = now;
}

void collection_git::panel::note_linked_reload(VelmorApp& app, std::string_view collection_id) {
    auto const target = current_git_target(app);
    if (!target || target->id != collection_id) return;
    // A light read, which reads in full when HEAD moved.
    app.git.light_refresh_requested = true;
}

}  // namespace app
