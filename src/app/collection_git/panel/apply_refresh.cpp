// Applying a finished status read to the git panel (`apply_git_refresh`):
// the checks that drop a stale or held result, the lists, graph, status,
// history and line counts it replaces, and the follow-ups the new state
// starts (project diff reload or staged reread, the stash page's check, the
// commit draft).
#include <algorithm>

#include "app/collection_git/avatar_switch.h"
#include "app/collection_git/panel/ops_support.h"

namespace app {

using collection_git::RefreshOutcome;
namespace git_repo = collection_git::git_repo;
namespace ops = collection_git::ops;

namespace {

// Lanes count from 0, so the width is the highest lane plus one. Lines that pass, enter or leave a
// row count too: a row in lane 0 with an outgoing line to lane 3 needs four lanes. No rows still
// give a width of one.
std::size_t lane_count(std::vector<collection_git::GraphLaneRow> const& lanes) {
    std::uint64_t highest = 0;
    for (auto const& row : lanes) {
        highest = std::max(highest, row.lane);
        for (auto const* pairs : {&row.through, &row.incoming, &row.outgoing})
            for (auto const& [lane, colour] : *pairs) highest = std::max(highest, lane);
    }
    return lanes.empty() ? 1 : static_cast<std::size_t>(highest) + 1;
}

void apply_graph(collection_git::CollectionGitState& git, collection_git::GitRefreshResult& result) {
    // A result without a graph leaves the shown one alone, and so does a graph read for an older
    // generation, which would otherwise replace newer contents.
    if (!result.graph || result.graph_generation != git.graph_generation) return;
    auto& graph = *result.graph;
    if (!graph) {
        git.graph_commits.clear();
        git.graph_lanes.clear();
        git.graph_lane_count = 0;
        // A failed read also counts as loaded; the error beside it tells this state from an empty
        // graph. A commit waiting to be selected stays pending.
        git.graph_loaded = true;
        git.graph_error = graph.error().message;
        return;
    }
    // Counted before the next line moves the lanes out of the result.
    git.graph_lane_count = lane_count(graph->lanes);
    git.graph_lanes = std::move(graph->lanes);
    git.graph_commits = std::move(graph->commits);
    git.graph_loaded = true;
    git.graph_error.reset();
    // Runs once the new commits are in place, since the rows found before belong to the old list.
    git.update_search_match_rows();
    // A commit asked for before it was loaded is selected and scrolled to now. If this graph lacks
    // it, the sha stays pending and the next graph applied is searched again.
    if (git.graph_pending_sha) {
        auto it = std::find_if(git.graph_commits.begin(), git.graph_commits.end(),
                               [&](auto const& c) { return c.sha == *git.graph_pending_sha; });
        if (it != git.graph_commits.end()) {
            auto index = static_cast<std::size_t>(it - git.graph_commits.begin());
            git.graph_selection = index;
            git.graph_list.scroll_to_item(index);
            git.graph_pending_sha.reset();
        }
    }
}

// Reads the saved draft and the merge message in a background job, then hands both to the restore
// on the UI thread. Each closure holds its own copy of the folder, because they outlive this call.
void draft_load(std::string folder, VelmorApp::GitContext& cx) {
    struct Loaded {
        std::optional<collection_git::CommitDraft> draft;
        std::optional<std::string> merge_message;
    };
    ops::run_job(
        cx,
        [folder] {
            return Loaded{git_repo::load_commit_draft(folder), git_repo::read_merge_message(folder)};
        },
        [folder](VelmorApp& v, Loaded& loaded, VelmorApp::GitContext& c) {
            collection_git::restore_draft(v.git.draft, folder, loaded.draft, loaded.merge_message,
                                          v.git.message, v.git.signoff);
            c.notify();
        });
}

// Asks the draft logic what the new status calls for and carries it out. The status must be set,
// which the caller checks.
void draft_step(VelmorApp& app, VelmorApp::GitContext& cx) {
    auto& git = app.git;
    auto const& folder = git.status->folder;
    bool const unmerged =
        std::any_of(git.status->entries.begin(), git.status->entries.end(),
                    [](auto const& e) { return git_repo::is_conflicted(e.index_status, e.worktree_status); });
    // Copied before the step is taken, because the step may change the draft's repository and the
    // flush below needs the previous one.
    auto const old_repo = git.draft.draft_repo;
    auto const now = std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(ops::now(cx)));
    auto step = collection_git::draft_step(git.draft, folder, unmerged, git.message, git.signoff, now);
    switch (step.kind) {
        case collection_git::DraftStepKind::Nothing: break;
        case collection_git::DraftStepKind::FlushThenReload:
            if (old_repo) {
                // The flush takes no folder, so the old repository is put back for its duration
                // and the new one restored afterwards. Going from /a to /b, the text typed for /a
                // is thus flushed under /a before the draft of /b is read.
                auto repo = std::exchange(git.draft.draft_repo, old_repo);
                collection_git::panel::flush_commit_draft(app, cx);
                git.draft.draft_repo = std::move(repo);
            }
            draft_load(folder, cx);
            break;
        case collection_git::DraftStepKind::Reload: draft_load(folder, cx); break;
        case collection_git::DraftStepKind::Save:
            // Nothing waits for this write and its result is ignored; the closure owns copies of
            // the folder and the draft, so later typing does not touch them.
            ops::run_detached(
                cx, [folder, draft = step.save] { (void)git_repo::save_commit_draft(folder, draft); });
            break;
    }
}

}  // namespace

// Takes over a finished read in stages: bookkeeping, then the checks that drop the result, then
// the state, then the follow-ups that read the new state. A failed read replaces none of the lists
// and only shows its message.
void collection_git::panel::apply_git_refresh(VelmorApp& app, std::string const& folder,
                                              collection_git::GitRefreshResult result, GitContext& cx) {
    auto& g = app.git;
    collection_git::avatar::set_avatars_enabled(app.settings.git_panel.show_avatars);
    // Cleared before the early returns, so that a dropped result also ends its refresh and does
    // not hold up the next one.
    g.refresh_in_flight = false;
    g.last_refresh_at = ops::now(cx);

    // The user may have moved to another folder during the read. The result is then dropped whole
    // and a new refresh requested.
    auto target = current_git_target(app);
    if (!target || !collection_git::same_folder(target->folder, folder)) {
        g.refresh_requested = true;
        return;
    }
    // While staging runs or waits, this read may show the index as it was before. Applying it
    // could make rows jump back, so a light refresh is requested instead.
    if (g.staging_in_flight || !g.pending_stage_requests.empty()) {
        g.light_refresh_requested = true;
        cx.notify();
        return;
    }

    if (result.outcome == RefreshOutcome::StatusFailed) {
        g.last_status_folder = folder;
        g.notice.text = std::move(result.failure);
        g.notice.is_error = true;
    } else {
        bool const repo = result.status.has_value();
        // Only a full read carries these lists; after a light one the old lists stay. Both
        // generation counters move whenever the lists are replaced or cleared.
        if (repo && result.full) {
            g.remote_names = std::move(result.remote_names);
            g.stashes = std::move(result.stashes);
            g.branches = std::move(result.branches);
            g.stash_count = g.stashes.size();
            g.default_branch_hints = std::move(result.default_branch_hints);
            g.remote_host_icons = std::move(result.remote_host_icons);
            g.pushed_upstream_remote = std::move(result.pushed_upstream_remote);
            g.short_head = std::move(result.short_head);
            ++g.branches_generation;
            ++g.stashes_generation;
        } else if (!repo) {
            g.remote_names.clear();
            g.stashes.clear();
            g.branches.clear();
            g.stash_count = 0;
            g.pushed_upstream_remote.reset();
            ++g.branches_generation;
            ++g.stashes_generation;
        }
        apply_graph(g, result);

        g.not_a_repository = !repo;
        // A light read takes its branch facts from the previous status: a branch shown as 2 ahead
        // stays so until the next full read. This must come before the status is replaced below,
        // since it moves the names out of the old one.
        if (repo && !result.full && g.status) {
            auto& old = *g.status;
            result.status->branch = std::move(old.branch);
            result.status->upstream = std::move(old.upstream);
            result.status->ahead = old.ahead;
            result.status->behind = old.behind;
            result.status->upstream_gone = old.upstream_gone;
        }
        g.status = std::move(result.status);
        g.status_changed();
        // After a light read the branch list and last commit stay, and so does the time of the
        // last full refresh.
        if (result.full || !repo) {
            g.local_branch_list = std::move(result.local_branch_list);
            g.last_commit = std::move(result.last_commit);
            g.last_full_refresh_at = ops::now(cx);
        }
        // Any other outcome leaves the history as it was. A failure empties it but still marks it
        // as loaded, with the error set.
        if (result.outcome == RefreshOutcome::HistoryLoaded) {
            g.history = std::move(result.history);
            g.history_loaded = true;
            g.history_error.reset();
        } else if (result.outcome == RefreshOutcome::HistoryFailed) {
            g.history.clear();
            g.history_loaded = true;
            g.history_error = std::move(result.failure);
        }
        if (result.line_counts) {
            g.line_counts = std::move(*result.line_counts);
            // Records which paths the counts belong to. When a read brings no counts, the old ones
            // keep their old fingerprint, which can then differ from the last paths fingerprint
            // set below.
            g.line_counts_fingerprint = result.paths_fingerprint;
        }
        g.last_status_folder = folder;
        g.last_entries_fingerprint = result.entries_fingerprint;
        g.last_paths_fingerprint = result.paths_fingerprint;
        // Comes after the status and fingerprints are stored, because it works from the app's
        // state and not from the result.
        ops::project_diff_follow_up(app, cx);
    }

    // Also reached after a failed read, with the status kept from before.
    if (g.status) {
        // Stash numbers count from 0, so with two stashes left a page showing number 2 has lost
        // its stash and is closed.
        if (g.project_diff && g.project_diff->stash_index &&
            *g.project_diff->stash_index >= g.stashes.size()) {
            close_project_diff(app);
        }
        // Names the helper above, not the function of the same name in collection_git that it
        // consults.
        app::draft_step(app, cx);
    }
    cx.notify();
}

}  // namespace app
