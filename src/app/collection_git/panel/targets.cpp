// The git panel's targets (the collections with a folder), switching the
// target with its commit message and draft, the Changes and History tabs,
// and handing the focus back from the branch and stash picker.
#include "app/collection_git/panel/ops_support.h"

namespace app {

using collection_git::GitTarget;
using Tag = model::InputFieldTag;
namespace ops = collection_git::ops;

std::vector<GitTarget> VelmorApp::git_targets() const {
    std::vector<GitTarget> out;
    for (auto const& c : profile.collection_list()) {
        if (c.unreachable || !c.source_folder) continue;
        out.push_back({c.id, c.name, c.source_folder->string()});
    }
    return out;
}

std::optional<GitTarget> VelmorApp::current_git_target() const {
    auto targets = git_targets();
    if (targets.empty()) return std::nullopt;
    if (git.selected_target_id)
        for (auto& t : targets)
            if (t.id == *git.selected_target_id) return std::move(t);
    return std::move(targets.front());
}

void VelmorApp::select_git_target(std::string id, GitContext& cx) {
    std::optional<std::string> previous;
    if (auto t = current_git_target()) previous = t->folder;
    std::optional<std::string> next;
    for (auto const& t : git_targets())
        if (t.id == id) {
            next = t.folder;
            break;
        }
    flush_commit_draft(cx);
    git.swap_message_draft(previous, next);
    git.selected_target_id = std::move(id);

    git.graph_selection.reset();
    git.graph_loaded = false;
    git.graph_commits.clear();
    git.graph_lanes.clear();
    git.graph_lane_count = 0;
    ++git.graph_generation;
    git.graph_search_open = false;
    git.graph_search_case_sensitive = false;
    git.graph_search.reset();
    git.graph_search_matches.clear();
    git.commit_details.reset();
    git.commit_web_base.reset();
    boxes.git_graph_search.clear();

    git.status.reset();
    git.status_changed();
    git.last_status_folder.reset();
    git.notice = {};
    // The lists and the base branch belong to the old repository.
    git.local_branch_list.clear();
    git.branches.clear();
    git.stashes.clear();
    git.stash_count = 0;
    git.remote_names.clear();
    ++git.branches_generation;
    ++git.stashes_generation;
    git.base_branch = {};
    git.refresh_requested = true;
}

void VelmorApp::set_git_panel_tab(bool history) {
    if (history && !git.history_tab) git.history_loaded = false;
    git.history_tab = history;
    git.clear_transient_ui();
    git.refresh_requested = true;
    if (history && focus.focused_field) clear_focus();
}

void VelmorApp::flush_commit_draft(GitContext& cx) {
    auto& d = git.draft;
    if (!d.draft_repo) return;
    if (git.message == d.draft_saved_message && !d.draft_dirty_since) return;
    d.draft_saved_message = git.message;
    d.draft_dirty_since.reset();
    collection_git::CommitDraft draft{git.message, git.signoff};
    ops::run_detached(cx, [folder = *d.draft_repo, draft] {
        (void)collection_git::git_repo::save_commit_draft(folder, draft);
    });
}

void VelmorApp::close_git_picker() {
    if (!focus.focused_field || focus.focused_field->tag() != Tag::GitPickerQuery) return;
    if (auto saved = std::exchange(git.picker_saved_focus, std::nullopt))
        focus_field(*saved);
    else
        clear_focus();
}

void VelmorApp::dismiss_git_picker() {
    git.picker_open = false;
    git.branch_filter_menu_open = false;
    git.picker_tabs_switchable = false;
    git.picker_query.clear();
    git.picker_query_seen.clear();
    git.picker_remote_url.reset();
    git.picker_scrollbar_drag = {};
    close_git_picker();
}

}  // namespace app
