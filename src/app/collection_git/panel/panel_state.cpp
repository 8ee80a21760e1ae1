/*
 * Answers the git panel's questions about its stored state and resets or swaps parts of it,
 * without running git itself. Most answers derive from `status`, and each method handles its
 * absence. The commit check takes its text from `commit_message`, so a suggested message counts as
 * much as a typed one. Row keys are turned back into status entries here, and message drafts move
 * in and out of `message` as the repository changes.
 */
#include "app/collection_git/panel/panel_state.h"

#include <algorithm>

#include "app/collection_git/changes/change_groups.h"
#include "app/collection_git/git_text.h"
#include "app/collection_git/panel/operation_texts.h"
#include "app/collection_git/repo_queries.h"
#include "app/collection_git/status.h"

namespace app::collection_git {

// One value per thread, shared by every state object on it, so clearing one state's transient UI
// also closes a popover opened elsewhere on that thread.
std::optional<std::string>& open_popover_menu() {
    thread_local std::optional<std::string> menu;
    return menu;
}

// The folder the status was read from wins over the selected target, so the two can differ while a
// status is held.
std::optional<std::string> CollectionGitState::repo_folder(std::optional<GitTarget> const& target) const {
    if (status) return status->folder;
    if (target) return target->folder;
    return std::nullopt;
}

// Returns the first reason that applies, or nullopt when a commit may go ahead.
std::optional<std::string_view> CollectionGitState::commit_blocker() const {
    if (!status) return kNoChangesToCommit;
    if (busy_label) return kCommitInProgress;
    auto const& entries = status->entries;
    auto untracked = [](GitStatusEntry const& e) {
        return e.index_status == '?' && e.worktree_status == '?';
    };
    for (auto const& e : entries)
        if (git_repo::is_conflicted(e.index_status, e.worktree_status)) return kResolveConflictsFirst;
    if (commit_message().empty()) return kNoCommitMessage;
    // Untracked entries carry '?' in the index column, which is not a blank, so they must be
    // excluded by name or they would pass as staged.
    for (auto const& e : entries)
        if (e.index_status != ' ' && !untracked(e)) return std::nullopt;
    if (amend) return std::nullopt;
    for (auto const& e : entries)
        if (!untracked(e)) return std::nullopt;
    return kNoChangesToCommit;
}

std::string CollectionGitState::commit_message() const {
    std::string typed(trim_unicode(message));
    // When amending, an empty text stays empty instead of becoming a suggestion, so
    // `commit_blocker` then asks for a message.
    if (!typed.empty() || amend || !status) return typed;
    return git_commit_suggestion(status->entries).value_or(std::string());
}

bool CollectionGitState::commit_title_too_long(std::uint32_t limit) const {
    // A limit of 0 turns the check off.
    if (limit == 0 || message.empty()) return false;
    std::string_view first(message);
    first = first.substr(0, first.find('\n'));
    if (first.ends_with('\r')) first.remove_suffix(1);
    std::size_t chars = 0;
    // Counts UTF-8 code points by skipping continuation bytes (10xxxxxx): "é" is two bytes, 0xC3
    // 0xA9, but counts as one.
    for (unsigned char c : first)
        if ((c & 0xC0) != 0x80) ++chars;
    return chars > limit;
}

std::vector<GitStatusEntry const*> CollectionGitState::entries_of_group(
    std::string_view key, domain::persistence::GitPanelPrefs const& prefs) const {
    if (!status) return {};
    auto const& entries = status->entries;
    if (key.starts_with("h:")) return git_changes::entries_in_group(entries, prefs.group_by, key.substr(2));
    // A folder key is "d:", the group, a NUL, then the path. It must arrive as a view with its
    // full length, since a C string would end at the NUL.
    if (key.starts_with("d:")) {
        auto rest = key.substr(2);
        auto nul = rest.find('\0');
        if (nul == std::string_view::npos) return {};
        return git_changes::folder_entries(entries, prefs.group_by, rest.substr(0, nul),
                                           rest.substr(nul + 1));
    }
    // A bare group name, as the chord's "Tracked" and "Untracked".
    return git_changes::entries_in_group(entries, prefs.group_by, key);
}

bool CollectionGitState::has_transient_ui() const {
    return picker_open || target_menu_open || view_options_menu_open || stage_menu_open || remote_menu_open ||
           commit_menu_open || entry_menu || history_menu || changes_menu || coauthor_picker ||
           graph_columns_menu_open || new_branch_input_open;
}

void CollectionGitState::clear_transient_ui() {
    picker_open = target_menu_open = view_options_menu_open = stage_menu_open = false;
    remote_menu_open = commit_menu_open = graph_columns_menu_open = new_branch_input_open = false;
    branch_filter_menu_open = picker_tabs_switchable = false;
    remote_pick_operation.reset();
    entry_menu.reset();
    history_menu.reset();
    changes_menu.reset();
    coauthor_picker.reset();
    open_popover_menu().reset();
}

// Stores ascending row indexes into `graph_commits`, so it must run again whenever the commits or
// the search result change.
void CollectionGitState::update_search_match_rows() {
    graph_search_matches.clear();
    if (!graph_search || graph_search->shas.empty()) return;
    for (std::size_t i = 0; i < graph_commits.size(); ++i)
        if (graph_search->shas.contains(graph_commits[i].sha)) graph_search_matches.push_back(i);
}

void CollectionGitState::swap_message_draft(std::optional<std::string> const& previous,
                                            std::optional<std::string> const& next) {
    if (!previous && !next) return;
    // Two spellings of the same folder leave the text being typed untouched.
    if (previous && next && same_folder(*previous, *next)) return;
    std::string taken = std::exchange(message, std::string());
    if (previous) {
        auto key = folder_identity(*previous);
        // A blank message erases the stored draft, so text the user has cleared does not return on
        // the next visit.
        if (!trim_unicode(taken).empty())
            message_drafts[key] = std::move(taken);
        else
            message_drafts.erase(key);
    }
    if (next) {
        // The draft is moved out and its entry removed, so a draft lives either in `message` or in
        // the map. Without one, the message stays empty.
        auto it = message_drafts.find(folder_identity(*next));
        if (it != message_drafts.end()) {
            message = std::move(it->second);
            message_drafts.erase(it);
        }
    }
}

std::shared_ptr<git_changes::ChangesView const> CollectionGitState::changes_view(
    domain::persistence::GitPanelPrefs const& prefs) const {
    // Callers get an empty view, not a null pointer, before any status is read.
    if (!status) return std::make_shared<git_changes::ChangesView const>();
    return git_changes::cached_view(changes_view_cache, status_generation, status->entries, prefs,
                                    collapsed_groups, collapsed_folders);
}

}  // namespace app::collection_git
