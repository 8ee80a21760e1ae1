// The git panel's targets (the collections with a folder), switching the
// target with its commit message and draft, the Changes and History tabs,
// and handing the focus back from the branch and stash picker.
#include "app/collection_git/panel/ops_support.h"

namespace app {

using collection_git::GitTarget;
using Tag = model::InputFieldTag;
namespace ops = collection_git::ops;

// Keeps the order of the collection list, which matters because the first target is the fallback
// when no pick applies.
std::vector<GitTarget> collection_git::panel::git_targets(VelmorApp const& app) {
    std::vector<GitTarget> out;
    for (auto const& c : app.profile.collection_list()) {
        if (c.unreachable || !c.source_folder) continue;
        out.push_back({c.id, c.name, c.source_folder->string()});
    }
    return out;
}

// Falling back does not change the stored pick, so it applies again once its collection is
// reachable.
std::optional<GitTarget> collection_git::panel::current_git_target(VelmorApp const& app) {
    auto targets = git_targets(app);
    if (targets.empty()) return std::nullopt;
    if (app.git.selected_target_id)
        for (auto& t : targets)
            if (t.id == *app.git.selected_target_id) return std::move(t);
    return std::move(targets.front());
}

void collection_git::panel::select_git_target(VelmorApp& app, std::string id, GitContext& cx) {
    std::optional<std::string> previous;
    // Read before `selected_target_id` changes, since the current target is worked out from it.
    if (auto t = current_git_target(app)) previous = t->folder;
    std::optional<std::string> next;
    for (auto const& t : git_targets(app))
        if (t.id == id) {
            next = t.folder;
            break;
        }
    // Must run before the swap, while the message still belongs to the folder recorded in the
    // draft.
    flush_commit_draft(app, cx);
    app.git.swap_message_draft(previous, next);
    app.git.selected_target_id = std::move(id);

    app.git.graph_selection.reset();
    app.git.graph_loaded = false;
    app.git.graph_commits.clear();
    app.git.graph_lanes.clear();
    app.git.graph_lane_count = 0;
    // A graph read begun for the old target hands back the old number, which tells its result from
    // one for the new target.
    ++app.git.graph_generation;
    app.git.graph_search_open = false;
    app.git.graph_search_case_sensitive = false;
    app.git.graph_search.reset();
    app.git.graph_search_matches.clear();
    app.git.commit_details.reset();
    app.git.commit_web_base.reset();
    app.boxes.git_graph_search.clear();

    app.git.status.reset();
    app.git.status_changed();
    // With no last folder, the next refresh sees a changed target and looks up the repository top
    // instead of reusing the old one.
    app.git.last_status_folder.reset();
    app.git.notice = {};
    // The lists and the base branch belong to the old repository.
    app.git.local_branch_list.clear();
    app.git.branches.clear();
    app.git.stashes.clear();
    app.git.stash_count = 0;
    app.git.remote_names.clear();
    ++app.git.branches_generation;
    ++app.git.stashes_generation;
    app.git.base_branch = {};
    // Only asks for a full read; `refresh_git_status` starts it when it next gets past its own
    // checks.
    app.git.refresh_requested = true;
    // The pick is kept across restarts.
    app.save();
}

void collection_git::panel::set_git_panel_tab(VelmorApp& app, bool history) {
    // Only a move from Changes to History marks the list as not loaded; choosing History again
    // keeps it.
    if (history && !app.git.history_tab) app.git.history_loaded = false;
    app.git.history_tab = history;
    app.git.clear_transient_ui();
    app.git.refresh_requested = true;
    if (history && app.focus.focused_field) app.clear_focus();
}

void collection_git::panel::flush_commit_draft(VelmorApp& app, GitContext& cx) {
    auto& d = app.git.draft;
    if (!d.draft_repo) return;
    // The signoff is not compared, so a change to it alone is written only while
    // `draft_dirty_since` is set.
    if (app.git.message == d.draft_saved_message && !d.draft_dirty_since) return;
    // Marked as saved before the detached write runs, so a second call with nothing new does not
    // write again. The write's own result is ignored.
    d.draft_saved_message = app.git.message;
    d.draft_dirty_since.reset();
    collection_git::CommitDraft draft{app.git.message, app.git.signoff};
    ops::run_detached(cx, [folder = *d.draft_repo, draft] {
        (void)collection_git::git_repo::save_commit_draft(folder, draft);
    });
}

void collection_git::panel::close_git_picker(VelmorApp& app) {
    if (!app.focus.focused_field || app.focus.focused_field->tag() != Tag::GitPickerQuery) return;
    // The exchange empties the saved focus as it is taken, so it is given back only once.
    if (auto saved = std::exchange(app.git.picker_saved_focus, std::nullopt))
        app.focus_field(*saved);
    else
        app.clear_focus();
}

// Resets the picker whether or not it has the keyboard; `close_git_picker` then moves the focus
// only if the query field holds it.
void collection_git::panel::dismiss_git_picker(VelmorApp& app) {
    app.git.picker_open = false;
    app.git.branch_filter_menu_open = false;
    app.git.picker_tabs_switchable = false;
    app.git.picker_query.clear();
    app.git.picker_query_seen.clear();
    app.git.picker_remote_url.reset();
    app.git.picker_scrollbar_drag = {};
    close_git_picker(app);
}

}  // namespace app
