// When the git panel reads its repository again (`refresh_git_status`, run
// by the 700 ms tick and after operations): the notice's expiry, the
// conflict bookkeeping, the base branch lookup, the visibility gate, the
// quiet periods after the application's own writes and outside changes, the
// staging holds, and the choice between a full and a light read. Cheap when
// nothing is due.
#include "app/collection_git/changes/change_groups.h"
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

void VelmorApp::refresh_git_status(GitContext& cx) {
    auto const now = ops::now(cx);
    if (git.notice.shown_at && whole_seconds_since(*git.notice.shown_at, now, kNoticeLife)) {
        git.notice.text.reset();
        git.notice.shown_at.reset();
        cx.notify();
    }

    if (!git.status) {
        git.conflict_paths.clear();
        git.resolved_conflicts.clear();
    } else {
        auto resolved = git_changes::track_conflicts(git.conflict_paths, git.status->entries);
        if (resolved != git.resolved_conflicts) git.resolved_conflicts = std::move(resolved);
        if (!git.base_lookup_running && git.status->branch != git.base_branch.for_branch)
            lookup_base_branch(git.status->folder, git.status->branch, cx);
    }

    auto const& prefs = settings.git_panel;
    bool const visible = git.git_panel_open && (!links::sidebar_collapsed(*this) ||
                                                prefs.dock == domain::persistence::GitPanelDock::right);
    if (!visible && !prefs.show_count_badge && !pages.git_graph_open) return;
    if (git.refresh_in_flight || git.busy_label || saves.collections_loading) return;
    auto target = current_git_target();
    if (!target) return;

    if (saves.save_revision != git.seen_save_generation) {
        git.seen_save_generation = saves.save_revision;
        git.local_save_at = now;
    }
    bool due = false;
    if (git.local_save_at)
        due = now - *git.local_save_at >= kLocalSaveQuiet;
    else if (git.outside_change_at)
        due = now - *git.outside_change_at >= kOutsideChangeQuiet;
    bool const target_changed =
        !git.last_status_folder || !collection_git::same_folder(*git.last_status_folder, target->folder);
    // The read checks that the top still holds ".git", off this thread.
    std::optional<std::string> root;
    if (!target_changed && git.status && collection_git::same_folder(git.status->folder, target->folder))
        root = git.status->folder;

    if (git.staging_in_flight || !git.pending_stage_requests.empty()) return;

    auto full_by_age = [&] {
        return !git.last_full_refresh_at ||
               whole_seconds_since(*git.last_full_refresh_at, now, kFullReadEvery);
    };
    bool full;
    if (git.refresh_requested) {
        full = true;
    } else if (git.light_refresh_requested) {
        full = target_changed;
    } else if (target_changed) {
        full = true;
    } else if (due) {
        full = full_by_age();
    } else {
        auto const poll = links::linked_watcher_active(*this) ? kWatchedPoll : kPoll;
        if (git.last_refresh_at &&
            !whole_seconds_since(*git.last_refresh_at, now,
                                 std::chrono::duration_cast<std::chrono::seconds>(poll)))
            return;
        full = full_by_age();
    }

    git.refresh_in_flight = true;
    git.refresh_requested = false;
    git.light_refresh_requested = false;
    git.local_save_at.reset();
    git.outside_change_at.reset();

    collection_git::GitRefreshRequest request;
    request.line_counts_fingerprint = git.line_counts_fingerprint;
    request.folder = target->folder;
    request.root = root;
    request.path_filter = git.graph_path;
    request.graph_count = git.graph_page_size;
    request.history_count = git.history_page_size;
    request.flush = due;
    request.writer = &env.storage();
    request.full = full;
    request.read_graph = pages.git_graph_open && links::graph_page_shown(*this);
    request.read_history = git.history_tab;
    request.read_line_counts = prefs.diff_stats;
    request.graph_generation = git.graph_generation;
    ops::run_job(
        cx, [request] { return collection_git::read_git_refresh(request); },
        [folder = target->folder](VelmorApp& v, collection_git::GitRefreshResult& result, GitContext& c) {
            v.apply_git_refresh(folder, std::move(result), c);
        });
}

// The linked-folder watcher's report of a change in a collection's folder:
// the selected target's (any target's while none is selected) starts the
// quiet period once; a later change does not push it back.
void VelmorApp::note_linked_change(std::string_view collection_id, Duration now) {
    if (git.outside_change_at) return;
    if (git.selected_target_id && *git.selected_target_id != collection_id) return;
    git.outside_change_at = now;
}

}  // namespace app
