#include "app/collection_git/panel/panel_state.h"

#include <algorithm>

#include "app/collection_git/git_text.h"

namespace app::collection_git {

std::optional<std::string>& open_popover_menu() {
    thread_local std::optional<std::string> menu;
    return menu;
}

std::optional<std::string> CollectionGitState::repo_folder(std::optional<GitTarget> const& target) const {
    if (status) return status->folder;
    if (target) return target->folder;
    return std::nullopt;
}

bool CollectionGitState::has_transient_ui() const {
    return picker_open || target_menu_open || view_options_menu_open || stage_menu_open || remote_menu_open ||
           commit_menu_open || entry_menu || history_menu || changes_menu || coauthor_picker ||
           graph_columns_menu_open;
}

void CollectionGitState::clear_transient_ui() {
    picker_open = target_menu_open = view_options_menu_open = stage_menu_open = false;
    remote_menu_open = commit_menu_open = graph_columns_menu_open = false;
    branch_filter_menu_open = picker_tabs_switchable = false;
    remote_pick_operation.reset();
    entry_menu.reset();
    history_menu.reset();
    changes_menu.reset();
    coauthor_picker.reset();
    open_popover_menu().reset();
}

void CollectionGitState::update_search_match_rows() {
    graph_search_matches.clear();
    if (!graph_search || graph_search->shas.empty()) return;
    for (std::size_t i = 0; i < graph_commits.size(); ++i)
        if (graph_search->shas.contains(graph_commits[i].sha)) graph_search_matches.push_back(i);
}

void CollectionGitState::swap_message_draft(std::optional<std::string> const& previous,
                                            std::optional<std::string> const& next) {
    if (!previous && !next) return;
    if (previous && next && same_folder(*previous, *next)) return;
    std::string taken = std::exchange(message, std::string());
    if (previous) {
        auto key = folder_identity(*previous);
        if (!trim_unicode(taken).empty())
            message_drafts[key] = std::move(taken);
        else
            message_drafts.erase(key);
    }
    if (next) {
        auto it = message_drafts.find(folder_identity(*next));
        if (it != message_drafts.end()) {
            message = std::move(it->second);
            message_drafts.erase(it);
        }
    }
}

std::shared_ptr<git_changes::ChangesView const> CollectionGitState::changes_view(
    domain::persistence::GitPanelPrefs const& prefs) {
    if (!status) return std::make_shared<git_changes::ChangesView const>();
    return git_changes::cached_view(changes_view_cache, status->entries, prefs, collapsed_groups,
                                    collapsed_folders);
}

}  // namespace app::collection_git
